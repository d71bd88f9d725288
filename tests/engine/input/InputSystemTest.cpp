#include "engine/core/Component.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Screen.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputState.hpp"
#include "engine/input/InputSystem.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace atl::engine {
namespace {

using P = PointerAction;

// The engine owns the system, and input_ is only a borrowed pointer for feeding events. Each Frame
// advances game time by 0.1 s.
class InputSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected positions depend on this size: the height turns SDL's y around, and both
        // sides scale finger coordinates.
        Screen::SetSize(800, 600);
        input_ = &engine_.AddSystem(std::make_unique<InputSystem>(engine_));
    }
    void Frame() { engine_.Step(0.1f); }

    Engine engine_;
    InputSystem* input_ = nullptr;
};

/// What one frame looked like through the public input API.
struct Seen {
    int count;
    TouchPhase phase;
    Vec2 position;
    Vec2 delta;
    bool held, down, up;
};

// May be called with no touch present: GetTouch(0) then gives a default value, and count tells the
// caller to ignore it.
Seen Look() {
    const Touch t = Input::GetTouch(0);
    return {Input::touchCount(), t.phase, t.position, t.deltaPosition,
            Input::GetMouseButton(0), Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0)};
}

// Both moves of frame 3 merge into one Moved phase, whose delta runs from the last frame's
// position: {130, 90} minus {100, 100} is {30, -10}. The release in frame 5 also carries a move of
// {10, 0}. An ended touch is still counted for that one frame, though the button is no longer
// held.
TEST_F(InputSystemTest, MousePressDragReleaseShowsEveryPhaseInItsFrame) {
    input_->Script({
        ScriptedPointerEvent::AtFrame(2, P::Down, {100, 100}),
        ScriptedPointerEvent::AtFrame(3, P::Move, {110, 95}),
        ScriptedPointerEvent::AtFrame(3, P::Move, {130, 90}),
        ScriptedPointerEvent::AtFrame(5, P::Up, {140, 90}),
    });
    struct Expect {
        int count;
        TouchPhase phase;
        Vec2 position, delta;
        bool held, down, up;
    };
    const std::vector<Expect> frames = {
        {0, TouchPhase::Began, {}, {}, false, false, false},                           // frame 1: nothing yet
        {1, TouchPhase::Began, {100, 100}, {}, true, true, false},                     // 2
        {1, TouchPhase::Moved, {130, 90}, {30, -10}, true, false, false},             // 3
        {1, TouchPhase::Stationary, {130, 90}, {}, true, false, false},               // 4
        {1, TouchPhase::Ended, {140, 90}, {10, 0}, false, false, true},               // 5
        {0, TouchPhase::Began, {}, {}, false, false, false},                           // 6: gone
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        Frame();
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        const Seen s = Look();
        const Expect& e = frames[i];
        ASSERT_EQ(s.count, e.count);
        EXPECT_EQ(s.held, e.held);
        EXPECT_EQ(s.down, e.down);
        EXPECT_EQ(s.up, e.up);
        // In rows without a touch the phase and positions are only fillers.
        if (e.count == 0) continue;
        EXPECT_EQ(s.phase, e.phase);
        EXPECT_EQ(s.position, e.position);
        EXPECT_EQ(s.delta, e.delta);
        EXPECT_EQ(Input::GetTouch(0).fingerId, 0);  // the mouse is finger 0
    }
    // The pointer position outlives the touch and stays where the button was released.
    EXPECT_EQ(Input::mousePosition(), (Vec2{140, 90}));
}

TEST_F(InputSystemTest, PressAndReleaseInOneFrameStillShowBothPhases) {
    // A quick click inside one frame, then a second one: no phase may be lost.
    input_->Script({
        ScriptedPointerEvent::AtFrame(1, P::Down, {10, 10}),
        ScriptedPointerEvent::AtFrame(1, P::Up, {10, 10}),
        ScriptedPointerEvent::AtFrame(1, P::Down, {20, 20}),
        ScriptedPointerEvent::AtFrame(1, P::Up, {20, 20}),
    });
    // All four events are due in frame 1, but a touch can show one phase a frame. They are spread
    // over frames 1 to 4 in their order, and frame 5 must add nothing.
    std::vector<std::pair<TouchPhase, bool>> seen;  // phase, button-down flag
    for (int i = 0; i < 5; ++i) {
        Frame();
        if (Input::touchCount() == 1) seen.emplace_back(Input::GetTouch(0).phase, Input::GetMouseButtonDown(0));
    }
    const std::vector<std::pair<TouchPhase, bool>> expected = {
        {TouchPhase::Began, true}, {TouchPhase::Ended, false}, {TouchPhase::Began, true}, {TouchPhase::Ended, false}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(input_->pendingScriptedEvents(), 0u);
}

TEST_F(InputSystemTest, ScriptedTimesInSecondsFollowGameTime) {
    // Given by time instead of by frame number, so with steps of 0.1 s it falls due in the third
    // frame.
    input_->Script({ScriptedPointerEvent::AtSeconds(0.3, P::Down, {5, 5})});
    Frame();  // t = 0.1
    Frame();  // t = 0.2
    EXPECT_EQ(Input::touchCount(), 0);
    Frame();  // t = 0.3 (0.1 added three times in floating point)
    EXPECT_EQ(Input::touchCount(), 1);
}

// The last number of each event is the finger. The fingers start 200 apart, at x 300 and 500, and
// frame 3 moves them to 200 and 600, which is 400 apart.
TEST_F(InputSystemTest, TwoFingersPinchAndTheSecondLeavingKeepsTheFirst) {
    input_->Script({
        ScriptedPointerEvent::AtFrame(1, P::Down, {300, 300}, 0),
        ScriptedPointerEvent::AtFrame(2, P::Down, {500, 300}, 1),
        ScriptedPointerEvent::AtFrame(3, P::Move, {200, 300}, 0),
        ScriptedPointerEvent::AtFrame(3, P::Move, {600, 300}, 1),
        ScriptedPointerEvent::AtFrame(4, P::Up, {200, 300}, 0),
    });
    Frame();
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    // Finger 0 went down a frame earlier and has not moved, so it is Stationary while finger 1
    // begins.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    const Touch a = Input::GetTouch(0);
    const Touch b = Input::GetTouch(1);
    EXPECT_EQ(a.phase, TouchPhase::Moved);
    EXPECT_EQ(b.phase, TouchPhase::Moved);
    // The previous distance is recovered from the deltas, as a pinch reads it.
    const Vec2 prevA = a.position - a.deltaPosition;
    const Vec2 prevB = b.position - b.deltaPosition;
    EXPECT_FLOAT_EQ((prevB - prevA).Length(), 200);
    EXPECT_FLOAT_EQ((b.position - a.position).Length(), 400);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // The remaining finger moves up to index 0 but keeps its id 1. Code that follows a finger over
    // several frames must compare fingerId, not the index.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
}

TEST_F(InputSystemTest, RightButtonIsNoTouch) {
    input_->Script({ScriptedPointerEvent::AtFrame(1, P::Move, {50, 60})});
    Frame();
    EXPECT_EQ(Input::mousePosition(), (Vec2{50, 60}));
    EXPECT_EQ(Input::touchCount(), 0);  // hovering is no touch

    // Zeroing the event leaves "which" at 0, so it is not taken for SDL's mouse copy of a touch.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 10;
    e.button.y = 20;
    input_->HandleSdlEvent(e);
    Frame();
    // Input numbers the right button 1, while SDL's own constant for it is 3.
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 0);
}

// SDL events and scripted events meet in the same queue: the same press
// through either path gives the same touch.
TEST_F(InputSystemTest, SdlMouseEventsGoThroughTheSamePathWithYFlipped) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 100;
    down.button.y = 0;  // top row of the window
    input_->HandleSdlEvent(down);
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    input_->HandleSdlEvent(up);  // in the same frame: waits for the next
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // SDL counts y from the top and Input from the bottom: row 0 of 600 becomes 600 - 1 - 0 = 599.
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{100, 599}));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));

    // SDL's mouse copy of a touch is ignored; the finger event itself counts.
    SDL_Event copy = down;
    copy.button.which = SDL_TOUCH_MOUSEID;
    input_->HandleSdlEvent(copy);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.touchId = 7;
    finger.tfinger.fingerId = 3;
    // SDL gives finger positions as fractions of the window: 0.25 * 800 = 200, and from the bottom
    // (1 - 0.75) * 600 = 150.
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.75f;
    input_->HandleSdlEvent(finger);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // The finger makes a touch without pressing the mouse button. Had the copy been counted, the
    // button would read as held here.
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{200, 150}));
}

// The wheel's turns of one frame add up, read as the frame's scroll, and are
// gone the frame after; a "flipped" (natural scrolling) wheel reports its
// turns the other way round, so positive stays away from the player.
TEST_F(InputSystemTest, WheelTurnsAreTheFramesScrollDelta) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    wheel.wheel.preciseY = 1.5f;
    input_->HandleSdlEvent(wheel);
    wheel.wheel.preciseY = 1.0f;
    wheel.wheel.preciseX = -0.5f;
    input_->HandleSdlEvent(wheel);
    Frame();
    // The y turns add up to 1.5 + 1.0 = 2.5, and x comes from the second event alone.
    EXPECT_EQ(Input::mouseScrollDelta(), (Vec2{-0.5f, 2.5f}));
    Frame();
    EXPECT_EQ(Input::mouseScrollDelta(), (Vec2{}));

    SDL_Event flipped{};
    flipped.type = SDL_MOUSEWHEEL;
    flipped.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    flipped.wheel.preciseY = 2.0f;
    input_->HandleSdlEvent(flipped);
    SDL_Event fromTouch = flipped;  // SDL's wheel copy of a touch gesture
    fromTouch.wheel.which = SDL_TOUCH_MOUSEID;
    input_->HandleSdlEvent(fromTouch);
    Frame();
    // Counting the touch copy as well would give -4 here.
    EXPECT_EQ(Input::mouseScrollDelta(), (Vec2{0, -2.0f}));
}

TEST_F(InputSystemTest, KeysAndTextForInputFields) {
    auto key = [&](SDL_Keycode code, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = code;
        e.key.repeat = repeat ? 1 : 0;
        input_->HandleSdlEvent(e);
    };
    auto text = [&](const char* s) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, s, sizeof e.text.text);
        input_->HandleSdlEvent(e);
    };
    text("ab");
    key(SDLK_BACKSPACE, true);
    text("\xe5\xb3\xb6");  // a CJK character from an input method
    key(SDLK_RETURN, true);
    Frame();
    EXPECT_EQ(Input::inputString(), "ab\b\xe5\xb3\xb6\n");
    EXPECT_TRUE(Input::GetKeyDown(Key::Backspace));
    Frame();
    EXPECT_EQ(Input::inputString(), "");
    EXPECT_FALSE(Input::GetKeyDown(Key::Backspace));
    EXPECT_TRUE(Input::GetKey(Key::Backspace));

    key(SDLK_ESCAPE, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    EXPECT_FALSE(engine_.quitRequested());  // Escape is "back", the game decides
    key(SDLK_ESCAPE, true, /*repeat=*/true);
    key(SDLK_BACKSPACE, true, /*repeat=*/true);
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));  // holding it does not repeat "back"
    EXPECT_TRUE(Input::GetKeyDown(Key::Backspace));  // holding backspace keeps deleting
    EXPECT_EQ(Input::inputString(), "\b");
    key(SDLK_ESCAPE, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
    EXPECT_FALSE(Input::GetKey(Key::Escape));

    // A held Return presses "OK" once, and types a new line for each repeat.
    key(SDLK_RETURN, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(Key::Return));
    key(SDLK_RETURN, true, /*repeat=*/true);
    key(SDLK_RETURN, true, /*repeat=*/true);
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(Key::Return));
    EXPECT_TRUE(Input::GetKey(Key::Return));
    EXPECT_EQ(Input::inputString(), "\n\n");
}

// An Escape that ends an edit is the field's: whatever runs after the field
// in that frame must see that the keyboard was taken, though it is free now.
TEST_F(InputSystemTest, TheKeysOfAFrameInWhichAFieldHeldTheKeyboardAreTheFields) {
    int field = 0;
    Frame();
    EXPECT_FALSE(Input::keyboardTakenThisFrame());
    Input::SetKeyboardOwner(&field);
    EXPECT_TRUE(Input::keyboardTakenThisFrame());
    Frame();
    EXPECT_TRUE(Input::keyboardTakenThisFrame()) << "held from the frame's start";
    Input::SetKeyboardOwner(nullptr); // the edit ends in this frame
    EXPECT_FALSE(Input::keyboardTaken());
    EXPECT_TRUE(Input::keyboardTakenThisFrame());
    Frame();
    EXPECT_FALSE(Input::keyboardTakenThisFrame());
}

// Keeps each focus message in order, so a missing or doubled one shows up in the comparison.
class FocusProbe final : public Component {
public:
    std::vector<bool> seen;

protected:
    void OnApplicationFocus(bool hasFocus) override { seen.push_back(hasFocus); }
};

TEST_F(InputSystemTest, WindowEventsQuitResizeAndFocus) {
    auto* probe = GameObject::Create("probe")->AddComponent<FocusProbe>();
    input_->Script({ScriptedPointerEvent::AtFrame(1, P::Down, {10, 10})});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);

    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input_->HandleSdlEvent(lost);
    Frame();
    EXPECT_EQ(probe->seen, std::vector<bool>{false});
    // The release may never come while another window has the mouse.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);

    SDL_Event gained = lost;
    gained.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    input_->HandleSdlEvent(gained);
    EXPECT_EQ(probe->seen, (std::vector<bool>{false, true}));

    SDL_Event resized = lost;
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resized.window.data1 = 1024;
    resized.window.data2 = 768;
    input_->HandleSdlEvent(resized);
    // The frame keeps the canvas's 16:9 shape; the rest of the window is bars.
    EXPECT_EQ(Screen::width(), 1024);
    EXPECT_EQ(Screen::height(), 576);

    EXPECT_FALSE(engine_.quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    input_->HandleSdlEvent(quit);
    EXPECT_TRUE(engine_.quitRequested());
}

// With SDL's event queue running (as under a window), BeginFrame polls it.
TEST_F(InputSystemTest, PollsSdlQueueWhenEventsAreRunning) {
    // The other tests hand their events to HandleSdlEvent directly. Here SDL's own queue must
    // exist before anything can be pushed to it.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 1;
    down.button.y = 1;
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it, and a
    // negative number on failure.
    ASSERT_EQ(SDL_PushEvent(&down), 1) << SDL_GetError();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    Frame();
    // The answers read below were fixed during the frame and do not need the queue any more.
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_TRUE(engine_.quitRequested());
}

// With no engine or input system alive, the static calls must still answer: no touches, a default
// touch with finger 0, and false for buttons and keys.
TEST(InputWithoutSystem, ReadsNothing) {
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::GetTouch(3).fingerId, 0);
    EXPECT_FALSE(Input::GetMouseButton(7));
    EXPECT_FALSE(Input::GetKeyDown(Key::Count));
}

TEST(InputPerEngine, TwoEnginesKeepTheirOwnFingersKeysAndKeyboard) {
    Engine first;
    InputState& mine = InputState::Of(first);
    mine.BeginFrame();
    InputEvent down;
    down.type = InputEvent::Type::MouseDown;
    down.button = 0;
    down.position = {10, 20};
    ASSERT_TRUE(mine.Apply(down));
    int owner = 0;
    Input::SetKeyboardOwner(&owner);
    EXPECT_EQ(Input::touchCount(), 1);
    {
        Engine second;  // current while it lives
        EXPECT_EQ(Input::touchCount(), 0);
        EXPECT_FALSE(Input::GetMouseButton(0));
        EXPECT_FALSE(Input::keyboardTaken());
    }
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::keyboardOwner(), &owner);
    Input::SetKeyboardOwner(nullptr);
}

} // namespace
} // namespace atl::engine
