#pragma once

#include "engine/core/Math.hpp"
#include "engine/input/PointerRouter.hpp"

namespace atl::engine {

class Engine;
class GameObject;

/// Hits on the user interface: the topmost raycast-target graphic under the
/// point, in the order the canvases are drawn. Priority 100.
class GraphicRaycaster final : public PointerRaycaster {
public:
    explicit GraphicRaycaster(Engine& engine) : engine_(engine) {}
    [[nodiscard]] int Priority() const override { return kUserInterfacePriority; }
    [[nodiscard]] GameObject* Raycast(Vec2 screenPosition, Vec2* worldPosition) override;

private:
    Engine& engine_;
};

/// The pointer router with the user interface plugged in: widgets (buttons,
/// scroll views) get their pointers through the handler interfaces, and
/// world raycasters added to it come after the interface. Main loop only.
class EventSystem final : public PointerRouter {
public:
    explicit EventSystem(Engine& engine);
    ~EventSystem() override;

    /// The object of the topmost raycast-target graphic under the point
    /// (screen pixels), or null.
    [[nodiscard]] GameObject* Raycast(Vec2 screenPosition) const;

    /// Whether the mouse (finger 0) is over a user-interface element.
    [[nodiscard]] static bool IsPointerOverGameObject();
    /// Whether the finger is over a user-interface element.
    [[nodiscard]] static bool IsPointerOverGameObject(int fingerId);

    /// The event system of the current engine, or null.
    [[nodiscard]] static EventSystem* current();

private:
    mutable GraphicRaycaster graphics_;
};

} // namespace atl::engine
