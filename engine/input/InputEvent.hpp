#pragma once

#include "engine/core/Math.hpp"
#include "engine/input/Input.hpp"

#include <cstdint>
#include <string>

namespace atl::engine {

/// One input event in the engine's own terms: what SDL events and scripted
/// events are both turned into before they change the input state.
struct InputEvent {
    enum class Type {
        MouseDown,    // `button`, `position`
        MouseUp,      // `button`, `position`
        MouseMove,    // `position`
        FingerDown,   // `source`, `position`
        FingerMove,   // `source`, `position`
        FingerUp,     // `source`, `position`
        FingerCancel, // `source`
        KeyDown,      // `key`, `repeat`
        KeyUp,        // `key`
        Text,         // `text` (typed or committed by an input method)
        Composition,  // `text`, `cursor`, `selectionLength`: an input method's text being composed
        CancelAll,    // focus lost: every touch, button and key is let go
        Wheel,        // `scroll`
    };
    Type type = Type::MouseMove;
    int button = 0;
    /// Identifies the finger across its events (SDL finger id, or a scripted finger).
    std::int64_t source = 0;
    /// Pixels, origin bottom-left, y up.
    Vec2 position;
    Key key = Key::Escape;
    bool repeat = false;
    std::string text;
    /// Composition: where the input method's cursor is, and how much of the
    /// composition it has selected, in code points from its start.
    int cursor = 0;
    int selectionLength = 0;
    /// Wheel steps: y positive away from the player, x positive to the right.
    Vec2 scroll;
    /// A finger id the touch would like to have (scripted fingers); −1 for none.
    int preferredFingerId = -1;
};

} // namespace atl::engine
