/*
 * Checks how a group or mask on a parent changes what its descendants draw and which pointers they
 * catch. Each test builds a small tree with Box, then asks HitName or Tap, or steps the engine and
 * reads the recorded sprites. Hit tests see a change at once, while drawing shows it only after a
 * Step. Box offsets run down from the parent's upper-left corner, but hit points and clips run up
 * from the bottom of a screen 720 high.
 */
#include "UiFixture.hpp"

#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectMask.hpp"

using namespace atl::engine;

namespace {

class CanvasGroupTest : public atl::engine::testing::UiFixture {};

TEST_F(CanvasGroupTest, AGroupThatDoesNotBlockLetsPointersThroughToWhatIsBeneath) {
    Box("floor", nullptr, {0, 0}, {400, 400})->AddComponent<Image>();
    GameObject* popup = Box("popup", nullptr, {0, 0}, {400, 400});
    auto* group = popup->AddComponent<CanvasGroup>();
    Box("popupBack", &popup->transform(), {0, 0}, {400, 400})->AddComponent<Image>();
    Box("popupButton", &popup->transform(), {100, 100}, {100, 50})->AddComponent<Image>();

    // The button covers x 100 to 200 and y 570 to 620, so this point is on it, while (10, 700)
    // meets only the backing.
    EXPECT_EQ(HitName({120, 600}), "popupButton");
    EXPECT_EQ(HitName({10, 700}), "popupBack");
    group->SetBlocksRaycasts(false);
    EXPECT_EQ(HitName({120, 600}), "floor");
    EXPECT_EQ(HitName({10, 700}), "floor");
    // A group below that blocks does not undo the one above.
    popup->transform().GetChild(1).gameObject().AddComponent<CanvasGroup>();
    // Child 1 is popupButton. Its new group blocks by default, yet the popup's group above still
    // says no.
    EXPECT_EQ(HitName({120, 600}), "floor");
    // One that ignores the groups above starts afresh.
    popup->transform().GetChild(1).gameObject().GetComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
    EXPECT_EQ(HitName({120, 600}), "popupButton");
    group->SetBlocksRaycasts(true);
    group->SetEnabled(false);
    EXPECT_EQ(HitName({10, 700}), "popupBack");
}

TEST_F(CanvasGroupTest, AlphaMultipliesDownTheTreeAndInteractableStopsButtons) {
    GameObject* outer = Box("outer", nullptr, {0, 0}, {400, 400});
    auto* a = outer->AddComponent<CanvasGroup>();
    a->SetAlpha(0.5f);
    GameObject* inner = Box("inner", &outer->transform(), {0, 0}, {200, 200});
    auto* b = inner->AddComponent<CanvasGroup>();
    b->SetAlpha(0.5f);
    auto* image = inner->AddComponent<Image>();
    image->SetColor({1, 1, 1, 0.8f});
    int clicks = 0;
    inner->AddComponent<Button>()->onClick().AddListener([&] { ++clicks; });

    engine_.Step(0.016f);
    ASSERT_EQ(null_->sprites().size(), 1u);
    // Both groups multiply into the image's own alpha: 0.8 × 0.5 × 0.5 = 0.2.
    EXPECT_FLOAT_EQ(null_->sprites()[0].tint.a, 0.8f * 0.25f);
    // A fade costs no layout, and shows in the next frame.
    const auto builds = UiLayoutBuilds(engine_);
    a->SetAlpha(1);
    engine_.Step(0.016f);
    EXPECT_EQ(UiLayoutBuilds(engine_), builds);
    EXPECT_FLOAT_EQ(null_->sprites()[0].tint.a, 0.8f * 0.5f);
    a->SetAlpha(0);
    engine_.Step(0.016f);
    // At alpha 0 the sprite is not submitted at all, rather than drawn fully transparent.
    EXPECT_TRUE(null_->sprites().empty());
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaOf(*inner), 0);

    a->SetAlpha(1);
    Tap({50, 650});
    EXPECT_EQ(clicks, 1);
    a->SetInteractable(false);
    EXPECT_FALSE(CanvasGroup::AllowsInteraction(*inner));
    Tap({50, 650});
    EXPECT_EQ(clicks, 1);
    // The outer group still forbids interaction, but the lookup now stops at inner's own group,
    // which allows it.
    b->SetIgnoreParentGroups(true);
    Tap({50, 650});
    EXPECT_EQ(clicks, 2);
}

TEST_F(CanvasGroupTest, AMaskClipsItsChildrenAndMayHideItsOwnGraphic) {
    GameObject* viewport = Box("viewport", nullptr, {100, 100}, {200, 100});
    viewport->AddComponent<Image>()->SetColor({0, 0, 1, 1});
    auto* mask = viewport->AddComponent<Mask>();
    Box("child", &viewport->transform(), {-50, 50}, {300, 100})->AddComponent<Image>()->SetColor({1, 0, 0, 1});

    engine_.Step(0.016f);
    ASSERT_EQ(null_->sprites().size(), 2u);
    ASSERT_EQ(null_->spriteClips().size(), 2u);
    ASSERT_TRUE(null_->spriteClips()[1].has_value());
    // The viewport's top is at 720 - 100 = 620 and it is 100 high, so the clip starts at y 520.
    const Rect clip = *null_->spriteClips()[1];
    EXPECT_FLOAT_EQ(clip.x, 100);
    EXPECT_FLOAT_EQ(clip.y, 520);
    EXPECT_FLOAT_EQ(clip.width, 200);
    EXPECT_FLOAT_EQ(clip.height, 100);
    // Where the child reaches out of the mask it catches nothing.
    EXPECT_EQ(HitName({120, 530}), "child");
    // The child spans x 50 to 350 and y 470 to 570, so both points lie on it but outside the mask.
    EXPECT_EQ(HitName({70, 530}), "");
    EXPECT_EQ(HitName({120, 490}), "");

    mask->SetShowMaskGraphic(false);
    engine_.Step(0.016f);
    ASSERT_EQ(null_->sprites().size(), 1u);
    // Red 1 tells the child from the viewport's blue image, which is no longer drawn.
    EXPECT_EQ(null_->sprites()[0].tint.r, 1);
    EXPECT_EQ(HitName({120, 610}), "viewport");  // still catches pointers
    mask->SetEnabled(false);
    EXPECT_EQ(HitName({70, 530}), "child");
}

} // namespace
