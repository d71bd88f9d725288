#pragma once

#include "engine/json/Fields.hpp"
#include "records/player/TileObjectData.hpp"
#include "records/tables/TileTableData.hpp"
#include "records/tables/Vec2Int.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace atl::game {

/// One tile of the player's map. The world's tile object keeps a reference
/// to this record, so answers are merged into it with Overwrite.
struct TileData {
    using ObjectList = std::vector<TileObjectData>;

    /// The tile's unique ID, used in every tile call.
    std::string id;
    /// Tile kind: key of the tile table.
    std::int32_t tileid = 0;
    std::int32_t coorx = 0;
    std::int32_t coory = 0;
    std::int32_t level = 0;
    /// Ground-view variant, 0 … the kind's maxview.
    std::int32_t viewindex = 0;
    /// Start of the current food production (server seconds).
    std::int64_t startfoodtime = 0;
    /// Length of the production in seconds.
    float waitfoodtime = 0;
    bool isgeneratingfood = false;
    /// Decorations, appended to from the tileobj… slots after a read. Never
    /// null; Overwrite hands the same list object to the target.
    std::shared_ptr<ObjectList> TileObjects = std::make_shared<ObjectList>();
    std::int32_t tileobj1id = 0;
    float tileobj1posx = 0;
    float tileobj1posy = 0;
    std::int32_t tileobj2id = 0;
    float tileobj2posx = 0;
    float tileobj2posy = 0;
    std::int32_t tileobj3id = 0;
    float tileobj3posx = 0;
    float tileobj3posy = 0;
    std::int32_t tileobj4id = 0;
    float tileobj4posx = 0;
    float tileobj4posy = 0;
    std::int32_t tileobj5id = 0;
    float tileobj5posx = 0;
    float tileobj5posy = 0;

    void OnAfterRead();

    [[nodiscard]] Vec2Int Coordinate() const { return {coorx, coory}; }
    void SetCoordinate(Vec2Int coordinate) {
        coorx = coordinate.x;
        coory = coordinate.y;
    }
    /// Every tile covers one cell.
    [[nodiscard]] Vec2Int TileSize() const { return {1, 1}; }
    void SetTileSize(Vec2Int) {}
    [[nodiscard]] std::chrono::sys_seconds ProduceFoodTime() const;

    /// Copies the server fields and takes over the decoration list; the
    /// fifteen tileobj… fields are not copied.
    void Overwrite(const TileData& data);

    /// A new tile of kind `tileTableData.id` at `coordinate` with a random
    /// view and 0 to 4 random decorations.
    [[nodiscard]] static std::shared_ptr<TileData> Create(const TileTableData& tileTableData, Vec2Int coordinate);

    ATOLL_JSON_FIELDS(TileData, id, tileid, coorx, coory, level, viewindex, startfoodtime, waitfoodtime,
                      isgeneratingfood, tileobj1id, tileobj1posx, tileobj1posy, tileobj2id, tileobj2posx,
                      tileobj2posy, tileobj3id, tileobj3posx, tileobj3posy, tileobj4id, tileobj4posx, tileobj4posy,
                      tileobj5id, tileobj5posx, tileobj5posy)
};

} // namespace atl::game
