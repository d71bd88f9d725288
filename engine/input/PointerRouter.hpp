#pragma once

#include "engine/core/EngineSystem.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/input/PointerHandlers.hpp"

#include <map>
#include <vector>

namespace atl::engine {

class Engine;
class GameObject;

enum class PointerPhase { Began, Moved, Ended, Canceled };

/// Routes every pointer (the mouse and each finger) to the handler
/// interfaces of the objects under it, for the user interface and the world
/// alike. Each frame (after the input system) it reads the touches, the
/// mouse and the wheel (OnScroll at the mouse's position). Per pointer:
///   press    the front-most hit (raycasters by priority, the user interface
///            first) is looked up; the nearest object at or above it with a
///            down, click or drag handler captures the pointer for that role
///   move     enter/exit follow the object under the pointer; once the pointer
///            is `dragThreshold` pixels from where it went down it drags:
///            OnBeginDrag, then OnDrag on every move, to the captured object
///            wherever the pointer is. When the drag handler is not the
///            object that took the press, the press is let go (OnPointerUp)
///            and will not click: dragging a list does not tap its entry
///   release  OnPointerUp to the captured object, OnPointerClick when the
///            nearest click handler under the pointer is the one under the
///            press, then OnEndDrag when it dragged. A cancel sends no click.
/// A finger leaves (OnPointerExit) when it lifts; the mouse keeps hovering.
/// Handlers may destroy objects, their own included. Main loop only.
class PointerRouter : public EngineSystem {
public:
    explicit PointerRouter(Engine& engine);
    ~PointerRouter() override;
    PointerRouter(const PointerRouter&) = delete;
    PointerRouter& operator=(const PointerRouter&) = delete;

    /// The router of the current engine (an event system is one), or null.
    [[nodiscard]] static PointerRouter* Current();

    /// Adds a source of hits; not owned. Remove it before it is destroyed.
    void AddRaycaster(PointerRaycaster* raycaster);
    void RemoveRaycaster(PointerRaycaster* raycaster);

    void BeginFrame() override;

    /// Feeds one pointer change (what BeginFrame does for every touch).
    /// `pointerId` −1 is the mouse, which is also finger 0.
    void ProcessPointer(int pointerId, Vec2 screenPosition, PointerPhase phase);
    /// Where the mouse is, buttons up or down (hover).
    void SetMousePosition(Vec2 screenPosition);
    /// A wheel turn at the point: OnScroll to the nearest scroll handler.
    void ProcessScroll(Vec2 screenPosition, float delta);

    struct Hit {
        GameObject* object = nullptr;
        Vec2 worldPosition;
        /// Priority of the raycaster that found it.
        int priority = 0;
    };
    /// Asks the raycasters, highest priority first; the first hit wins.
    [[nodiscard]] Hit HitTest(Vec2 screenPosition) const;

    /// Whether the pointer's last known position is over the user interface:
    /// the mouse (0, −1) always, a finger while it touches.
    [[nodiscard]] bool IsPointerOverUserInterface(int pointerId) const;
    /// The object that took the press of the pointer (down or click
    /// handler), or null when it is up or pressed nothing.
    [[nodiscard]] GameObject* PressedObject(int pointerId) const;
    [[nodiscard]] bool IsDragging(int pointerId) const;

    /// Pixels a pointer must move from its press before it drags.
    [[nodiscard]] float dragThreshold() const { return dragThreshold_; }
    void SetDragThreshold(float pixels) { dragThreshold_ = pixels; }

protected:
    [[nodiscard]] Engine& engine() const { return engine_; }

private:
    struct Pointer {
        Vec2 position;
        Vec2 pressPosition;
        bool known = false;
        bool down = false;
        bool dragging = false;
        Hit hit;
        Ref<GameObject> hitRef;
        Ref<GameObject> entered;  // object holding the enter handler the pointer is in
        Ref<GameObject> press;    // down handler (or click handler) of the press
        Ref<GameObject> click;    // click handler under the press
        Ref<GameObject> drag;     // drag handler under the press
    };
    void Update(Pointer& pointer, int id, Vec2 position);
    void UpdateHover(Pointer& pointer, int id, GameObject* under);
    [[nodiscard]] PointerEventData EventData(const Pointer& pointer, int id, Vec2 delta) const;

    Engine& engine_;
    std::vector<PointerRaycaster*> raycasters_;
    std::map<int, Pointer> pointers_;
    float dragThreshold_ = 10.0f;
};

} // namespace atl::engine
