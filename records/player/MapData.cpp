/*
 * Looks up tiles by cell, merges tile records into the map and proposes a cell for a new tile. The
 * lookups return the stored shared pointers, so changing a returned tile changes the map.
 */
#include "records/player/MapData.hpp"

#include "engine/core/Random.hpp"
#include "records/tables/GlobalDefine.hpp"

#include <algorithm>

namespace atl::game {

std::vector<std::shared_ptr<TileData>> MapData::GetTileData(Vec2Int coordinate) const {
    std::vector<std::shared_ptr<TileData>> found;
    for (const auto& tile : TileDatas) {
        const Vec2Int at = tile->Coordinate();
        const Vec2Int size = tile->TileSize();
        // The far edges are exclusive: a 1 by 1 tile at (3, 4) contains only (3, 4).
        if (coordinate.x >= at.x && coordinate.x < at.x + size.x && coordinate.y >= at.y &&
            coordinate.y < at.y + size.y) {
            found.push_back(tile);
        }
    }
    return found;
}

bool MapData::IsCoordinateInMap(Vec2Int coordinate) const {
    return coordinate.x >= 0 && coordinate.x < MapSize.x && coordinate.y >= 0 && coordinate.y < MapSize.y;
}

std::shared_ptr<TileData> MapData::GetRandomTile() const {
    if (TileDatas.empty()) return nullptr;
    return TileDatas[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(TileDatas.size())))];
}

void MapData::SetTileData(const std::shared_ptr<TileData>& data) {
    if (!data) return;
    bool matched = false;
    for (const auto& tile : TileDatas) {
        if (tile->id == data->id) {
            // Overwriting in place keeps the stored pointer, so holders of the tile see the new
            // values. The loop goes on because several tiles may share the id.
            tile->Overwrite(*data);
            matched = true;
        }
    }
    if (!matched) TileDatas.push_back(data);
}

Vec2Int MapData::GetEmptyCoordinate() const {
    constexpr Vec2Int home = GlobalDefine::DefaultTileCoordinate;
    auto occupied = [this](Vec2Int candidate) {
        return std::any_of(TileDatas.begin(), TileDatas.end(),
                           [candidate](const auto& tile) { return tile->Coordinate() == candidate; });
    };
    // Pass 1 offers only home, which is skipped; pass 2 tries the offsets (0, 1), (1, 0) and (1,
    // 1) in that order.
    for (std::int32_t i = 1; i < std::min(MapSize.x, MapSize.y); ++i) {
        for (std::int32_t j = 0; j < i; ++j) {
            for (std::int32_t k = 0; k < i; ++k) {
                // This cuts the far corner: (2, 2) is left out of pass 3 and first tried in pass
                // 4.
                if (j + k > i) continue;
                const Vec2Int candidate{home.x + j, home.y + k};
                if (candidate == home) continue;
                if (!occupied(candidate)) return candidate;
            }
        }
    }
    return home;
}

} // namespace atl::game
