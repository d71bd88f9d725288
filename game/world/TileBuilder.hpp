#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "records/player/TileData.hpp"
#include "records/tables/Vec2Int.hpp"

#include <memory>
#include <vector>

namespace atl::engine {
class GameObject;
}

namespace atl::game {

/// One tile of the island: its ground picture and decorations, and the grid
/// geometry of the staggered columns (tile coordinate ↔ world position).
class TileBuilder final : public engine::Component {
public:
    /// Column pitch and tile width, world units.
    static constexpr float Tile_x = 3.625f;
    /// Half of the row pitch; odd columns are raised by it.
    static constexpr float Tile_y = 1.36f;

    /// The tile's record: the very object held in the map record.
    std::shared_ptr<TileData> SelfTileData;
    engine::Ref<engine::GameObject> GroundView;
    std::vector<engine::Ref<engine::GameObject>> ObjectViews;

    /// World position of a coordinate; z equals y so that lower tiles are drawn in front.
    [[nodiscard]] static engine::Vec3 GetTilePosition(std::int32_t x, std::int32_t y);
    [[nodiscard]] static engine::Vec3 GetTilePosition(Vec2Int coordinate) {
        return GetTilePosition(coordinate.x, coordinate.y);
    }
    /// The coordinate of the grid cell holding a world point.
    [[nodiscard]] static Vec2Int PointToCoordinate(float x, float y);
    [[nodiscard]] static float GetTileX() { return Tile_x; }
    [[nodiscard]] static float GetTileY() { return Tile_y; }

    /// Stops the tile's sequences, destroys its views and builds them again.
    void BuildTileView(bool animation, float delay);
    /// Adds what is missing of the views, destroying nothing.
    void UpdateBuildGroundView(bool animation, float delay);
    void DestroyView();
    void DestroyGroundView();
    void DestroyObjectViews();
    void NormalizePosition();
    void NormalizeName();
    [[nodiscard]] engine::Vec3 GetNormalizePosition() const;
    /// Called when the tile is tapped in normal mode; nothing happens yet.
    void OnClickAnimation() {}

    /// "TilePrefabs/Tile{kind:00}{view:00}".
    [[nodiscard]] static std::string GroundPath(std::int32_t tileid, std::int32_t viewindex);
    /// "TileObjectPrefab/TileObject{kind:00}{id:00}".
    [[nodiscard]] static std::string DecorationPath(std::int32_t tileid, std::int32_t id);

private:
    void BuildGroundView(bool animation, float delay);
    void PopIn(engine::GameObject& view, float delay);
    void TakeWalkableShape(engine::GameObject& view);
};

} // namespace atl::game
