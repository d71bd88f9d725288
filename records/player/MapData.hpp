#pragma once

#include "records/player/TileData.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "records/tables/Vec2Int.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace atl::game {

/// The player's map: its size and its tiles. Tiles are shared with the
/// world's tile objects and merged in place.
struct MapData {
    /// Map number, used in diagnostics.
    std::int32_t MapID = 0;
    Vec2Int MapSize = GlobalDefine::MapSize;
    std::vector<std::shared_ptr<TileData>> TileDatas;

    /// Every tile whose area contains `coordinate`.
    [[nodiscard]] std::vector<std::shared_ptr<TileData>> GetTileData(Vec2Int coordinate) const;
    [[nodiscard]] bool IsCoordinateInMap(Vec2Int coordinate) const;
    /// A tile drawn uniformly from the map; null when there is none.
    [[nodiscard]] std::shared_ptr<TileData> GetRandomTile() const;
    /// Merges `data` into every tile with its `id`; appends `data` itself when
    /// none has it. A null record changes nothing.
    void SetTileData(const std::shared_ptr<TileData>& data);
    /// The coordinate proposed for a newly bought tile: the first free cell of
    /// the growing rings towards larger x and y from the home coordinate,
    /// never the home coordinate unless nothing else is free.
    [[nodiscard]] Vec2Int GetEmptyCoordinate() const;
};

} // namespace atl::game
