/*
 * Checks a slider's geometry and pointer handling on the fixture's 1280 × 720 canvas. A test gets
 * its bar from MakeSlider, then either sets the value and reads back the rectangles of the fill
 * and handle, or sends pointer phases at screen points and reads the value. The last test puts a
 * bar inside a scrolling list to see which of the two takes a drag.
 */
#include "UiFixture.hpp"

#include "engine/ui/Button.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Slider.hpp"

using namespace atl::engine;

namespace {

class SliderTest : public atl::engine::testing::UiFixture {
protected:
    // A 200 × 20 bar at (100, 100): screen x 100…300, y 600…620, its fill
    // and a handle in a fill area that is the whole bar.
    Slider* MakeSlider(Transform* parent = nullptr) {
        GameObject* bar = Box("bar", parent, {100, 100}, {200, 20});
        bar->AddComponent<Image>();
        auto* fill = GameObject::Create("fill", &bar->transform());
        fill_ = fill->AddComponent<RectTransform>();
        // With a zero size delta the fill is exactly as large as the span between its anchors, so
        // a quarter of the bar comes out 50 wide with nothing added.
        fill_->SetSizeDelta({0, 0});
        fill->AddComponent<Image>()->SetRaycastTarget(false);
        auto* handle = GameObject::Create("handle", &bar->transform());
        handle_ = handle->AddComponent<RectTransform>();
        handle_->SetSizeDelta({20, 0});
        auto* s = bar->AddComponent<Slider>();
        s->SetFillRect(fill_);
        s->SetHandleRect(handle_);
        return s;
    }
    // Both are null until MakeSlider runs, and then belong to the bar it made last.
    RectTransform* fill_ = nullptr;
    RectTransform* handle_ = nullptr;
};

TEST_F(SliderTest, TheFillSpansUpToTheValueInEveryDirection) {
    Slider* s = MakeSlider();
    s->SetMinValue(10);
    s->SetMaxValue(30);
    s->SetValue(15);
    // (15 - 10) / (30 - 10) = 0.25, the share of the bar used by the four cases below.
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0.25f);
    struct Case {
        Slider::Direction direction;
        Rect fill;  // canvas units
        float handleCentre;
    };
    // A quarter of the bar is 50 of its 200 width or 5 of its 20 height. Reversed directions grow
    // from the far end, so RightToLeft fills 250…300 and TopToBottom 615…620, with the handle
    // centred on the fill's moving edge.
    const Case cases[] = {
        {Slider::Direction::LeftToRight, {100, 600, 50, 20}, 150},
        {Slider::Direction::RightToLeft, {250, 600, 50, 20}, 250},
        {Slider::Direction::BottomToTop, {100, 600, 200, 5}, 605},
        {Slider::Direction::TopToBottom, {100, 615, 200, 5}, 615},
    };
    for (const Case& c : cases) {
        s->SetDirection(c.direction);
        const Rect f = fill_->canvasRect();
        EXPECT_FLOAT_EQ(f.x, c.fill.x);
        EXPECT_FLOAT_EQ(f.y, c.fill.y);
        EXPECT_FLOAT_EQ(f.width, c.fill.width);
        EXPECT_FLOAT_EQ(f.height, c.fill.height);
        const Vec2 h = handle_->canvasRect().center();
        EXPECT_FLOAT_EQ(c.direction == Slider::Direction::LeftToRight || c.direction == Slider::Direction::RightToLeft
                            ? h.x
                            : h.y,
                        c.handleCentre);
    }
    // Values are kept to the range, and rounded when whole.
    s->SetValue(99);
    EXPECT_FLOAT_EQ(s->value(), 30);
    s->SetWholeNumbers(true);
    s->SetValue(12.6f);
    EXPECT_FLOAT_EQ(s->value(), 13);
}

TEST_F(SliderTest, PressAndDragSetTheValueOnlyWhenInteractable) {
    Slider* s = MakeSlider();
    std::vector<float> seen;
    s->onValueChanged().AddListener([&](const float& v) { seen.push_back(v); });
    // The range here is the default 0 to 1, so x 150 gives (150 - 100) / 200 = 0.25 on the press
    // alone, before any move.
    events_->ProcessPointer(0, {150, 610}, PointerPhase::Began);
    EXPECT_FLOAT_EQ(s->value(), 0.25f);
    events_->ProcessPointer(0, {250, 610}, PointerPhase::Moved);
    events_->ProcessPointer(0, {400, 610}, PointerPhase::Moved);  // past the end
    events_->ProcessPointer(0, {400, 610}, PointerPhase::Ended);
    EXPECT_FLOAT_EQ(s->value(), 1);
    // Three changes, three calls: 400 would be 1.5 and is held at 1, and the release adds no call
    // of its own.
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.75f, 1}));

    s->SetInteractable(false);  // a progress bar
    events_->ProcessPointer(0, {120, 610}, PointerPhase::Began);
    events_->ProcessPointer(0, {180, 610}, PointerPhase::Moved);
    events_->ProcessPointer(0, {180, 610}, PointerPhase::Ended);
    EXPECT_FLOAT_EQ(s->value(), 1);
}

TEST_F(SliderTest, AProgressBarInAListLetsTheListScroll) {
    GameObject* view = Box("view", nullptr, {0, 0}, {400, 300});
    view->AddComponent<Image>();
    view->AddComponent<RectMask>();
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = Box("content", &view->transform(), {0, 0}, {400, 900});
    scroll->SetContent(content->GetComponent<RectTransform>());
    Slider* bar = MakeSlider(&content->transform());
    bar->SetInteractable(false);
    bar->SetValue(0.5f);
    // The press lands on the bar, which spans y 600…620 on screen, yet the 70 pixels moved up to
    // 680 go to the list in full. The value stays 0.5, although x 150 would mean 0.25 on an
    // interactable slider.
    events_->ProcessPointer(0, {150, 610}, PointerPhase::Began);
    events_->ProcessPointer(0, {150, 640}, PointerPhase::Moved);
    events_->ProcessPointer(0, {150, 680}, PointerPhase::Moved);
    events_->ProcessPointer(0, {150, 680}, PointerPhase::Ended);
    EXPECT_FLOAT_EQ(content->GetComponent<RectTransform>()->anchoredPosition().y, 70);
    EXPECT_FLOAT_EQ(bar->value(), 0.5f);
}

} // namespace
