#include "engine/core/Engine.hpp"
#include "engine/core/Screen.hpp"
#include "engine/input/PointerHandlers.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/physics/CircleCollider2D.hpp"
#include "engine/physics/PhysicsSystem2D.hpp"
#include "engine/physics/WorldPointerRaycaster.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/NullRenderer.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiRenderPass.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace atl::engine;

namespace {

/// A world object that writes down the pointer events it gets.
class PointerLog final : public Component,
                         public IPointerDownHandler,
                         public IPointerUpHandler,
                         public IPointerClickHandler,
                         public IDragHandler {
public:
    std::vector<std::string> events;
    Vec2 lastWorld;
    void OnPointerDown(const PointerEventData& d) override {
        events.push_back("down");
        lastWorld = d.worldPosition;
    }
    void OnDrag(const PointerEventData&) override {
        if (events.empty() || events.back() != "drag") events.push_back("drag");
    }
    void OnPointerUp(const PointerEventData&) override { events.push_back("up"); }
    void OnPointerClick(const PointerEventData&) override { events.push_back("click"); }
};

// 1280 × 720 pixels, camera at the origin showing 5 units above and below:
// 72 pixels per unit, world (0, 0) at pixel (640, 360).
Vec2 ScreenOf(Vec2 world) { return {640 + world.x * 72, 360 + world.y * 72}; }

class WorldPointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(1280, 720);
        auto* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<Camera>()->SetOrthographicSize(5);
        events_ = &engine_.AddSystem(std::make_unique<EventSystem>(engine_));
        auto& render = engine_.AddSystem(std::make_unique<RenderSystem>(engine_, std::make_unique<NullRenderer>()));
        render.AddPass(std::make_unique<UiRenderPass>(engine_));
        auto* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas_ = &canvas->transform();
    }

    /// A box collider with a sprite of `order` at `at` (z = `z`), logging its pointer events.
    PointerLog* Thing(const char* name, Vec2 at, Vec2 size, int order, float z = 0) {
        auto* go = GameObject::Create(name);
        go->transform().SetPosition({at.x, at.y, z});
        go->AddComponent<BoxCollider2D>(size);
        go->AddComponent<SpriteRenderer>()->SetSortingOrder(order);
        return go->AddComponent<PointerLog>();
    }

    void Press(Vec2 world) { events_->ProcessPointer(0, ScreenOf(world), PointerPhase::Began); }
    void Move(Vec2 world) { events_->ProcessPointer(0, ScreenOf(world), PointerPhase::Moved); }
    void Release(Vec2 world) { events_->ProcessPointer(0, ScreenOf(world), PointerPhase::Ended); }

    Engine engine_;
    EventSystem* events_ = nullptr;
    Transform* canvas_ = nullptr;
};

TEST_F(WorldPointerTest, RaycasterPicksTheFrontMostColliderBySortingOrderThenZ) {
    Thing("ground", {0, 0}, {8, 8}, 0, 5);
    Thing("animal", {1, 0}, {2, 2}, 3, 1);
    Thing("bubble", {1, 0.5f}, {1, 1}, 3, 0.5f);  // same order as the animal, nearer the camera
    Thing("cloud", {-0.5f, 0}, {2, 2}, 7, 9);       // a higher order beats any z
    auto* raycaster = &PhysicsSystem2D::For(engine_).pointerRaycaster();
    struct Case {
        Vec2 world;
        std::string expected;  // empty: nothing
    };
    const Case cases[] = {
        {{3, 3}, "ground"},         // only the ground
        {{1.5f, -0.8f}, "animal"},  // ground and animal
        {{1, 0.5f}, "bubble"},      // ground, animal and bubble
        {{-1, 0}, "cloud"},         // ground and cloud
        {{0.25f, 0}, "cloud"},      // ground, animal and cloud: order 7 beats 3
        {{6, 6}, ""},               // nothing there
    };
    for (const Case& c : cases) {
        Vec2 world{-99, -99};
        GameObject* hit = raycaster->Raycast(ScreenOf(c.world), &world);
        EXPECT_EQ(hit ? hit->name() : std::string(), c.expected) << c.world.x << "," << c.world.y;
        if (!hit) continue;
        EXPECT_NEAR(world.x, c.world.x, 1e-3f);
        EXPECT_NEAR(world.y, c.world.y, 1e-3f);
    }
}

TEST_F(WorldPointerTest, PressDragAndReleaseStayWithTheCollider) {
    PointerLog* back = Thing("back", {0, 0}, {4, 4}, 0);
    PointerLog* front = Thing("front", {0, 0}, {2, 2}, 1);

    // Press on the overlap, drag far outside both, release there.
    Press({0.5f, 0.5f});
    EXPECT_EQ(front->events, std::vector<std::string>{"down"});
    EXPECT_NEAR(front->lastWorld.x, 0.5f, 1e-3f);
    EXPECT_NEAR(front->lastWorld.y, 0.5f, 1e-3f);
    Move({3, 3});
    Move({4, -4});
    Release({4, -4});
    EXPECT_EQ(front->events, (std::vector<std::string>{"down", "drag", "up"})) << "no click away from it";
    EXPECT_TRUE(back->events.empty()) << "the one behind never hears of it";

    // A tap on the back collider's own part clicks it.
    front->events.clear();
    Press({1.5f, -1.5f});
    Release({1.5f, -1.5f});
    EXPECT_EQ(back->events, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_TRUE(front->events.empty());

    // Dragged off and back on before the release: still a click.
    back->events.clear();
    Press({0.2f, 0.2f});
    Move({5, 0});
    Move({0.3f, 0.3f});
    Release({0.3f, 0.3f});
    EXPECT_EQ(front->events, (std::vector<std::string>{"down", "drag", "up", "click"}));
}

TEST_F(WorldPointerTest, TheUserInterfaceInFrontKeepsThePointerFromTheWorld) {
    PointerLog* world = Thing("tile", {0, 0}, {6, 6}, 0);
    // A panel over the screen's middle: 200 × 200 pixels around (640, 360).
    auto* panel = GameObject::Create("Panel", canvas_);
    panel->AddComponent<RectTransform>()->SetSizeDelta({200, 200});
    panel->AddComponent<Image>();

    Press({0, 0});  // under the panel
    Release({0, 0});
    EXPECT_TRUE(world->events.empty());
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(0));

    Press({2.5f, 2.5f});  // 180 pixels from the centre each way: beside the panel
    Move({0, 0});        // dragged under the panel: the capture holds
    Release({0, 0});
    EXPECT_EQ(world->events, (std::vector<std::string>{"down", "drag", "up"}));
}

TEST_F(WorldPointerTest, ARouterAddedAfterThePhysicsFindsTheWorldToo) {
    Engine engine;  // current while it lives
    Screen::SetSize(1280, 720);
    auto* cam = GameObject::Create("Main Camera");
    cam->AddComponent<Camera>()->SetOrthographicSize(5);
    auto* go = GameObject::Create("crate");
    go->AddComponent<BoxCollider2D>(Vec2{2, 2});
    auto* log = go->AddComponent<PointerLog>();
    auto& router = engine.AddSystem(std::make_unique<PointerRouter>(engine));
    engine.Step(0.02f);  // the physics system plugs its raycaster in
    router.ProcessPointer(0, ScreenOf({0.5f, 0}), PointerPhase::Began);
    router.ProcessPointer(0, ScreenOf({0.5f, 0}), PointerPhase::Ended);
    EXPECT_EQ(log->events, (std::vector<std::string>{"down", "up", "click"}));
}

} // namespace
