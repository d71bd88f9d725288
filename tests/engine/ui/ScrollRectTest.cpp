#include "UiFixture.hpp"

#include "engine/ui/Button.hpp"
#include "engine/ui/ContentSizeFitter.hpp"
#include "engine/ui/LayoutElement.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Scrollbar.hpp"
#include "engine/ui/VerticalLayoutGroup.hpp"

#include <cmath>

using namespace atl::engine;

namespace {

constexpr float kStep = 1.0f / 60;

// A 300 × 400 list window at the screen's upper-left corner (screen y 320…720)
// over 20 entries of 50 (1000 tall), each a button.
class ScrollRectTest : public atl::engine::testing::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        GameObject* view = Box("view", nullptr, {0, 0}, {300, 400});
        view->AddComponent<Image>();
        view->AddComponent<RectMask>();
        scroll_ = view->AddComponent<ScrollRect>();
        auto* content = GameObject::Create("content", &view->transform());
        content_ = content->AddComponent<RectTransform>();
        content_->SetAnchors({0, 1}, {1, 1});
        content_->SetPivot({0, 1});
        content_->SetSizeDelta({0, 0});
        auto* g = content->AddComponent<VerticalLayoutGroup>();
        g->SetChildForceExpandHeight(false);
        content->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
        for (int i = 0; i < 20; ++i) {
            auto* e = GameObject::Create("entry" + std::to_string(i), &content->transform());
            e->AddComponent<RectTransform>();
            e->AddComponent<LayoutElement>()->SetPreferredHeight(50);
            e->AddComponent<Image>();
            e->AddComponent<Button>()->onClick().AddListener([this, i] { clicked_.push_back(i); });
        }
        scroll_->SetContent(content_);
        engine_.Step(kStep);
    }

    /// How far the list is scrolled down (0 at the top).
    float Scrolled() const { return content_->anchoredPosition().y; }

    void Drag(Vec2 from, Vec2 to, int moves) {
        events_->ProcessPointer(0, from, PointerPhase::Began);
        engine_.Step(kStep);
        for (int i = 1; i <= moves; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(moves);
            events_->ProcessPointer(0, from + (to - from) * t, PointerPhase::Moved);
            engine_.Step(kStep);
        }
        events_->ProcessPointer(0, to, PointerPhase::Ended);
    }

    ScrollRect* scroll_ = nullptr;
    RectTransform* content_ = nullptr;
    std::vector<int> clicked_;
};

TEST_F(ScrollRectTest, AFlungListGlidesSlowsDownAndComesToRest) {
    Drag({150, 400}, {150, 500}, 10);  // 100 pixels up in 10 frames: the list moves up
    EXPECT_NEAR(Scrolled(), 100, 0.01f);
    const float release = scroll_->velocity().y;
    EXPECT_GT(release, 400);  // 10 pixels a frame at 60 frames a second, smoothed
    EXPECT_LT(release, 600);
    float last = Scrolled();
    float lastSpeed = release;
    int frames = 0;
    while (scroll_->velocity().y != 0 && frames < 600) {
        engine_.Step(kStep);
        ++frames;
        EXPECT_GE(Scrolled(), last);              // on in the same direction
        EXPECT_LT(scroll_->velocity().y, lastSpeed);  // slower every frame
        last = Scrolled();
        lastSpeed = scroll_->velocity().y;
    }
    EXPECT_LT(frames, 600) << "never came to rest";
    EXPECT_GT(Scrolled(), 250);  // it glided on well past the release point
    EXPECT_LT(Scrolled(), 600);  // and stopped before the end
    engine_.Step(kStep);
    EXPECT_EQ(Scrolled(), last);  // and stays
    EXPECT_TRUE(clicked_.empty());  // a fling is not a tap
}

TEST_F(ScrollRectTest, MovementStopsAtTheEndsClampedOrPulledBackElastic) {
    // Clamped: a fast glide down stops exactly at the last entry.
    scroll_->movementType = ScrollRect::MovementType::Clamped;
    scroll_->SetVelocity({0, 20000});
    for (int i = 0; i < 120; ++i) engine_.Step(kStep);
    EXPECT_FLOAT_EQ(Scrolled(), 600);
    EXPECT_EQ(scroll_->velocity().y, 0);
    EXPECT_NEAR(scroll_->verticalNormalizedPosition(), 0, 1e-5f);

    // Elastic: dragged past the top, it gives less than the finger moved
    // and is pulled back to the end once let go.
    scroll_->movementType = ScrollRect::MovementType::Elastic;
    scroll_->SetVerticalNormalizedPosition(1);
    EXPECT_FLOAT_EQ(Scrolled(), 0);
    Drag({150, 600}, {150, 400}, 5);
    EXPECT_LT(Scrolled(), 0);
    EXPECT_GT(Scrolled(), -200);
    EXPECT_GT(scroll_->OutOfBounds().y, 0);
    for (int i = 0; i < 120; ++i) engine_.Step(kStep);
    EXPECT_NEAR(Scrolled(), 0, 1e-3f);
    EXPECT_NEAR(scroll_->OutOfBounds().y, 0, 1e-3f);
    EXPECT_EQ(scroll_->velocity().y, 0);

    // Unrestricted stays where it was left.
    scroll_->movementType = ScrollRect::MovementType::Unrestricted;
    scroll_->inertia = false;
    Drag({150, 600}, {150, 500}, 5);
    for (int i = 0; i < 60; ++i) engine_.Step(kStep);
    EXPECT_NEAR(Scrolled(), -100, 1e-3f);
}

TEST_F(ScrollRectTest, WheelStepsMoveByTheSensitivityAndNeverPastAnEnd) {
    events_->ProcessScroll({150, 500}, -1);  // towards the player: further down the list
    EXPECT_FLOAT_EQ(Scrolled(), 40);
    events_->ProcessScroll({150, 500}, -2.5f);
    EXPECT_FLOAT_EQ(Scrolled(), 140);
    events_->ProcessScroll({150, 500}, 10);  // back past the top: stops there
    EXPECT_FLOAT_EQ(Scrolled(), 0);
    scroll_->scrollSensitivity = 100;
    for (int i = 0; i < 10; ++i) events_->ProcessScroll({150, 500}, -1);
    EXPECT_FLOAT_EQ(Scrolled(), 600);
    // Outside the list the wheel does nothing to it.
    events_->ProcessScroll({600, 500}, 1);
    EXPECT_FLOAT_EQ(Scrolled(), 600);
    for (int i = 0; i < 30; ++i) engine_.Step(kStep);
    EXPECT_FLOAT_EQ(Scrolled(), 600);
}

TEST_F(ScrollRectTest, ATapHitsTheEntryShownThereAndNothingWhereEntriesAreClippedAway) {
    events_->ProcessScroll({150, 500}, -5.75f);  // 230 down: entry 4 is at the top
    engine_.Step(kStep);
    ASSERT_FLOAT_EQ(Scrolled(), 230);
    Tap({150, 710});  // 10 below the window's top edge: 240 into the list
    EXPECT_EQ(clicked_, std::vector<int>{4});
    Tap({150, 325});  // 5 above the window's bottom: 625 into the list
    EXPECT_EQ(clicked_, (std::vector<int>{4, 12}));
    // Entries 0…3 are now above the window, entry 13 onwards below it: they
    // are still laid out there, but clipped, so pointers do not reach them.
    EXPECT_EQ(HitName({150, 730}), "");
    EXPECT_EQ(HitName({150, 300}), "");
    Tap({150, 300});
    EXPECT_EQ(clicked_, (std::vector<int>{4, 12}));
}

TEST_F(ScrollRectTest, DraggingAnEntryScrollsAndDoesNotPressIt) {
    Drag({150, 600}, {150, 660}, 6);
    EXPECT_TRUE(clicked_.empty());
    EXPECT_NEAR(Scrolled(), 60, 0.01f);
    // A short wobble under the drag threshold is still a tap.
    events_->ProcessPointer(0, {150, 600}, PointerPhase::Began);
    events_->ProcessPointer(0, {153, 603}, PointerPhase::Moved);
    events_->ProcessPointer(0, {153, 603}, PointerPhase::Ended);
    EXPECT_EQ(clicked_.size(), 1u);
}

TEST_F(ScrollRectTest, AScrollBarShowsTheShareInViewAndScrollsWhenDragged) {
    // A 20 × 400 bar right of the list: screen x 310…330, y 320…720.
    GameObject* track = Box("bar", nullptr, {310, 0}, {20, 400});
    track->AddComponent<Image>();
    auto* handle = GameObject::Create("handle", &track->transform());
    auto* handleRect = handle->AddComponent<RectTransform>();
    handleRect->SetSizeDelta({0, 0});
    handle->AddComponent<Image>()->SetRaycastTarget(false);
    auto* bar = track->AddComponent<Scrollbar>();
    bar->SetHandleRect(handleRect);
    scroll_->SetVerticalScrollbar(bar);
    EXPECT_FLOAT_EQ(bar->size(), 0.4f);  // 400 of 1000 in view
    EXPECT_FLOAT_EQ(bar->value(), 1);    // at the top
    EXPECT_FLOAT_EQ(handleRect->canvasRect().yMax(), 720);
    EXPECT_FLOAT_EQ(handleRect->canvasRect().height, 160);

    for (int i = 0; i < 20; ++i) events_->ProcessScroll({150, 500}, -1);
    EXPECT_FLOAT_EQ(bar->value(), 0);
    EXPECT_FLOAT_EQ(handleRect->canvasRect().y, 320);

    // Dragging the handle up by half of the free track (240) shows the middle.
    events_->ProcessPointer(0, {320, 400}, PointerPhase::Began);
    events_->ProcessPointer(0, {320, 460}, PointerPhase::Moved);
    events_->ProcessPointer(0, {320, 520}, PointerPhase::Moved);
    events_->ProcessPointer(0, {320, 520}, PointerPhase::Ended);
    EXPECT_NEAR(bar->value(), 0.5f, 1e-4f);
    EXPECT_NEAR(Scrolled(), 300, 0.01f);
    // A press on the track above the handle goes a page up.
    Tap({320, 710});
    EXPECT_NEAR(Scrolled(), 0, 0.01f);
    EXPECT_NEAR(bar->value(), 1, 1e-4f);
}

} // namespace
