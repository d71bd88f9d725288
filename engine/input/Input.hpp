#pragma once

#include "engine/core/Math.hpp"

#include <string>

namespace atl::engine {

/// Where a finger is in its life: pressed this frame, moved since last frame,
/// held still, lifted this frame, or taken away by the system.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen in the current frame. Positions in pixels, origin
/// bottom-left, y up; `deltaPosition` is the move since the previous frame.
struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

/// Keys the game reacts to by themselves (text comes through `inputString`).
/// Escape is the desktop's back button: it is reported, never acted on here.
enum class Key {
    Escape,
    Return,
    Backspace,
    Delete,
    Tab,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    Space,
    /// Either shift key (held: caret moves extend the selection).
    Shift,
    /// Either control key (with A, C, V, X: select all, copy, paste, cut).
    Control,
    A,
    C,
    V,
    X,
    // Camera keys on desktops: WASD pans like the arrows, +/- zoom (A is above).
    W,
    S,
    D,
    Plus,
    Minus,
    Count
};

/// What the player did, as of the current frame. The input system fills it at
/// the start of every frame (from SDL events and scripted events alike); the
/// values hold for the whole frame. Main loop only.
///
/// The mouse emulates finger 0: pressing the left button begins a touch,
/// dragging moves it, releasing ends it. Real touch screens give one touch per
/// finger.
namespace Input {
[[nodiscard]] int touchCount();
/// The touch at `index` (0 ≤ index < touchCount()); a default touch outside that range.
[[nodiscard]] Touch GetTouch(int index);

/// Mouse buttons: 0 left, 1 right, 2 middle.
[[nodiscard]] bool GetMouseButton(int button);
/// True in the frame the button went down / up.
[[nodiscard]] bool GetMouseButtonDown(int button);
[[nodiscard]] bool GetMouseButtonUp(int button);
/// Pixels, origin bottom-left, y up.
[[nodiscard]] Vec2 mousePosition();
/// Wheel steps turned this frame at the mouse's position (y positive away
/// from the player); zero when the wheel did not turn.
[[nodiscard]] Vec2 mouseScrollDelta();

[[nodiscard]] bool GetKey(Key key);
/// True in the frame the key went down (a held key's repeats count as presses
/// for editing keys, not for Escape or Return: those answer screens, once per
/// press; a held Return still types new lines through `inputString`).
[[nodiscard]] bool GetKeyDown(Key key);
[[nodiscard]] bool GetKeyUp(Key key);

/// Text typed this frame, UTF-8. Backspace adds '\b', Return adds '\n', so an
/// input field can apply the string in order.
[[nodiscard]] const std::string& inputString();
/// An input method's text being composed (CJK): shown at the caret, not yet
/// typed; it becomes `inputString` when the method commits it. Empty when
/// nothing is being composed.
[[nodiscard]] const std::string& compositionString();
/// The input method's cursor in the composition, in code points.
[[nodiscard]] int compositionCursor();

/// True while an editing control (a focused text field) has the keyboard:
/// controls bound to keys elsewhere (the camera's arrows and WASD) leave the
/// keys to it.
[[nodiscard]] bool keyboardTaken();
/// True when an editing control held the keyboard at any moment of this
/// frame: the frame's keys were its own (an Escape that ends an edit does not
/// also close the screen around the field), whatever order the two run in.
[[nodiscard]] bool keyboardTakenThisFrame();
/// The control that has the keyboard from now on; null gives it back.
void SetKeyboardOwner(const void* owner);
[[nodiscard]] const void* keyboardOwner();
} // namespace Input

} // namespace atl::engine
