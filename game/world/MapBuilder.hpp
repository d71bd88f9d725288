#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "records/player/MapData.hpp"
#include "records/tables/Vec2Int.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace atl::engine {
class GameObject;
class NavMeshSurface;
} // namespace atl::engine

namespace atl::game {

class TileBuilder;

/// Turns the player's map record into tile objects, adds, refreshes and
/// removes single tiles, and keeps the navigation mesh that animals and the
/// robot walk in step with the tiles. Its object sits at the world origin,
/// so local and world positions of its children coincide.
class MapBuilder final : public engine::Component {
public:
    /// Parent of the tile objects: this builder's own object or one outside it.
    engine::Ref<engine::GameObject> MapRoot;
    std::shared_ptr<MapData> CurrentMapData;
    /// Settable in the scene; no operation reads it.
    engine::Ref<TileBuilder> MapStartPoint;
    engine::Ref<engine::NavMeshSurface> SelfNavMesh;
    bool NavMeshDirty = true;
    float NavMeshUpdateTimer = 0;
    /// Where the surf along the island's edge is drawn (outside this object);
    /// none: no surf.
    engine::Ref<engine::GameObject> ShoreRoot;
    /// A cell that has ground of its own without a tile (the nest's, which
    /// no tile may take): the surf goes round it with the tiles, and it
    /// counts as land. None: every cell's ground is a tile's.
    std::optional<Vec2Int> HomeCell;
    /// The home cell's own ground (outside this object), hidden while a
    /// tile lies on that cell so that the two never overlap. None: no picture.
    engine::Ref<engine::GameObject> HomeGround;

    /// Rebuilds every tile from CurrentMapData, clearing this object's children first.
    void SyncTile();
    void SetMapData(std::shared_ptr<MapData> data);
    /// Refreshes the tile object of this very record, or adds one.
    void SyncTile(const std::shared_ptr<TileData>& tileData);
    void SetNavMeshDirty() { NavMeshDirty = true; }
    [[nodiscard]] bool IsTileExist() const;
    [[nodiscard]] TileBuilder* GetTileBuilder(Vec2Int coordinate) const;
    /// Whether a land animal may stand in this cell: a tile of a land kind
    /// lies there, or it is the home cell.
    [[nodiscard]] bool IsLandCell(Vec2Int coordinate) const;
    [[nodiscard]] std::vector<TileBuilder*> GetTileBuilders(Vec2Int coordinate) const;
    /// The tile objects in creation order (destroyed ones are dropped when seen).
    [[nodiscard]] const std::vector<engine::Ref<TileBuilder>>& GetTileBuilders();
    /// Removes the tile object and its record.
    void DestropyTile(TileBuilder* tileBuilder);
    void NormalizeAll();
    void DestroyMap();
    /// Logs that the map has no enter tile and returns none.
    TileBuilder* GetEnterTile();
    [[nodiscard]] static std::int32_t CoordinateToTag(std::int32_t x, std::int32_t y) {
        return 1001000 + 1000 * x + y;
    }

    /// Rebuilds of the navigation mesh so far (tests and the dump).
    [[nodiscard]] std::uint64_t navMeshBuilds() const { return navMeshBuilds_; }

protected:
    void Update() override;

private:
    TileBuilder* CreateTile(const std::shared_ptr<TileData>& record);
    void RebuildShore();
    void Prune();

    std::vector<engine::Ref<TileBuilder>> tileBuilders_;
    std::uint64_t navMeshBuilds_ = 0;
    bool shoreDirty_ = true;
};

} // namespace atl::game
