/*
 * Presses, drags and releases a pointer on an object with a collider and writes the callbacks that
 * ran into one log. Comparing the whole log checks their order and also catches one too many. A
 * frame follows a pointer event, since the components notice input frame by frame. Taps and swipes
 * share the bound of 50 pixels from opposite sides: a tap may move up to 50, a swipe needs at
 * least 50. The last tests turn the mouse into a touch and write to the clipboard.
 */
#include "InputTestRig.hpp"

#include "engine/input/Input.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/platform/Platform.hpp"
#include "game/input/ClickEvent.hpp"
#include "game/input/SwipeEvent.hpp"
#include "game/input/TouchCreator.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace atl::game {
namespace {

using engine::PointerAction;
using engine::TouchPhase;
using engine::Vec2;
using testing::InputTestRig;

class GestureTest : public ::testing::Test {
protected:
    /// A 2 × 2 world object at the origin (pixel (640, 360)) with a collider.
    engine::GameObject* Thing() {
        auto* go = engine::GameObject::Create("Animal");
        go->AddComponent<engine::BoxCollider2D>(Vec2{4, 4});
        return go;
    }
    ClickEvent* Clicker() {
        // Begin, end and cancel add a word to the log, so a test can tell a callback that did not
        // run from one that ran too early.
        auto* click = Thing()->AddComponent<ClickEvent>();
        click->BeginCallBackFunction.AddListener([this] { log.push_back("begin"); });
        click->EndCallBackFunction.AddListener([this] { log.push_back("end"); });
        click->CancelCallBackFunction.AddListener([this] { log.push_back("cancel"); });
        return click;
    }
    /// Presses at `from`, moves to `to` over a few frames, holds, releases.
    void Drag(Vec2 from, Vec2 to, int holdFrames = 1) {
        rig.Pointer(PointerAction::Down, from);
        rig.Frame();
        // Four quarter steps let the component see places on the way and not just one jump. The
        // pointer then rests for the hold frames before it is released.
        for (int i = 1; i <= 4; ++i) {
            rig.Pointer(PointerAction::Move, from + (to - from) * (static_cast<float>(i) / 4));
            rig.Frame();
        }
        rig.Frames(holdFrames);
        rig.Pointer(PointerAction::Up, to);
        rig.Frame();
    }

    InputTestRig rig;
    std::vector<std::string> log;
};

struct TapCase {
    Vec2 move;
    int holdFrames;
    const char* outcome;
};
class TapTest : public GestureTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TapTest, MovementWithinTheBoundIsATapBeyondItACancel) {
    const TapCase c = GetParam();
    ClickEvent* click = Clicker();
    Drag({640, 360}, Vec2{640, 360} + c.move, c.holdFrames);
    // The press raises begin before it is known whether it will be a tap, so a cancelled press has
    // had its begin too. Work started there must be undone in the cancel callback.
    EXPECT_EQ(log, (std::vector<std::string>{"begin", c.outcome}));
    EXPECT_FALSE(click->isMouseDown);
    EXPECT_FALSE(click->touchCanceled);
}

// The straight distance counts, not its components: (30, -40) is exactly 50 and still a tap, while
// (30, -41) is about 50.8 and cancels although both parts are below 50.
INSTANTIATE_TEST_SUITE_P(Cases, TapTest,
                         ::testing::Values(TapCase{{0, 0}, 1, "end"}, TapCase{{50, 0}, 1, "end"},
                                           TapCase{{51, 0}, 1, "cancel"}, TapCase{{30, -40}, 1, "end"},
                                           TapCase{{30, -41}, 1, "cancel"},
                                           TapCase{{10, 10}, 200, "end"})); // ten seconds held: still a tap

TEST_F(GestureTest, MovingAwayAndBackStillCancels) {
    Clicker();
    rig.Pointer(PointerAction::Down, {640, 360});
    rig.Frame();
    rig.Pointer(PointerAction::Move, {740, 360});
    rig.Frame();
    // The pointer is back at its starting point for the release, so the cancel has to be
    // remembered from the moment it was 100 pixels away.
    rig.Pointer(PointerAction::Move, {640, 360});
    rig.Frame();
    rig.Pointer(PointerAction::Up, {640, 360});
    rig.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "cancel"}));
}

TEST_F(GestureTest, ReleasingOverTheInterfaceRaisesNothingAndKeepsThePressMarked) {
    rig.Panel({1000, 0}, {280, 720});
    ClickEvent* click = Clicker();
    // The first step is already 115 pixels out and not yet over the panel, but the log shows no
    // cancel. Moving merely sets touchCanceled; the callback waits for the release, and over the
    // panel that raises nothing. Both flags therefore stay set.
    Drag({640, 360}, {1100, 360});
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
    EXPECT_TRUE(click->isMouseDown);
    EXPECT_TRUE(click->touchCanceled);
}

TEST_F(GestureTest, APressOverTheInterfaceNeverReachesTheObject) {
    // The panel covers the press at (640, 360), so not even begin is raised.
    rig.Panel({600, 300}, {100, 100});
    Clicker();
    Drag({640, 360}, {640, 360});
    EXPECT_TRUE(log.empty());
}

TEST_F(GestureTest, ListenersRunInTheOrderTheyWereAdded) {
    ClickEvent* click = Clicker();
    click->EndCallBackFunction.AddListener([this] { log.push_back("second"); });
    Drag({640, 360}, {640, 360});
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "end", "second"}));
}

struct SwipeCase {
    Vec2 move;
    SwipeEvent::Result result;
    const char* raised;
};
class SwipeTest : public GestureTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(SwipeTest, DirectionFromTheLargerComponent) {
    const SwipeCase c = GetParam();
    auto* swipe = Thing()->AddComponent<SwipeEvent>();
    // Makes a signal whose single listener logs the given word, so the log names the direction
    // that was raised.
    auto note = [this](const char* what) {
        engine::Signal<> n;
        n.AddListener([this, what] { log.push_back(what); });
        return n;
    };
    swipe->SwipeLeftCallBackFunction = note("left");
    swipe->SwipeRightCallBackFunction = note("right");
    swipe->SwipeUpCallBackFunction = note("up");
    swipe->SwipeDownCallBackFunction = note("down");
    swipe->CancelCallBackFunction = note("cancel");
    Drag({640, 360}, Vec2{640, 360} + c.move);
    EXPECT_EQ(log, (std::vector<std::string>{c.raised}));
    // The cancelled move is left out, because Classify is compared for moves long enough to have a
    // direction.
    if (c.result != SwipeEvent::Result::Cancel) {
        EXPECT_EQ(SwipeEvent::Classify(c.move), c.result);
    }
    EXPECT_FALSE(swipe->isMouseDown);
}

// Equal parts count as vertical: (-60, 60) is Up, not Left. One pixel more sideways decides for
// the horizontal, as (80, -79) shows. A move of 49 cancels and one of 50 is enough.
INSTANTIATE_TEST_SUITE_P(Cases, SwipeTest,
                         ::testing::Values(SwipeCase{{-49, 0}, SwipeEvent::Result::Cancel, "cancel"},
                                           SwipeCase{{-60, 60}, SwipeEvent::Result::Up, "up"},
                                           SwipeCase{{-80, 10}, SwipeEvent::Result::Left, "left"},
                                           SwipeCase{{80, -79}, SwipeEvent::Result::Right, "right"},
                                           SwipeCase{{10, -80}, SwipeEvent::Result::Down, "down"},
                                           SwipeCase{{0, 50}, SwipeEvent::Result::Up, "up"}));

TEST_F(GestureTest, ASwipeWithoutThatNotificationRaisesNothing) {
    auto* swipe = Thing()->AddComponent<SwipeEvent>();
    engine::Signal<> begin;
    begin.AddListener([this] { log.push_back("begin"); });
    swipe->BeginCallBackFunction = begin;
    // The move of 100 pixels is a swipe to the right, for which nobody listens. It is not turned
    // into a cancel, and the press is still cleared.
    Drag({640, 360}, {740, 360});
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
    EXPECT_FALSE(swipe->isMouseDown);
}

TEST_F(GestureTest, TouchCreatorFollowsTheLeftButton) {
    TouchCreator touch;
    rig.Frame();
    EXPECT_FALSE(touch.InitWithMouseTouch()) << "no button, nothing to make";

    struct Step {
        PointerAction action;
        Vec2 at;
        TouchPhase phase;
        Vec2 delta;
    };
    // Deltas run from the previous frame, not from the press: the release at (150, 95) after (130,
    // 90) gives (20, 5). A held button that does not move still reports Moved, with a delta of
    // zero.
    for (const Step s : {Step{PointerAction::Down, {100, 100}, TouchPhase::Began, {0, 0}},
                         Step{PointerAction::Move, {130, 90}, TouchPhase::Moved, {30, -10}},
                         Step{PointerAction::Move, {130, 90}, TouchPhase::Moved, {0, 0}},
                         Step{PointerAction::Up, {150, 95}, TouchPhase::Ended, {20, 5}}}) {
        rig.Pointer(s.action, s.at);
        rig.Frame();
        ASSERT_TRUE(touch.InitWithMouseTouch());
        EXPECT_EQ(touch.phase(), s.phase);
        EXPECT_EQ(touch.position(), s.at);
        EXPECT_EQ(touch.deltaPosition(), s.delta);
        EXPECT_EQ(touch.fingerId(), -1);
        const engine::Touch copy = touch.Create();
        EXPECT_EQ(copy.position, s.at);
        EXPECT_EQ(copy.phase, s.phase);
    }
    rig.Frame();
    // Once the release frame is over, the call fails and leaves the old values standing. Callers
    // have to test the result, since the phase would still say Ended.
    EXPECT_FALSE(touch.InitWithMouseTouch());
    EXPECT_EQ(touch.phase(), TouchPhase::Ended) << "left as it was";
}

TEST_F(GestureTest, ClipboardTakesTheText) {
    Clipboard::SetText("0x3f5CE5FBFe3E9af3971dD833D26bA9b5C936f0bE");
    EXPECT_EQ(engine::Platform::ClipboardText(), "0x3f5CE5FBFe3E9af3971dD833D26bA9b5C936f0bE");
    // An empty text replaces what was there and is not ignored.
    Clipboard::SetText("");
    EXPECT_EQ(engine::Platform::ClipboardText(), "");
}

} // namespace
} // namespace atl::game
