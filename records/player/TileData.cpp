/*
 * Builds a tile's decoration list from its flat slots, merges tile records and creates random new
 * tiles. The list is what Overwrite passes on and what Create fills; neither touches the flat
 * slots.
 */
#include "records/player/TileData.hpp"

#include "engine/core/Random.hpp"
#include "records/tables/GlobalDefine.hpp"

namespace atl::game {

void TileData::OnAfterRead() {
    if (!TileObjects) TileObjects = std::make_shared<ObjectList>();
    const std::int32_t ids[] = {tileobj1id, tileobj2id, tileobj3id, tileobj4id, tileobj5id};
    const float xs[] = {tileobj1posx, tileobj2posx, tileobj3posx, tileobj4posx, tileobj5posx};
    const float ys[] = {tileobj1posy, tileobj2posy, tileobj3posy, tileobj4posy, tileobj5posy};
    for (int slot = 0; slot < 5; ++slot) {
        // Empty slots are skipped, so a list index is not a slot number: with ids 7, 0, 3, 0, 0,
        // slot 3 becomes the second entry added.
        if (ids[slot] > 0) TileObjects->push_back({ids[slot], {xs[slot], ys[slot]}});
    }
}

std::chrono::sys_seconds TileData::ProduceFoodTime() const { return GlobalDefine::ConvertToDatetime(startfoodtime); }

void TileData::Overwrite(const TileData& data) {
    if (&data == this) return;
    id = data.id;
    tileid = data.tileid;
    coorx = data.coorx;
    coory = data.coory;
    level = data.level;
    viewindex = data.viewindex;
    startfoodtime = data.startfoodtime;
    waitfoodtime = data.waitfoodtime;
    isgeneratingfood = data.isgeneratingfood;
    // Both tiles then share one list, so a decoration added through either appears in both.
    TileObjects = data.TileObjects ? data.TileObjects : std::make_shared<ObjectList>();
}

std::shared_ptr<TileData> TileData::Create(const TileTableData& tileTableData, Vec2Int coordinate) {
    auto tile = std::make_shared<TileData>();
    tile->tileid = tileTableData.id;
    tile->SetCoordinate(coordinate);
    // The upper bound is exclusive, so the + 1 lets maxview itself be drawn; the decoration ID
    // below does the same with maxdeco.
    tile->viewindex = engine::Random::Range(0, tileTableData.maxview + 1);
    const int count = engine::Random::Range(0, 5);
    for (int i = 0; i < count; ++i) {
        TileObjectData object;
        object.ID = engine::Random::Range(1, tileTableData.maxdeco + 1);
        object.Position = {engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f)};
        tile->TileObjects->push_back(object);
    }
    return tile;
}

} // namespace atl::game
