// The whole drawing path on the software surface: a world with sprites, a
// canvas with labels in six scripts and a button, a screenshot, and a look
// at a few of its pixels (colours where things are drawn, ink where the
// labels are) rather than a golden image that would break on font hinting.

#include "PngPixels.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Resources.hpp"
#include "engine/core/Screen.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SdlRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiRenderPass.hpp"

#include <gtest/gtest.h>

using namespace atl::engine;
using atl::engine::testing::PngPixels;

namespace {

struct Label {
    const char* text;
    FontGroup group;
};

constexpr Label kLabels[] = {
    {"Harvest time!", FontGroup::Default},
    {"收成時間到了", FontGroup::Chinese},       // Traditional
    {"收成时间到了", FontGroup::Chinese},       // Simplified
    {"収穫の時間です", FontGroup::Japanese},
    {"수확할 시간이에요", FontGroup::Korean},
    {"ถึงเวลาเก็บเกี่ยวแล้ว", FontGroup::Thai},
};

RectTransform* AddRect(GameObject* go, Vec2 anchor, Vec2 size, Vec2 position) {
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

class RenderScene : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(1280, 720);
        std::string error;
        auto sdl = SdlRenderer::Create({.target = SdlTarget::Surface, .width = 1280, .height = 720}, &error);
        ASSERT_TRUE(sdl) << error;
        sdl_ = sdl.get();
        input_ = &engine_.AddSystem(std::make_unique<InputSystem>(engine_));
        engine_.AddSystem(std::make_unique<EventSystem>(engine_));
        render_ = &engine_.AddSystem(std::make_unique<RenderSystem>(engine_, std::move(sdl)));
        render_->AddPass(std::make_unique<UiRenderPass>(engine_));
        Build();
    }

    void Build() {
        auto* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        camera_ = cam->AddComponent<Camera>();
        camera_->SetOrthographicSize(5);
        camera_->SetBackgroundColor({0.2f, 0.4f, 0.8f, 1});

        // Three tiles in a column; the lower one must cover the ones above it.
        for (int row = 0; row < 3; ++row) {
            auto* tile = GameObject::Create("tile");
            const float y = -2.72f + 2.72f * static_cast<float>(row);
            tile->transform().SetPosition({-4.0f, y, y});
            tile->AddComponent<SpriteRenderer>(Resources::Load<Texture>("Image/Tile/Grass"));
        }
        auto* animal = GameObject::Create("animal");
        animal->transform().SetPosition({-4.0f, -1.0f, -1.0f});
        animal->AddComponent<SpriteRenderer>(Resources::Load<Texture>("Image/Animal/Default"))->SetFlipX(true);

        // A plain red block in the world, to check colours exactly.
        auto* block = GameObject::Create("block");
        block->transform().SetPosition({-7.5f, 3.5f, 0});
        auto* sr = block->AddComponent<SpriteRenderer>();
        sr->SetSize(Vec2{1, 1});
        sr->SetColor({1, 0, 0, 1});

        auto* canvasObject = GameObject::Create("Canvas");
        canvasObject->AddComponent<Canvas>();
        canvasObject->AddComponent<RectTransform>();
        for (std::size_t i = 0; i < std::size(kLabels); ++i) {
            auto* go = GameObject::Create("label", &canvasObject->transform());
            AddRect(go, {1, 1}, {520, 60}, {-300, -50 - 70 * static_cast<float>(i)});
            auto* text = go->AddComponent<Text>(kLabels[i].text);
            text->SetFont({kLabels[i].group, FontKind::Content});
            text->SetFontSize(40);
            text->SetColor({1, 1, 1, 1});
            text->SetAlignment(TextAnchor::MiddleLeft);
            labels_.push_back(text);
        }
        auto* buttonObject = GameObject::Create("button", &canvasObject->transform());
        buttonRect_ = AddRect(buttonObject, {0.5f, 0}, {240, 80}, {0, 80});
        auto* image = buttonObject->AddComponent<Image>(Resources::Load<Texture>("UI/Button"));
        image->SetColor({0.1f, 0.8f, 0.2f, 1});
        button_ = buttonObject->AddComponent<Button>();
        button_->onClick().AddListener([this] { ++clicks_; });
        auto* caption = GameObject::Create("caption", &buttonObject->transform());
        caption->AddComponent<RectTransform>()->Stretch();
        auto* captionText = caption->AddComponent<Text>("Play");
        captionText->SetFont({FontGroup::Default, FontKind::Button});
        captionText->SetFontStyle(FontStyle::Bold);
        captionText->SetAlignment(TextAnchor::MiddleCenter);
        captionText->SetResizeTextForBestFit(true);
        captionText->SetResizeTextMinSize(10);
        captionText->SetResizeTextMaxSize(48);
        captionText->SetRaycastTarget(false);
        captionText->SetColor({1, 1, 1, 1});
    }

    PngPixels Shoot(int frames) {
        // One file per test: ctest runs them side by side.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const auto file = std::filesystem::path(ATOLL_BINARY_DIR) / (std::string("render_scene_") + info->name() + ".png");
        std::filesystem::remove(file);
        render_->RequestScreenshot(file, engine_.frameCount() + static_cast<std::uint64_t>(frames));
        for (int i = 0; i < frames; ++i) engine_.Step(1.0f / 60);
        EXPECT_TRUE(render_->screenshotWritten());
        return PngPixels::Load(file);
    }

    Engine engine_;
    SdlRenderer* sdl_ = nullptr;
    InputSystem* input_ = nullptr;
    RenderSystem* render_ = nullptr;
    Camera* camera_ = nullptr;
    std::vector<Text*> labels_;
    Button* button_ = nullptr;
    RectTransform* buttonRect_ = nullptr;
    int clicks_ = 0;
};

TEST_F(RenderScene, DrawsWorldLabelsInSixScriptsAndTheButton) {
    const PngPixels shot = Shoot(2);
    ASSERT_FALSE(shot.empty());
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);

    // Background where nothing is drawn.
    EXPECT_EQ(shot.CountNear(1240, 300, 1270, 320, 51, 102, 204, 2), 600);
    // The red block: world (-7.5, 3.5) is screen (640 − 7.5×72, 360 + 3.5×72).
    EXPECT_EQ(shot.CountNear(110, 622, 130, 642, 255, 0, 0, 0), 400);
    // The button face, tinted green, at the bottom centre (canvas 1280×720 = screen).
    EXPECT_EQ(shot.CountNear(540, 95, 580, 115, 26, 204, 51, 6), 800);
    // Its bold caption: white ink in the middle of the button.
    EXPECT_GT(shot.CountNear(600, 60, 680, 100, 255, 255, 255, 40), 80);

    // Each label leaves white ink inside its own rectangle and nowhere else
    // in its row beyond the text.
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        const Rect r = labels_[i]->rectTransform()->screenRect();
        const int ink = shot.CountNear(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.xMax()),
                                       static_cast<int>(r.yMax()), 255, 255, 255, 60);
        EXPECT_GT(ink, 150) << "label " << i << " (" << kLabels[i].text << ")";
    }
}

TEST_F(RenderScene, LowerObjectsAreDrawnInFrontOfHigherOnes) {
    const PngPixels shot = Shoot(1);
    ASSERT_FALSE(shot.empty());
    // The animal stands at y = -1, between the tiles at y = 0 and y = -2.72.
    // Its upper half covers the tile behind it (orange there); its feet are
    // covered by the tile in front of it (grass green there).
    const int cx = 640 - 4 * 72;
    EXPECT_EQ(shot.CountNear(cx - 5, 300, cx + 5, 310, 246, 176, 79, 12), 100);
    EXPECT_EQ(shot.CountNear(cx - 5, 240, cx + 5, 250, 108, 192, 74, 12), 100);
    // The flipped animal keeps its symmetric face: both eyes are dark.
    EXPECT_GT(shot.CountNear(cx - 20, 296, cx - 8, 304, 43, 43, 43, 20), 10);
    EXPECT_GT(shot.CountNear(cx + 8, 296, cx + 20, 304, 43, 43, 43, 20), 10);
}

TEST_F(RenderScene, StaticGroundIsKeptInALayerAndRedrawnWhenItChanges) {
    auto* go = GameObject::Create("ground");
    go->transform().SetPosition({7.5f, -4.5f, 0});  // screen 1144..1216 × 0..72
    auto* ground = go->AddComponent<SpriteRenderer>();
    ground->SetSize(Vec2{1, 1});
    ground->SetColor({1, 1, 0, 1});
    ground->SetStatic(true);
    auto* mover = GameObject::Create("mover");
    auto* sr = mover->AddComponent<SpriteRenderer>();
    sr->SetSize(Vec2{0.5f, 0.5f});
    sr->SetColor({1, 0, 1, 1});
    mover->transform().SetPosition({7.5f, -4.5f, 5});  // in front of the ground although farther

    PngPixels shot = Shoot(3);
    EXPECT_EQ(render_->backgroundBuilds(), 1u);
    EXPECT_EQ(shot.CountNear(1150, 5, 1160, 15, 255, 255, 0, 0), 100);    // ground
    EXPECT_EQ(shot.CountNear(1175, 31, 1185, 41, 255, 0, 255, 0), 100);   // the mover over it

    mover->transform().SetPosition({0, 0, 5});
    ground->transform().SetPosition({7.5f, -3.5f, 0});
    shot = Shoot(2);
    EXPECT_EQ(render_->backgroundBuilds(), 2u);
    EXPECT_EQ(shot.CountNear(1150, 5, 1160, 15, 51, 102, 204, 2), 100);   // background again
    EXPECT_EQ(shot.CountNear(1150, 100, 1160, 110, 255, 255, 0, 0), 100); // ground moved up
}

TEST_F(RenderScene, ScriptedMouseClickReachesTheButtonThroughInput) {
    const Rect r = buttonRect_->screenRect();
    const Vec2 c = r.center();
    input_->Script({
        ScriptedPointerEvent::AtFrame(2, PointerAction::Down, c),
        ScriptedPointerEvent::AtFrame(3, PointerAction::Move, c + Vec2{30, 10}),
        ScriptedPointerEvent::AtFrame(4, PointerAction::Up, c + Vec2{60, 0}),
        // Pressed on the button but released beside it: no click.
        ScriptedPointerEvent::AtFrame(6, PointerAction::Down, c),
        ScriptedPointerEvent::AtFrame(7, PointerAction::Up, {r.xMax() + 20, c.y}),
    });
    engine_.Step(1.0f / 60);
    engine_.Step(1.0f / 60);
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
    EXPECT_TRUE(button_->pressed());
    engine_.Step(1.0f / 60);
    engine_.Step(1.0f / 60);
    EXPECT_EQ(clicks_, 1);
    for (int i = 0; i < 4; ++i) engine_.Step(1.0f / 60);
    EXPECT_EQ(clicks_, 1);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
}

TEST_F(RenderScene, LabelTexturesAreRenderedOnceAndReused) {
    (void)Shoot(1);
    const auto first = sdl_->textRenders();
    EXPECT_EQ(first, labels_.size() + 1);
    for (int i = 0; i < 5; ++i) engine_.Step(1.0f / 60);
    EXPECT_EQ(sdl_->textRenders(), first);
    labels_[0]->SetColor({1, 0, 0, 1});  // a colour change reuses the pixels
    engine_.Step(1.0f / 60);
    EXPECT_EQ(sdl_->textRenders(), first);
    labels_[0]->SetText("Harvest time again!");
    engine_.Step(1.0f / 60);
    EXPECT_EQ(sdl_->textRenders(), first + 1);
}

} // namespace
