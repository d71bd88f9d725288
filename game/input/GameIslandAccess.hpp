#pragma once

#include "game/input/IslandAccess.hpp"

namespace atl::game {

/// The island's click receiver talking to the game: the scene controller's
/// map builder and tiles, the player controller's tile move, the screen
/// manager's mode and the map info panel. Every call finds the managers
/// afresh, and does nothing where they are missing. Main loop only.
class GameIslandAccess final : public IslandAccess {
public:
    [[nodiscard]] Vec2Int PointToCoordinate(engine::Vec2 world) const override;
    [[nodiscard]] engine::Component* GetTileBuilder(Vec2Int coordinate) const override;
    [[nodiscard]] Vec2Int TileCoordinate(engine::Component& tile) const override;
    void MoveTile(engine::Component& tile, Vec2Int coordinate) override;
    void OnClickAnimation(engine::Component& tile) override;
    void OnClickNest() override;
    [[nodiscard]] bool IsTileMoveMode() const override;
    void SwitchToNormalMode() override;
    [[nodiscard]] bool MapInfoIsShow() const override;
    [[nodiscard]] engine::Component* MapInfoTargetTile() const override;
    void MapInfoShow(engine::Component& tile) override;
    void MapInfoClose() override;

    /// The one the game uses.
    [[nodiscard]] static GameIslandAccess& Shared();
};

} // namespace atl::game
