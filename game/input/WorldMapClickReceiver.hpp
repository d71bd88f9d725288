#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/input/PointerHandlers.hpp"
#include "records/tables/Vec2Int.hpp"

#include <optional>

namespace atl::game {

class IslandPort;

/// Sits on a collider behind the whole island and turns presses on it into
/// the island's taps: the map info panel for the tapped tile (a tile is found
/// from the touch position; tiles take no presses), the egg shop from the
/// empty nest, and, while a tile is being moved, the tile following the
/// finger cell by cell with one move request per accepted cell.
///
/// The animals', bubbles' and trash's colliders lie in front of it and take
/// their own presses. Main loop only.
class WorldMapClickReceiver : public engine::Component,
                              public engine::IPointerDownHandler,
                              public engine::IPointerUpHandler {
public:
    /// Held this long on a tile, a press is no longer a plain tap.
    static constexpr float kLongPressSeconds = 0.5f;
    /// Pixels the finger may move before the press is no longer a tap.
    static constexpr float kMoveBound = 50;

    engine::Vec2 BeginTouchPosition;
    bool IsMouseDown = false;
    /// The press is no longer a plain tap (moved, held, second finger, or over the interface).
    bool TouchCanceled = false;
    /// The tile under the finger when the press started.
    engine::Ref<engine::Component> CurrentOpenTile;
    float LongPressSecend = 0;

    /// What it talks to; not owned, must outlive the receiver (or be cleared).
    void SetIsland(IslandPort* island) { island_ = island; }
    [[nodiscard]] IslandPort* island() const { return island_; }

    void OnTouchBegin();
    /// One frame of the press.
    void OnTouchDrag();
    void OnTouchEnd();
    /// The hold timer (what Update runs).
    void Tick(float deltaTime);

    /// The cell under a screen point, through the main camera; none without a camera.
    [[nodiscard]] std::optional<Vec2Int> CoordinateAt(engine::Vec2 screen) const;

    /// The running receiver, or null.
    [[nodiscard]] static WorldMapClickReceiver* Find();

    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;

protected:
    void Update() override;
    void OnDisable() override { pressed_ = false; }

private:
    IslandPort* island_ = nullptr;
    bool pressed_ = false;
    int pointer_ = 0; // the finger that made the press
};

} // namespace atl::game
