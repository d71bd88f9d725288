/*
 * Keeps the island's tile objects in step with the map's records and derives the sea, the surf and
 * the navigation mesh from them. Changes to tiles touch the objects at once but only mark the
 * shore, and in some cases the mesh, as dirty; Update later does that work, shore before mesh. The
 * tile list holds references that turn null when a tile is gone, so its readers either prune it
 * first or check each entry.
 */
#include "game/world/MapBuilder.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"
#include "engine/core/Time.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "records/tables/TileType.hpp"
#include "game/world/TileBuilder.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <utility>

namespace atl::game {

using engine::GameObject;
using engine::Ref;

// Erases from the list, so it must not run while a caller iterates over it. A tile whose
// destruction is only requested can still resolve and stays listed, which is why other methods
// test destroyRequested as well.
void MapBuilder::Prune() {
    std::erase_if(tileBuilders_, [](const Ref<TileBuilder>& r) { return r.Get() == nullptr; });
}

// The tile shares the record instead of copying it; SyncTile(tileData) later finds the tile by
// that same pointer. No view is built here, so the caller has to do it.
TileBuilder* MapBuilder::CreateTile(const std::shared_ptr<TileData>& record) {
    GameObject* root = MapRoot.Get() ? MapRoot.Get() : &gameObject();
    GameObject* object = GameObject::Create("Tile", &root->transform());
    auto* tile = object->AddComponent<TileBuilder>();
    tile->SelfTileData = record;
    tileBuilders_.emplace_back(tile);
    return tile;
}

void MapBuilder::SyncTile() {
    // Every world object (animals, egg, robot, trash, bars) is a child of this
    // object, so a rebuild clears them with the tiles.
    auto& children = transform();
    // Counting upwards relies on Destroy leaving the child list unchanged during the loop; with
    // DestroyImmediate the indices would shift and children would be skipped.
    for (std::size_t i = 0; i < children.childCount(); ++i) engine::Destroy(&children.GetChild(i).gameObject());
    // Tiles under a MapRoot outside this object would otherwise stay beside
    // the new ones.
    for (auto& ref : tileBuilders_) {
        if (TileBuilder* tile = ref.Get()) engine::Destroy(&tile->gameObject());
    }
    tileBuilders_.clear();
    if (CurrentMapData) {
        const auto& records = CurrentMapData->TileDatas;
        for (std::size_t i = 0; i < records.size(); ++i) {
            // The second argument grows with the record's place in the list: 0 for the first, 0.5
            // for the sixth.
            CreateTile(records[i])->BuildTileView(true, 0.1f * static_cast<float>(i));
        }
    }
    // Only flags are set, so several changes before the next Update cost one rebuild.
    NavMeshDirty = true;
    shoreDirty_ = true;
}

// The map data is shared with the caller, and DestropyTile later removes records from that same
// object. Null is accepted and leaves the island without tiles.
void MapBuilder::SetMapData(std::shared_ptr<MapData> data) {
    CurrentMapData = std::move(data);
    SyncTile();
}

// Matches by pointer, not by id or coordinate: an equal copy of a record would get a second tile.
// A record without a tile gets one, but is not added to CurrentMapData here, so a later full
// rebuild recreates it only if the map's list holds it.
void MapBuilder::SyncTile(const std::shared_ptr<TileData>& tileData) {
    if (!tileData) return;
    // Needed before the loop, which dereferences each entry without a null check.
    Prune();
    bool found = false;
    for (auto& ref : tileBuilders_) {
        TileBuilder* tile = ref.Get();
        if (tile->SelfTileData.get() != tileData.get()) continue;
        tile->UpdateBuildGroundView(true, 0);
        found = true;
    }
    if (!found) CreateTile(tileData)->UpdateBuildGroundView(true, 0);
    NavMeshDirty = true;
    shoreDirty_ = true;
}

bool MapBuilder::IsTileExist() const {
    return std::any_of(tileBuilders_.begin(), tileBuilders_.end(), [](const Ref<TileBuilder>& r) {
        const TileBuilder* t = r.Get();
        return t && !t->gameObject().destroyRequested();
    });
}

// Several tiles may share a cell; they come back in list order, which is the order of their
// creation.
std::vector<TileBuilder*> MapBuilder::GetTileBuilders(Vec2Int coordinate) const {
    std::vector<TileBuilder*> found;
    for (const auto& ref : tileBuilders_) {
        TileBuilder* tile = ref.Get();
        if (tile && tile->SelfTileData && tile->SelfTileData->Coordinate() == coordinate) found.push_back(tile);
    }
    return found;
}

TileBuilder* MapBuilder::GetTileBuilder(Vec2Int coordinate) const {
    for (const auto& ref : tileBuilders_) {
        TileBuilder* tile = ref.Get();
        if (tile && tile->SelfTileData && tile->SelfTileData->Coordinate() == coordinate) return tile;
    }
    return nullptr;
}

bool MapBuilder::IsLandCell(Vec2Int coordinate) const {
    // A tile on the cell decides (it hides the home ground).
    for (const auto& ref : tileBuilders_) {
        const TileBuilder* tile = ref.Get();
        if (!tile || !tile->SelfTileData || tile->gameObject().destroyRequested() ||
            tile->SelfTileData->Coordinate() != coordinate)
            continue;
        // The first live tile on the cell settles the answer, even when it is no: an Ocean tile on
        // the home cell makes that cell water, and so does a tile that has no ground view.
        return tile->SelfTileData->tileid != static_cast<std::int32_t>(TileType::Ocean) && tile->GroundView.Get();
    }
    return HomeCell && *HomeCell == coordinate;
}

// Returns the list itself, so creating or removing tiles while iterating over it invalidates the
// iteration.
const std::vector<Ref<TileBuilder>>& MapBuilder::GetTileBuilders() {
    Prune();
    return tileBuilders_;
}

void MapBuilder::DestropyTile(TileBuilder* tileBuilder) {
    if (!tileBuilder) return;
    // Dropped from the list at once, so lookups no longer find the tile while its object awaits
    // destruction. The record goes too, or the next full rebuild would bring the tile back.
    std::erase_if(tileBuilders_, [tileBuilder](const Ref<TileBuilder>& r) { return r.Get() == tileBuilder; });
    if (CurrentMapData && tileBuilder->SelfTileData) {
        auto& records = CurrentMapData->TileDatas;
        std::erase(records, tileBuilder->SelfTileData);
    }
    engine::Destroy(&tileBuilder->gameObject());
    // The mesh follows at the next periodic rebuild; the surf at once.
    shoreDirty_ = true;
}

// Walks the hierarchy under MapRoot instead of the tile list, so it also reaches tiles this
// builder did not create. Map 7 names the object "Map_007", no map "Map_000"; without a MapRoot
// nothing is renamed.
void MapBuilder::NormalizeAll() {
    GameObject* root = MapRoot.Get();
    if (!root) return;
    std::vector<TileBuilder*> tiles;
    root->GetComponentsInChildren(tiles, true);
    for (TileBuilder* tile : tiles) tile->BuildTileView(false, 0);
    char buf[32];
    std::snprintf(buf, sizeof buf, "Map_%03d", CurrentMapData ? CurrentMapData->MapID : 0);
    gameObject().SetName(buf);
}

void MapBuilder::DestroyMap() {
    GameObject* root = MapRoot.Get();
    if (!root) {
        engine::Log::Error("MapRoot is not assigned");
        return;
    }
    // The loop ends only because DestroyImmediate shrinks the child count on each pass; a deferred
    // Destroy would keep it running forever. Everything under MapRoot goes, not just tiles.
    while (root->transform().childCount() > 0) {
        engine::DestroyImmediate(&root->transform().GetChild(root->transform().childCount() - 1).gameObject());
    }
    CurrentMapData = nullptr;
    tileBuilders_.clear();
    shoreDirty_ = true;
}

TileBuilder* MapBuilder::GetEnterTile() {
    engine::Log::Error("Map :" + std::to_string(CurrentMapData ? CurrentMapData->MapID : 0) + "Enter tile missing!!");
    return nullptr;
}

void MapBuilder::Update() {
    // The shore first: it shows or hides the home cell's ground, which the
    // mesh built next must see as it is.
    if (shoreDirty_) {
        // May set NavMeshDirty itself when the home ground is switched, and the check below then
        // rebuilds the mesh in this same call.
        RebuildShore();
        shoreDirty_ = false;
    }
    // The timer rebuilds the mesh even when nobody raised the flag, which is how it catches up
    // after DestropyTile.
    if (NavMeshDirty || NavMeshUpdateTimer > 2.0f) {
        if (auto* surface = SelfNavMesh.Get()) {
            surface->BuildNavMesh();
            ++navMeshBuilds_;
        }
        NavMeshDirty = false;
        NavMeshUpdateTimer = 0;
    } else {
        NavMeshUpdateTimer += engine::Time::deltaTime();
    }
}

void MapBuilder::RebuildShore() {
    Prune();
    if (GameObject* home = HomeGround.Get(); home && HomeCell) {
        const bool covered = std::any_of(tileBuilders_.begin(), tileBuilders_.end(), [this](const Ref<TileBuilder>& r) {
            const TileBuilder* t = r.Get();
            return t && t->SelfTileData && !t->gameObject().destroyRequested() && t->SelfTileData->Coordinate() == *HomeCell;
        });
        // True when the ground is shown under a tile or hidden without one. Acting only on a
        // mismatch avoids a mesh build each time the shore is redrawn.
        if (home->activeSelf() == covered) {
            home->SetActive(!covered);
            NavMeshDirty = true;
        }
    }
    GameObject* shore = ShoreRoot.Get();
    if (!shore) return;
    while (shore->transform().childCount() > 0) {
        engine::DestroyImmediate(&shore->transform().GetChild(shore->transform().childCount() - 1).gameObject());
    }
    Prune();
    // A set, so tiles sharing a cell yield a single set of surf pieces.
    std::set<std::pair<int, int>> cells;
    for (auto& ref : tileBuilders_) {
        if (auto* t = ref.Get(); t && t->SelfTileData && !t->gameObject().destroyRequested())
            cells.emplace(t->SelfTileData->coorx, t->SelfTileData->coory);
    }
    if (HomeCell) cells.emplace(HomeCell->x, HomeCell->y);
    // Gives null when the picture cannot be loaded, so that piece is left out. Surf uses the
    // default order -6 and the sea passes -10, which keeps the surf above the water.
    auto piece = [&](const char* picture, engine::Vec3 at, engine::Vec2 pivot,
                     int order = -6) -> engine::SpriteRenderer* {
        auto texture = engine::Resources::Load<engine::Texture>(picture);
        if (!texture) return nullptr;
        GameObject* object = GameObject::Create(picture, &shore->transform());
        object->transform().SetPosition(at);
        auto* sprite = object->AddComponent<engine::SpriteRenderer>(texture);
        sprite->SetPivot(pivot);
        sprite->SetSortingOrder(order);
        sprite->SetStatic(true);
        return sprite;
    };
    const float half = TileBuilder::Tile_x / 2;
    if (!cells.empty()) {
        // The sea: its repeating picture over the island's box and a margin
        // wider than a view, so a camera looking at the island sees water to
        // its edges (past them the camera's own sea colour goes on).
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (const auto& [x, y] : cells) {
            const engine::Vec3 p = TileBuilder::GetTilePosition(x, y);
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        // Drawn at twice its natural size: a quarter of the objects for the
        // same sea (every object costs the frame loop a little).
        constexpr float kPitch = 5.12f;
        constexpr float kMargin = 14.0f;
        // Snapping to multiples of the pitch keeps the pattern fixed in the world as the island
        // grows. With minX and maxX both 0, -14 / 5.12 floors to -3, so columns start at -15.36
        // and the sixth, at 10.24, reaches 15.36, past the margin of 14.
        const float x0 = std::floor((minX - kMargin) / kPitch) * kPitch;
        const float y0 = std::floor((minY - kMargin) / kPitch) * kPitch;
        for (float wx = x0; wx < maxX + kMargin; wx += kPitch) {
            for (float wy = y0; wy < maxY + kMargin; wy += kPitch) {
                if (auto* sea = piece("Island/Water", {wx, wy, 1000}, {0, 0}, -10)) sea->SetSize(engine::Vec2{kPitch, kPitch});
            }
        }
    }
    // Each pivot is the edge of the picture that touches the cell, so the surf extends outwards
    // from the border.
    for (const auto& [x, y] : cells) {
        const engine::Vec3 p = TileBuilder::GetTilePosition(x, y);
        // The cell below in the same column.
        if (!cells.contains({x, y - 1})) piece("Island/ShoreBottom", {p.x, p.y - TileBuilder::Tile_y, p.z + 0.01f}, {0.5f, 1});
        // A side touches two cells of the neighbouring column; surf shows
        // where neither is there.
        const int upper = (x % 2 != 0) ? y + 1 : y;
        // Odd columns sit half a cell off from even ones: cell (3, 5) touches rows 6 and 5 beside
        // it, cell (2, 5) rows 5 and 4. Testing the remainder against 0 also covers negative odd
        // columns, where it is -1.
        const int lower = upper - 1;
        if (!cells.contains({x - 1, upper}) && !cells.contains({x - 1, lower}))
            piece("Island/ShoreLeft", {p.x - half, p.y, p.z}, {1, 0.5f});
        if (!cells.contains({x + 1, upper}) && !cells.contains({x + 1, lower}))
            piece("Island/ShoreRight", {p.x + half, p.y, p.z}, {0, 0.5f});
    }
}

} // namespace atl::game
