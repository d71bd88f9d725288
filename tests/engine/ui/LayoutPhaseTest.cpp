#include "engine/core/Engine.hpp"
#include "engine/core/Screen.hpp"
#include "engine/render/NullRenderer.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiRenderPass.hpp"

#include <gtest/gtest.h>

using namespace atl::engine;

namespace {

class LayoutPhaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(1280, 720);
        events_ = &engine_.AddSystem(std::make_unique<EventSystem>(engine_));
        auto null = std::make_unique<NullRenderer>();
        null_ = null.get();
        engine_.AddSystem(std::make_unique<RenderSystem>(engine_, std::move(null)))
            .AddPass(std::make_unique<UiRenderPass>(engine_));
        auto* go = GameObject::Create("Canvas");
        go->AddComponent<Canvas>()->SetScaleMode(CanvasScaleMode::ConstantPixelSize);
        canvas_ = &go->transform();
    }
    /// An image of `size` with its lower-left corner at `corner` of its parent.
    RectTransform* Box(const char* name, Transform* parent, Vec2 corner, Vec2 size) {
        auto* go = GameObject::Create(name, parent);
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetAnchoredPosition(corner);
        rt->SetSizeDelta(size);
        go->AddComponent<Image>();
        return rt;
    }
    std::string Hit(Vec2 p) {
        GameObject* o = events_->Raycast(p);
        return o ? o->name() : "";
    }

    Engine engine_;
    EventSystem* events_ = nullptr;
    NullRenderer* null_ = nullptr;
    Transform* canvas_ = nullptr;
};

TEST_F(LayoutPhaseTest, PlacementIsWorkedOutOnceUntilSomethingChanges) {
    RectTransform* a = Box("a", canvas_, {0, 0}, {100, 100});
    Box("b", canvas_, {200, 0}, {100, 100});
    engine_.Step(0.016f);
    const auto builds = UiLayoutBuilds(engine_);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Hit({50, 50}), "a");
    engine_.Step(0.016f);
    engine_.Step(0.016f);
    EXPECT_EQ(UiLayoutBuilds(engine_), builds);  // twenty hit tests and two frames drawn from one layout

    a->SetAnchoredPosition({400, 0});  // the next hit test already sees the move
    EXPECT_EQ(Hit({50, 50}), "");
    EXPECT_EQ(Hit({450, 50}), "a");
    EXPECT_EQ(UiLayoutBuilds(engine_), builds + 1);
    a->gameObject().SetActive(false);
    EXPECT_EQ(Hit({450, 50}), "");
    Screen::SetSize(640, 360);  // a new screen size places the canvas anew
    a->gameObject().SetActive(true);
    engine_.Step(0.016f);
    ASSERT_EQ(null_->sprites().size(), 2u);
    EXPECT_EQ(null_->sprites()[0].position, (Vec2{450, 50}));
    Screen::SetSize(1280, 720);
}

TEST_F(LayoutPhaseTest, MasksClipDrawingAndPointersToTheirOverlap) {
    RectTransform* view = Box("view", canvas_, {100, 100}, {200, 100});  // x 100…300, y 100…200
    view->gameObject().AddComponent<RectMask>();
    Box("row", &view->transform(), {-50, 20}, {400, 30});  // sticks out on both sides
    RectTransform* inner = Box("inner", &view->transform(), {150, 0}, {100, 100});
    inner->gameObject().AddComponent<RectMask>();
    Box("cell", &inner->transform(), {0, 0}, {300, 300});
    Box("outside", canvas_, {0, 0}, {50, 50});
    engine_.Step(0.016f);

    ASSERT_EQ(null_->sprites().size(), 5u);
    const auto& clips = null_->spriteClips();
    EXPECT_EQ(clips[0], (Rect{100, 100, 200, 100}));  // the mask's own picture is clipped to itself
    EXPECT_EQ(clips[1], (Rect{100, 100, 200, 100}));
    EXPECT_EQ(clips[3], (Rect{250, 100, 50, 100}));   // inner mask within the outer: their overlap
    EXPECT_FALSE(clips[4].has_value());

    EXPECT_EQ(Hit({120, 130}), "row");
    EXPECT_EQ(Hit({60, 130}), "");       // the row's part outside the view is not there to touch
    EXPECT_EQ(Hit({280, 150}), "cell");
    EXPECT_EQ(Hit({320, 150}), "");      // the cell beyond both masks
    EXPECT_EQ(Hit({10, 10}), "outside");
    view->gameObject().GetComponent<RectMask>()->SetEnabled(false);
    EXPECT_EQ(Hit({60, 130}), "row");
}

TEST_F(LayoutPhaseTest, ChangesOutsideACanvasLeaveItsLayoutAlone) {
    Box("a", canvas_, {0, 0}, {100, 100});
    auto* world = GameObject::Create("island");
    auto* animal = GameObject::Create("animal", &world->transform());
    engine_.Step(0.016f);
    const auto builds = UiLayoutBuilds(engine_);
    // What a busy island does every frame: objects made, scaled, moved in
    // the tree, switched on and off, destroyed.
    for (int i = 0; i < 10; ++i) {
        animal->transform().SetLocalScale({i % 2 ? -1.0f : 1.0f, 1, 1});
        animal->SetActive(i % 3 != 0);
        DestroyImmediate(GameObject::Create("bubble", &world->transform()));
        engine_.Step(0.016f);
    }
    EXPECT_EQ(UiLayoutBuilds(engine_), builds);
    EXPECT_EQ(Hit({50, 50}), "a");

    // Moved under the canvas, the same object is part of its interface.
    RectTransform* late = Box("late", &world->transform(), {200, 0}, {100, 100});
    late->transform().SetParent(canvas_, false);
    EXPECT_EQ(Hit({250, 50}), "late");
    EXPECT_EQ(UiLayoutBuilds(engine_), builds + 1);
    // And moved out again, it is gone from it.
    late->transform().SetParent(&world->transform(), false);
    EXPECT_EQ(Hit({250, 50}), "");
}

TEST_F(LayoutPhaseTest, EachCanvasIsLaidOutAgainOnlyForItsOwnChanges) {
    auto* overlay = GameObject::Create("Overlay");
    auto* canvas = overlay->AddComponent<Canvas>();
    canvas->SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    canvas->SetSortingOrder(5);
    RectTransform* low = Box("low", canvas_, {0, 0}, {100, 100});
    RectTransform* high = Box("high", &overlay->transform(), {50, 50}, {100, 100});
    engine_.Step(0.016f);
    EXPECT_EQ(Hit({75, 75}), "high");  // the higher sorting order is on top

    high->SetAnchoredPosition({300, 0});
    EXPECT_EQ(Hit({75, 75}), "low");
    EXPECT_EQ(Hit({350, 50}), "high");
    low->gameObject().SetActive(false);
    EXPECT_EQ(Hit({75, 75}), "");
    canvas->SetSortingOrder(-5);  // now below the first canvas
    low->gameObject().SetActive(true);
    Box("cover", canvas_, {300, 0}, {100, 100});
    EXPECT_EQ(Hit({350, 50}), "cover");
    overlay->SetActive(false);  // a whole canvas switched off leaves the layout
    engine_.Step(0.016f);
    EXPECT_EQ(null_->sprites().size(), 2u);
}

TEST_F(LayoutPhaseTest, TwoEnginesKeepTwoLayouts) {
    Box("a", canvas_, {0, 0}, {100, 100});
    EXPECT_EQ(Hit({50, 50}), "a");
    {
        Engine other;
        auto& events = other.AddSystem(std::make_unique<EventSystem>(other));
        auto* go = GameObject::Create("Canvas");
        go->AddComponent<Canvas>()->SetScaleMode(CanvasScaleMode::ConstantPixelSize);
        GameObject* b = GameObject::Create("b", &go->transform());
        auto* rt = b->AddComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta({100, 100});
        b->AddComponent<Image>();
        ASSERT_NE(events.Raycast({50, 50}), nullptr);
        EXPECT_EQ(events.Raycast({50, 50})->name(), "b");
    }
    EXPECT_EQ(Hit({50, 50}), "a");
}

} // namespace
