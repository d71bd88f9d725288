#pragma once

#include "engine/core/Math.hpp"

namespace atl::engine {

class GameObject;

/// One pointer as the handlers see it. Positions are screen pixels (origin
/// bottom-left, y up); world positions are the hit's, when a world collider
/// was hit. Valid during the call only; do not store.
struct PointerEventData {
    /// The finger (0 is also the mouse's left button; -1 the mouse without a touch).
    int pointerId = 0;
    Vec2 position;
    /// Where this pointer went down.
    Vec2 pressPosition;
    /// Movement since the last event of this pointer, in pixels.
    Vec2 delta;
    /// World point under the pointer when the hit came from a world raycaster.
    Vec2 worldPosition;
    /// Mouse button (1 left, 2 middle, 3 right); 1 for fingers.
    int button = 1;
    /// True once the pointer moved past the drag threshold since it went down.
    bool dragging = false;
    /// Wheel steps for OnScroll (positive: away from the player).
    float scrollDelta = 0;
    /// The object that received OnPointerDown (it keeps the pointer until release).
    GameObject* pointerPress = nullptr;
    /// The object under the pointer now.
    GameObject* pointerCurrentRaycast = nullptr;
};

// Components implement the handlers they care about; the pointer router finds
// them on the object that was hit (or its nearest parent that has one).
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    /// Always sent to the object that got the press, wherever the pointer is.
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    /// Released over the same object that got the press (dragging or not).
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& data) = 0;
};
/// The pointer came over the object (or one below it) / left it. A finger
/// enters where it goes down and leaves when it lifts; the mouse hovers.
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& data) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& data) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(const PointerEventData& data) = 0;
};

/// A source of pointer hits the router asks, front to back by `Priority`
/// (higher first): the user interface before the world. The first raycaster
/// that hits something takes the pointer; a UI hit never reaches the world.
class PointerRaycaster {
public:
    virtual ~PointerRaycaster() = default;
    /// Priorities from this one up are the user interface: a pointer over
    /// their hits is "over the user interface".
    static constexpr int kUserInterfacePriority = 100;
    /// The user interface answers 100, world colliders 0.
    [[nodiscard]] virtual int Priority() const = 0;
    /// The front-most object under the screen point, or null. Fills
    /// `worldPosition` for world hits.
    [[nodiscard]] virtual GameObject* Raycast(Vec2 screenPosition, Vec2* worldPosition) = 0;
};

} // namespace atl::engine
