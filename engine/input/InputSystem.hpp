#pragma once

#include "engine/core/EngineSystem.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/input/ScriptedPointerEvent.hpp"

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
/// screen size in pixels; focus gained and lost reach the components
/// (`OnApplicationFocus`), and losing focus lets go of every touch, button
/// and key. Escape is only reported as a key (the game treats it as "back").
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
    [[nodiscard]] Vec2 NormalizedToPixels(float x, float y) const;

    Engine& engine_;
    std::deque<InputEvent> carried_;  // waiting for the next frame, in order
    std::vector<InputEvent> frame_;   // polled during this BeginFrame
    std::deque<ScriptedPointerEvent> script_;
};

} // namespace atl::engine
