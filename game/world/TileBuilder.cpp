/*
 * Turns a tile record into scene objects and converts between grid cells and world points. A full
 * build stops the running pop-ins, drops the old views and goes through BuildGroundView, which an
 * update also uses to fill gaps. The ground hangs under the tile object and the decorations under
 * the ground, so placing the tile moves them all. The record supplies prefab paths, position and
 * name; without one, nothing is built or moved.
 */
#include "game/world/TileBuilder.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Resources.hpp"
#include "engine/nav/NavShape.hpp"
#include "game/common/GameContext.hpp"
#include "game/world/WorldPorts.hpp"

#include <cstdio>

namespace atl::game {

using engine::GameObject;
using engine::Vec3;

Vec3 TileBuilder::GetTilePosition(std::int32_t x, std::int32_t y) {
    const float wx = Tile_x * static_cast<float>(x);
    float wy = 2 * Tile_y * static_cast<float>(y);
    // Cell (1, 2) gives x 3.625 and y 5.44 + 1.36 = 6.8.
    if (x % 2 != 0) wy += Tile_y; // 1 or -1: odd columns, also left of 0
    return {wx, wy, wy};
}

Vec2Int TileBuilder::PointToCoordinate(float x, float y) {
    // Truncation toward zero, as the grid has always done it: points just
    // left of column 0 or below row 0 still count as column or row 0.
    const auto column = static_cast<std::int32_t>((x + Tile_x / 2) / Tile_x);
    // The row offset depends on the column's parity, so the column must come first. Point (3.625,
    // 6.8) gives column 1 (1.5 truncated), then row 6.8 / 2.72 = 2.5, truncated to 2.
    std::int32_t row = 0;
    if (column % 2 != 0) {
        row = static_cast<std::int32_t>(y / (2 * Tile_y));
    } else {
        row = static_cast<std::int32_t>((y + Tile_y) / (2 * Tile_y));
    }
    return {column, row};
}

std::string TileBuilder::GroundPath(std::int32_t tileid, std::int32_t viewindex) {
    char buf[64];
    // Kind 3 with view 12 ends in "Tile0312"; wider numbers are not cut, and the buffer still
    // holds them.
    std::snprintf(buf, sizeof buf, "TilePrefabs/Tile%02d%02d", tileid, viewindex);
    return buf;
}

std::string TileBuilder::DecorationPath(std::int32_t tileid, std::int32_t id) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "TileObjectPrefab/TileObject%02d%02d", tileid, id);
    return buf;
}

void TileBuilder::BuildTileView(bool animation, float delay) {
    // Pop-ins run as coroutines of this tile, so they stop before the views they animate are
    // destroyed.
    StopAllCoroutines();
    DestroyGroundView();
    DestroyObjectViews();
    BuildGroundView(animation, delay);
    NormalizePosition();
    NormalizeName();
}

void TileBuilder::UpdateBuildGroundView(bool animation, float delay) {
    // Pop-ins already running carry on here, since no coroutine is stopped.
    BuildGroundView(animation, delay);
    NormalizePosition();
    NormalizeName();
}

void TileBuilder::BuildGroundView(bool animation, float delay) {
    if (!SelfTileData) return;
    const TileData& tile = *SelfTileData;
    // A living ground is kept, which lets an update reach the decorations without loading it
    // again.
    if (!GroundView.Get()) {
        if (auto ground = engine::Resources::Load<engine::Template>(GroundPath(tile.tileid, tile.viewindex))) {
            if (GameObject* view = engine::Instantiate(ground, &transform())) {
                GroundView = engine::Ref<GameObject>(view);
                TakeWalkableShape(*view);
                if (animation) PopIn(*view, delay + 0.1f);
            }
        }
    }
    GameObject* ground = GroundView.Get();
    if (!ground || !tile.TileObjects) return;
    const auto& decorations = *tile.TileObjects;
    // Dead references (a decoration destroyed from outside) are not counted.
    std::erase_if(ObjectViews, [](const engine::Ref<GameObject>& r) { return r.Get() == nullptr; });
    for (std::size_t k = 0; k < decorations.size(); ++k) {
        // Views are matched to records by count: with two live views, indexes 0 and 1 are skipped
        // and building starts at 2.
        if (ObjectViews.size() >= k + 1) continue;
        auto prefab = engine::Resources::Load<engine::Template>(DecorationPath(tile.tileid, decorations[k].ID));
        if (!prefab) continue; // left out without a placeholder
        GameObject* view = engine::Instantiate(prefab, &ground->transform());
        if (!view) continue;
        // Record positions are in half tiles, shrunk to 0.7 to stay nearer the centre: (1, 1)
        // becomes about (1.27, 0.95).
        const float x = decorations[k].Position.x * Tile_x * 0.5f * 0.7f;
        const float y = decorations[k].Position.y * Tile_y * 0.7f;
        view->transform().SetLocalPosition({x, y, y});
        ObjectViews.emplace_back(view);
        // Decorations follow the ground one by one: it starts at delay + 0.1, they at delay + 0.4,
        // 0.6 and so on.
        if (animation) PopIn(*view, static_cast<float>(k + 2) * 0.2f + delay);
    }
}

void TileBuilder::TakeWalkableShape(GameObject& view) {
    // The ground is hidden while it pops in; the land under it is walkable
    // all the same, so its shape moves onto the tile object.
    auto* shape = view.GetComponent<engine::NavShape>();
    if (!shape) return;
    // An existing shape on the tile is reused, so the tile does not gather a second one.
    auto* own = gameObject().GetComponent<engine::NavShape>();
    if (!own) own = gameObject().AddComponent<engine::NavShape>();
    own->SetPoints(shape->points());
    own->SetArea(shape->area());
    engine::DestroyImmediate(shape);
}

void TileBuilder::PopIn(GameObject& view, float delay) {
    WorldEffectsPort* effects = CurrentPort<WorldEffectsPort>();
    // Without the effects port or on an inactive tile no motion starts, and the view stays as
    // instantiated.
    if (!effects || !gameObject().activeInHierarchy()) return;
    StartCoroutine(effects->BoomIn(view, delay));
}

void TileBuilder::DestroyView() {
    DestroyGroundView();
    DestroyObjectViews();
}

void TileBuilder::DestroyGroundView() {
    if (GameObject* view = GroundView.Get()) engine::Destroy(view);
    // No ground, no land to walk.
    if (auto* own = gameObject().GetComponent<engine::NavShape>()) engine::DestroyImmediate(own);
    // BuildGroundView makes a ground only when this reference is empty, so clearing it lets a
    // rebuild proceed whenever Destroy takes effect.
    GroundView = {};
}

void TileBuilder::DestroyObjectViews() {
    for (auto& ref : ObjectViews) {
        if (GameObject* view = ref.Get()) engine::Destroy(view);
    }
    ObjectViews.clear();
}

void TileBuilder::NormalizePosition() { transform().SetPosition(GetNormalizePosition()); }

void TileBuilder::NormalizeName() {
    if (!SelfTileData) return;
    char buf[48];
    std::snprintf(buf, sizeof buf, "Tile_%03d%03d", SelfTileData->coorx, SelfTileData->coory);
    gameObject().SetName(buf);
}

Vec3 TileBuilder::GetNormalizePosition() const {
    // With no record the current position is returned, so NormalizePosition leaves the tile where
    // it is.
    if (!SelfTileData) return transform().position();
    return GetTilePosition(SelfTileData->coorx, SelfTileData->coory);
}

} // namespace atl::game
