/*
 * These tests place an image with the shared UI fixture, step a frame and compare the sprites
 * recorded by the null renderer, both where they land on screen and which part of the picture they
 * use. The button test works differently: it sends pointer phases and reads the image's sprite and
 * tint at once, with no frame in between. Boxes are placed from the screen's upper-left corner,
 * while recorded positions have y pointing up.
 */
#include "UiFixture.hpp"

#include "engine/core/Resources.hpp"
#include "engine/ui/Button.hpp"

using namespace atl::engine;

namespace {

class ImageTest : public atl::engine::testing::UiFixture {
protected:
    /// The 96 × 96 panel picture (its SVG's natural size), with a 32-pixel border.
    std::shared_ptr<const Texture> Panel() {
        auto t = Resources::Load<Texture>("UI/Panel");
        // A failed load is reported here but does not stop the test, so the caller would carry on
        // with a null picture.
        EXPECT_TRUE(t);
        return t;
    }
};

// Corners keep their 32 pixels and the rest takes what is left: 400 - 64 = 336 across and 200 - 64
// = 136 up. In the 96-pixel picture the middle part is 96 - 64 = 32 each way.
TEST_F(ImageTest, ASlicedPanelKeepsItsCornersAndStretchesTheRest) {
    GameObject* go = Box("panel", nullptr, {100, 100}, {400, 200});  // screen x 100…500, y 420…620
    auto* image = go->AddComponent<Image>(Panel());
    image->SetType(Image::Type::Sliced);
    image->SetBorder({32, 32, 32, 32});
    engine_.Step(0.016f);
    // An assertion rather than an expectation, because the loop below indexes nine sprites.
    ASSERT_EQ(null_->sprites().size(), 9u);
    struct Piece {
        Rect screen;
        Rect source;
    };
    // Bottom row first (screen y up); sources from the picture's top (y down).
    const Piece expected[] = {
        {{100, 420, 32, 32}, {0, 64, 32, 32}},   {{132, 420, 336, 32}, {32, 64, 32, 32}},
        {{468, 420, 32, 32}, {64, 64, 32, 32}},  {{100, 452, 32, 136}, {0, 32, 32, 32}},
        {{132, 452, 336, 136}, {32, 32, 32, 32}}, {{468, 452, 32, 136}, {64, 32, 32, 32}},
        {{100, 588, 32, 32}, {0, 0, 32, 32}},    {{132, 588, 336, 32}, {32, 0, 32, 32}},
        {{468, 588, 32, 32}, {64, 0, 32, 32}},
    };
    for (std::size_t i = 0; i < 9; ++i) {
        const SpriteDraw& d = null_->sprites()[i];
        EXPECT_FLOAT_EQ(d.position.x, expected[i].screen.x) << i;
        EXPECT_FLOAT_EQ(d.position.y, expected[i].screen.y) << i;
        EXPECT_FLOAT_EQ(d.size.x, expected[i].screen.width) << i;
        EXPECT_FLOAT_EQ(d.size.y, expected[i].screen.height) << i;
        // Must stop the test when there is no source rectangle, since the next lines dereference
        // it.
        ASSERT_TRUE(d.source.has_value());
        EXPECT_FLOAT_EQ(d.source->x, expected[i].source.x) << i;
        EXPECT_FLOAT_EQ(d.source->y, expected[i].source.y) << i;
        EXPECT_FLOAT_EQ(d.source->width, expected[i].source.width) << i;
        EXPECT_FLOAT_EQ(d.source->height, expected[i].source.height) << i;
        EXPECT_FLOAT_EQ(d.sourceScale, 1) << i;  // one raster for all nine
    }
    // Too small for both borders: they shrink alike and nothing overlaps.
    go->GetComponent<RectTransform>()->SetSizeDelta({40, 200});
    image->SetFillCenter(false);
    engine_.Step(0.016f);
    ASSERT_EQ(null_->sprites().size(), 6u);  // the middle column is gone: no room
    // The two borders need 64 pixels but have 40, so each is scaled by 40 / 64 to 20. Three rows
    // of two columns give the six sprites, and the right column starts at 100 + 20 = 120.
    EXPECT_FLOAT_EQ(null_->sprites()[0].size.x, 20);
    EXPECT_FLOAT_EQ(null_->sprites()[1].position.x, 120);
}

TEST_F(ImageTest, AFilledImageShowsItsShareFromItsOrigin) {
    GameObject* go = Box("bar", nullptr, {0, 0}, {200, 20});
    auto* image = go->AddComponent<Image>(Panel());
    image->SetType(Image::Type::Filled);
    // A quarter of both: 0.25 × 200 = 50 pixels on screen and 0.25 × 96 = 24 of the picture. The
    // picture is cropped, not squeezed into the smaller area.
    image->SetFillAmount(0.25f);
    engine_.Step(0.016f);
    ASSERT_EQ(null_->sprites().size(), 1u);
    EXPECT_FLOAT_EQ(null_->sprites()[0].size.x, 50);
    EXPECT_FLOAT_EQ(null_->sprites()[0].source->width, 24);
    EXPECT_FLOAT_EQ(null_->sprites()[0].source->x, 0);
    // From the other end the same share starts at 200 - 50 = 150 on screen and at 96 - 24 = 72 in
    // the picture.
    image->SetFillOrigin(Image::FillOrigin::End);
    engine_.Step(0.016f);
    EXPECT_FLOAT_EQ(null_->sprites()[0].position.x, 150);
    EXPECT_FLOAT_EQ(null_->sprites()[0].source->x, 72);
    // Nothing to show means no sprite at all, not one of zero width.
    image->SetFillAmount(0);
    engine_.Step(0.016f);
    EXPECT_TRUE(null_->sprites().empty());
}

TEST_F(ImageTest, ButtonStatesTintOrSwapPicturesAndADisabledButtonDoesNotClick) {
    auto normal = Resources::Load<Texture>("UI/Button");
    auto pressed = Resources::Load<Texture>("UI/ButtonPressed");
    auto disabled = Resources::Load<Texture>("UI/ButtonDisabled");
    ASSERT_TRUE(normal && pressed && disabled);
    // Covers screen x 0..240 and y 640..720, so (100, 680) is on the button and (600, 680) is off
    // it.
    GameObject* go = Box("ok", nullptr, {0, 0}, {240, 80});
    auto* image = go->AddComponent<Image>(normal);
    auto* button = go->AddComponent<Button>();
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });
    button->pressedSprite = pressed;
    button->disabledSprite = disabled;
    button->SetTransition(Button::Transition::SpriteSwap);
    // While pictures are swapped the tint stays white, so the pictures show in their own colours.
    EXPECT_EQ(image->stateTint(), (Color{1, 1, 1, 1}));

    events_->ProcessPointer(0, {100, 680}, PointerPhase::Began);
    EXPECT_EQ(image->sprite(), pressed);
    events_->ProcessPointer(0, {600, 680}, PointerPhase::Moved);  // slid off: shown up again
    EXPECT_EQ(image->sprite(), normal);
    events_->ProcessPointer(0, {100, 680}, PointerPhase::Moved);
    // The release comes after a slide off and back, and still counts as one click.
    events_->ProcessPointer(0, {100, 680}, PointerPhase::Ended);
    EXPECT_EQ(image->sprite(), normal);
    EXPECT_EQ(clicks, 1);

    button->SetInteractable(false);
    EXPECT_EQ(image->sprite(), disabled);
    Tap({100, 680});
    EXPECT_EQ(clicks, 0 + 1);
    // Pressing from code obeys the interactable flag just as a tap does.
    button->Press();
    EXPECT_EQ(clicks, 1);
    button->SetInteractable(true);
    // The picture given to the image at the start comes back, so swapping must not lose it.
    EXPECT_EQ(image->sprite(), normal);

    // Tint: the pressed colour while held, disabled colour when off.
    button->SetTransition(Button::Transition::ColorTint);
    events_->ProcessPointer(0, {100, 680}, PointerPhase::Began);
    EXPECT_EQ(image->stateTint(), button->pressedColor);
    // The second click of the test: the one made under sprite swapping is still in the count.
    events_->ProcessPointer(0, {100, 680}, PointerPhase::Ended);
    EXPECT_EQ(clicks, 2);
    button->SetInteractable(false);
    EXPECT_EQ(image->stateTint(), button->disabledColor);
}

} // namespace
