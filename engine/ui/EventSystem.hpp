#pragma once

#include "engine/core/EngineSystem.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

#include <map>
#include <vector>

namespace atl::engine {

class Engine;
class Button;
class GameObject;
class Graphic;

enum class PointerPhase { Began, Moved, Ended, Canceled };

/// Routes pointers to the user interface and answers whether a pointer is
/// over it. Each frame (after the input system) it reads the touches and the
/// mouse; a press on a button followed by the release of the same pointer
/// over that button clicks it. Main loop only.
class EventSystem final : public EngineSystem {
public:
    explicit EventSystem(Engine& engine);

    void BeginFrame() override;

    /// Feeds one pointer change (what BeginFrame does for every touch).
    /// `fingerId` −1 is the mouse, which is also finger 0.
    void ProcessPointer(int fingerId, Vec2 screenPosition, PointerPhase phase);
    /// Where the mouse is, buttons up or down (hover).
    void SetMousePosition(Vec2 screenPosition);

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
    struct Pointer {
        Vec2 position;
        bool down = false;
        Ref<Button> pressed;
    };
    [[nodiscard]] bool OverUi(int fingerId) const;
    [[nodiscard]] static Button* ButtonOf(GameObject* hit);

    Engine& engine_;
    std::map<int, Pointer> pointers_;
    Vec2 mouse_{-1, -1};
    bool mouseKnown_ = false;
    Ref<Button> hovered_;
};

} // namespace atl::engine
