#pragma once

#include "engine/core/Math.hpp"

#include <cstdint>

namespace atl::engine {

/// What a scripted pointer does. For the mouse, Cancel is a plain release.
enum class PointerAction { Down, Move, Up, Cancel };

/// One timed pointer event of a script (tests, bots). The input system delivers
/// it at the start of the first frame that reaches its time, through the same
/// path as a real mouse or touch event.
struct ScriptedPointerEvent {
    enum class Clock { Seconds, Frames };
    /// Game time (`Time::time()`) or frame number (`Time::frameCount()`, 1 in
    /// the first frame) at which the event is due.
    Clock clock = Clock::Seconds;
    double at = 0;
    PointerAction action = PointerAction::Down;
    /// Pixels, origin bottom-left, y up.
    Vec2 position;
    /// −1 is the mouse (left button; it emulates finger 0); 0 and up are
    /// fingers of a touch screen.
    int fingerId = -1;

    static constexpr ScriptedPointerEvent AtSeconds(double seconds, PointerAction action, Vec2 position,
                                                    int fingerId = -1) {
        return {Clock::Seconds, seconds, action, position, fingerId};
    }
    static constexpr ScriptedPointerEvent AtFrame(std::uint64_t frame, PointerAction action, Vec2 position,
                                                  int fingerId = -1) {
        return {Clock::Frames, static_cast<double>(frame), action, position, fingerId};
    }
};

} // namespace atl::engine
