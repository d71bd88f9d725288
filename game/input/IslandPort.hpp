#pragma once

#include "engine/core/Math.hpp"
#include "records/tables/Vec2Int.hpp"

namespace atl::engine {
class Component;
}

namespace atl::game {

/// What the island's click receiver asks of the map, the screens and the
/// player: the tile objects by coordinate, the interaction mode, the map info
/// panel, the tile move and the nest. A tile is its tile object (a
/// component of the island). The game's side (InputToIsland.cpp in
/// game/wiring) sits on the scene controller, the screen manager and the
/// player controller; tests give their own.
class IslandPort {
public:
    virtual ~IslandPort() = default;

    /// The coordinate of the cell under a world point.
    [[nodiscard]] virtual Vec2Int PointToCoordinate(engine::Vec2 world) const = 0;
    /// The tile object at a coordinate, or null.
    [[nodiscard]] virtual engine::Component* GetTileBuilder(Vec2Int coordinate) const = 0;
    /// The coordinate the tile's record holds.
    [[nodiscard]] virtual Vec2Int TileCoordinate(engine::Component& tile) const = 0;
    /// Tells the player's records and the server that the tile goes to
    /// `coordinate`, puts the tile object there, marks the navigation mesh
    /// dirty and shows the placement marker there.
    virtual void MoveTile(engine::Component& tile, Vec2Int coordinate) = 0;
    /// The tile's tap animation.
    virtual void OnClickAnimation(engine::Component& tile) = 0;
    /// The empty nest was tapped (the egg shop opens when there is no egg).
    virtual void OnClickNest() = 0;

    /// True while a tile is being moved; false in the normal mode.
    [[nodiscard]] virtual bool IsTileMoveMode() const = 0;
    /// Back to the normal mode.
    virtual void SwitchToNormalMode() = 0;

    [[nodiscard]] virtual bool MapInfoIsShow() const = 0;
    /// The tile the panel is open for, or null (also when open for an animal).
    [[nodiscard]] virtual engine::Component* MapInfoTargetTile() const = 0;
    virtual void MapInfoShow(engine::Component& tile) = 0;
    virtual void MapInfoClose() = 0;
};

} // namespace atl::game
