#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"
#include "engine/core/Screen.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/NullRenderer.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"

#include <gtest/gtest.h>

#include <functional>

using namespace atl::engine;

namespace {

class RenderSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(1280, 720);
        auto null = std::make_unique<NullRenderer>();
        null_ = null.get();
        render_ = &engine_.AddSystem(std::make_unique<RenderSystem>(engine_, std::move(null)));
        auto* cam = GameObject::Create("Main Camera");
        camera_ = cam->AddComponent<Camera>();
        camera_->SetOrthographicSize(3.6f);  // 100 screen pixels per unit
    }

    SpriteRenderer* Block(const char* name, Vec3 position, Color color, int order = 0) {
        auto* go = GameObject::Create(name);
        go->transform().SetPosition(position);
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->SetSize(Vec2{1, 1});
        sr->SetColor(color);
        sr->SetSortingOrder(order);
        return sr;
    }

    std::vector<float> DrawnReds() const {
        std::vector<float> reds;
        for (const auto& s : null_->sprites()) reds.push_back(s.tint.r);
        return reds;
    }

    Engine engine_;
    NullRenderer* null_ = nullptr;
    RenderSystem* render_ = nullptr;
    Camera* camera_ = nullptr;
};

TEST_F(RenderSystemTest, DrawsBackToFrontBySortingOrderThenDepth) {
    Block("front", {0, -1, -1}, {0.1f, 0, 0, 1});
    Block("back", {0, 2, 2}, {0.2f, 0, 0, 1});
    Block("overlay", {0, 3, 3}, {0.3f, 0, 0, 1}, 1);
    Block("middle", {0, 0, 0}, {0.4f, 0, 0, 1});
    Block("middle twin", {0, 0, 0}, {0.5f, 0, 0, 1});  // same depth: scene order
    engine_.Step(0.016f);
    EXPECT_EQ(DrawnReds(), (std::vector<float>{0.2f, 0.4f, 0.5f, 0.1f, 0.3f}));
    EXPECT_EQ(render_->spritesDrawn(), 5u);
}

TEST_F(RenderSystemTest, PlacesSizesAndMirrorsSpritesFromTheirTransform) {
    auto* sr = Block("b", {1, -0.5f, 0}, {1, 1, 1, 1});
    sr->SetPivot({0, 1});
    auto* parent = GameObject::Create("parent");
    parent->transform().SetLocalScale({2, 1, 1});
    sr->transform().SetParent(&parent->transform(), true);
    sr->transform().SetLocalScale({-1, 0.5f, 1});
    sr->transform().SetRotationZ(30);
    sr->SetFlipY(true);
    engine_.Step(0.016f);
    ASSERT_EQ(null_->sprites().size(), 1u);
    const SpriteDraw& d = null_->sprites().front();
    EXPECT_FLOAT_EQ(d.position.x, 740);
    EXPECT_FLOAT_EQ(d.position.y, 310);
    EXPECT_FLOAT_EQ(d.size.x, 200);
    EXPECT_FLOAT_EQ(d.size.y, 50);
    EXPECT_EQ(d.pivot, (Vec2{0, 1}));
    EXPECT_FLOAT_EQ(d.rotation, 30);
    EXPECT_TRUE(d.flipX);   // negative scale mirrors
    EXPECT_TRUE(d.flipY);   // the flag
}

TEST_F(RenderSystemTest, PictureSizeComesFromTheFileAndPixelsPerUnit) {
    auto* go = GameObject::Create("tile");
    auto* sr = go->AddComponent<SpriteRenderer>(Resources::Load<Texture>("Image/Tile/Grass"));
    ASSERT_TRUE(sr->sprite());
    engine_.Step(0.016f);
    ASSERT_EQ(null_->sprites().size(), 1u);
    EXPECT_FLOAT_EQ(null_->sprites()[0].size.x, 370);  // 370 px at 100 per unit, 100 screen px per unit
    EXPECT_FLOAT_EQ(null_->sprites()[0].size.y, 280);
    sr->SetPixelsPerUnit(200);
    camera_->SetOrthographicSize(7.2f);  // 50 screen px per unit
    engine_.Step(0.016f);
    EXPECT_FLOAT_EQ(null_->sprites()[0].size.x, 92.5f);
}

TEST_F(RenderSystemTest, SkipsWhatIsOffScreenInactiveOrEmpty) {
    Block("visible", {6, 0, 0}, {1, 0, 0, 1});
    Block("far right", {8.5f, 0, 0}, {0, 1, 0, 1});
    Block("inactive", {0, 0, 0}, {0, 0, 1, 1})->gameObject().SetActive(false);
    Block("disabled", {0, 0, 0}, {0, 0, 1, 1})->SetEnabled(false);
    GameObject::Create("no picture")->AddComponent<SpriteRenderer>();
    engine_.Step(0.016f);
    EXPECT_EQ(DrawnReds(), (std::vector<float>{1.0f}));
}

TEST_F(RenderSystemTest, StaticSpritesAreKeptInABackgroundLayerBeneathTheRest) {
    auto* ground = Block("ground", {0, -3, -3}, {0.1f, 0, 0, 1});
    ground->SetStatic(true);
    Block("decoration", {0, -2, -2}, {0.2f, 0, 0, 1})->SetStatic(true);
    auto* animal = Block("animal", {0, 1, 1}, {0.3f, 0, 0, 1});
    engine_.Step(0.016f);
    // Static ones first whatever their depth, then the rest.
    EXPECT_EQ(DrawnReds(), (std::vector<float>{0.2f, 0.1f, 0.3f}));
    EXPECT_EQ(render_->backgroundBuilds(), 1u);

    // Moving what is not static leaves the layer alone.
    animal->transform().SetPosition({1, 1, 1});
    engine_.Step(0.016f);
    engine_.Step(0.016f);
    EXPECT_EQ(DrawnReds(), (std::vector<float>{0.3f}));
    EXPECT_EQ(render_->backgroundBuilds(), 1u);
    EXPECT_EQ(null_->backgroundDraws(), 3);

    // Each change of the layer's content or view draws it anew, once.
    const std::vector<std::function<void()>> changes = {
        [&] { ground->transform().SetPosition({0.5f, -3, -3}); },
        [&] { ground->SetColor({0.1f, 0.5f, 0, 1}); },
        [&] { camera_->transform().SetPosition({0, 30, 0}); },  // a jump, not a pan: mostly new ground
        [&] { camera_->SetOrthographicSize(4); },
        [&] { Block("new tile", {2, -3, -3}, {0.4f, 0, 0, 1})->SetStatic(true); },
        [&] { ground->gameObject().SetActive(false); },
        [&] { Screen::SetSize(1000, 700); },
    };
    std::uint64_t builds = 1;
    for (const auto& change : changes) {
        change();
        engine_.Step(0.016f);
        EXPECT_EQ(render_->backgroundBuilds(), ++builds);
        engine_.Step(0.016f);
        EXPECT_EQ(render_->backgroundBuilds(), builds);
    }
    Screen::SetSize(1280, 720);
}

TEST_F(RenderSystemTest, APanShiftsTheKeptLayerAndDrawsOnlyTheStripThatCameIntoView) {
    // A row of static blocks 1 unit apart across the view (100 px per unit).
    for (int i = -7; i <= 7; ++i) Block("tile", {static_cast<float>(i), 0, 0}, {0.1f, 0, 0, 1})->SetStatic(true);
    Block("shore", {0, -3.6f, 0}, {0.2f, 0, 0, 1})->SetStatic(true);  // on the lower edge of the view
    Block("animal", {0, 1, 1}, {0.3f, 0, 0, 1});
    engine_.Step(0.016f);
    ASSERT_EQ(render_->backgroundBuilds(), 1u);

    // 0.3 units to the right: the layer moves 30 px left and the right strip is drawn.
    camera_->transform().SetPosition({0.3f, 0, 0});
    engine_.Step(0.016f);
    EXPECT_EQ(render_->backgroundBuilds(), 1u);
    EXPECT_EQ(render_->backgroundScrolls(), 1u);
    ASSERT_EQ(null_->scrolls().size(), 1u);
    EXPECT_EQ(null_->scrolls()[0], (Vec2{-30, 0}));
    // Into the strip x 1250…1280: only the blocks whose reach (the circle
    // around them, 141 px) gets there, at 1110, 1210 and 1310 px; then the
    // animal, over the layer.
    ASSERT_EQ(null_->strips(), (std::vector<Rect>{{1250, 0, 30, 720}}));
    EXPECT_EQ(null_->stripStarts()[0], 0u);
    ASSERT_EQ(null_->sprites().size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(null_->sprites()[static_cast<std::size_t>(i)].position.x, 1110 + 100 * i, 0.01f);
    EXPECT_NEAR(null_->sprites()[3].position.x, 610, 0.01f);

    // Half a pixel's worth twice: the layer waits, then moves by one pixel
    // and stays drawn for a place a whole number of pixels away.
    camera_->transform().SetPosition({0.304f, 0, 0});
    engine_.Step(0.016f);
    EXPECT_EQ(null_->scrolls().size(), 1u);
    camera_->transform().SetPosition({0.309f, -0.02f, 0});
    engine_.Step(0.016f);
    ASSERT_EQ(null_->scrolls().size(), 2u);
    EXPECT_EQ(null_->scrolls()[1], (Vec2{-1, 2}));
    // The right edge, and (moving down) the bottom, where the shore is drawn.
    ASSERT_EQ(null_->strips().size(), 3u);
    EXPECT_EQ(null_->strips()[1], (Rect{1279, 0, 1, 720}));
    EXPECT_EQ(null_->strips()[2], (Rect{0, 0, 1280, 2}));
    bool shore = false;
    for (std::size_t i = null_->stripStarts()[2]; i < null_->sprites().size(); ++i) shore |= null_->sprites()[i].tint.r == 0.2f;
    EXPECT_TRUE(shore);
    EXPECT_EQ(render_->backgroundBuilds(), 1u);

    // A zoom cannot be shifted: drawn anew.
    camera_->SetOrthographicSize(4);
    engine_.Step(0.016f);
    EXPECT_EQ(render_->backgroundBuilds(), 2u);
}

TEST_F(RenderSystemTest, NoCameraDrawsNoWorld) {
    Block("b", {0, 0, 0}, {1, 0, 0, 1});
    camera_->SetEnabled(false);
    engine_.Step(0.016f);
    EXPECT_TRUE(null_->sprites().empty());
    EXPECT_EQ(null_->frames(), 1);
}

TEST_F(RenderSystemTest, ScreenshotIsTakenOnTheRequestedFrameOnly) {
    std::vector<std::string> lines;
    Log::SetSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    render_->RequestScreenshot("unused.png", 3);
    engine_.Step(0.016f);
    engine_.Step(0.016f);
    EXPECT_TRUE(lines.empty());
    engine_.Step(0.016f);
    Log::SetSink({});
    // The null renderer has no pixels: it says so and nothing is written.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no screenshot"), std::string::npos);
    EXPECT_FALSE(render_->screenshotWritten());
    EXPECT_FALSE(std::filesystem::exists("unused.png"));
}

} // namespace
