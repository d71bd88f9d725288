#pragma once

#include "engine/core/EngineSystem.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/input/ScriptedPointerEvent.hpp"

#include <cstdint>
#include <deque>
#include <vector>

union SDL_Event;

namespace atl::engine {

class Engine;

/// Fills the input state at the start of every frame. With SDL's event
/// subsystem running (a window is open) it polls SDL: mouse, touch, keys and
/// text, plus the window's close, resize and focus events. Headless it polls
/// nothing. Scripted pointer events are delivered at their time through the
/// same path. Main loop only; one input system per engine.
///
/// Window events: closing the window quits the engine; a resize sets the
/// screen size to the frame's (the window's drawing area less the bars of
/// `Letterbox`), in pixels; focus gained and lost reach the components
/// (`OnApplicationFocus`), and losing focus lets go of every touch, button
/// and key. Pointer positions are mapped through the bars onto the frame.
/// The window's own keys (`WindowKeys`: F11 and Alt+Enter full screen, Ctrl+Q
/// quit) act here and never reach the game. Escape is only reported as a key
/// (the game treats it as "back").
class InputSystem final : public EngineSystem {
public:
    explicit InputSystem(Engine& engine);
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    void BeginFrame() override;

    /// Adds timed pointer events, in time order, after those already waiting.
    void Script(std::vector<ScriptedPointerEvent> events);
    /// Scripted events not delivered yet.
    [[nodiscard]] std::size_t pendingScriptedEvents() const { return script_.size(); }

    /// Handles one SDL event as if it had just been polled: input events are
    /// queued for the current frame, window events act at once.
    void HandleSdlEvent(const SDL_Event& event);

private:
    void Enqueue(InputEvent event);
    void DeliverDueScript();
    [[nodiscard]] Vec2 WindowToPixels(unsigned windowId, int x, int y) const;
    [[nodiscard]] Vec2 NormalizedToPixels(unsigned windowId, float x, float y) const;
    /// True when the key event was the window's own (and is not reported).
    bool HandleWindowKey(const SDL_Event& event);

    Engine& engine_;
    std::deque<InputEvent> carried_;  // waiting for the next frame, in order
    std::vector<InputEvent> frame_;   // polled during this BeginFrame
    std::deque<ScriptedPointerEvent> script_;
    std::vector<std::int32_t> windowKeysDown_;  // their releases are not reported either
};

} // namespace atl::engine
