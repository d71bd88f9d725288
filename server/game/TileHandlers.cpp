// Tiles: buying, moving, levelling, planting, harvesting, removing.

#include "records/player/TileDataServerRespond.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "server/game/Handlers.hpp"

#include <utility>
#include <algorithm>

namespace atl::server::handlers {

using game::GlobalDefine;

namespace {

// Changes or lists one player's tiles through the call's `tx`. Work on an existing tile starts at
// LoadTile, which yields the player row, the tile and its kind together or nothing, while buying
// and moving also ask IsFreeCell about the target. Checks come before the tile write, and a change
// ends by passing the edited row to SaveAndAnswer. Growing is a state on the tile: SetTileProduce
// sets it, CollectFood requires and clears it.
bool IsFreeCell(CallContext& c, std::int32_t x, std::int32_t y) {
    // The same cells the client offers: a cell it may drag to is one we store.
    if (!GlobalDefine::IsInsideMap({x, y})) return false;
    // The default coordinate is refused even when it is inside the map and no tile stands there.
    if (x == GlobalDefine::DefaultTileCoordinate.x && y == GlobalDefine::DefaultTileCoordinate.y)
        return false;
    const auto tiles = c.tx.Tiles(c.uid);
    return std::none_of(tiles.begin(), tiles.end(),
                        [&](const auto& t) { return t.coorx == x && t.coory == y; });
}

/// The player and one of their tiles with its kind; none when any is missing.
struct TileCall {
    PlayerRow row;
    game::TileData tile;
    // Taken from the rule tables and not owned here.
    const game::TileTableData* kind = nullptr;
};

std::optional<TileCall> LoadTile(CallContext& c) {
    const auto id = c.args.Text("tileid");
    if (!id) return std::nullopt;
    auto row = LoadPlayer(c);
    if (!row) return std::nullopt;
    auto tile = c.tx.Tile(c.uid, *id);
    if (!tile) return std::nullopt;
    // The request's "tileid" picks one tile of this player; the stored tileid read here is instead
    // the key of its kind.
    auto kind = c.rules.tables.tiles.find(tile->tileid);
    if (kind == c.rules.tables.tiles.end()) return std::nullopt;
    return TileCall{std::move(*row), std::move(*tile), kind->second};
}

} // namespace

void BuyTile(CallContext& c) {
    const auto type = c.args.Int("tiletype");
    const auto x = c.args.Int("tilecoorx");
    const auto y = c.args.Int("tilecoory");
    if (!type || !x || !y) return Refuse(c);
    auto kind = c.rules.tables.tiles.find(*type);
    if (kind == c.rules.tables.tiles.end()) return Refuse(c);
    auto row = LoadPlayer(c);
    if (!row) return Refuse(c);
    RecountObjects(c, *row);
    // The lower of the two limits holds, so a quota above max_tile gives no further tiles.
    // Reaching the limit already refuses: with a limit of 20, a player holding 20 cannot buy.
    if (row->info.tilenumber >= std::min(row->info.tilequota, GlobalDefine::max_tile)) return Refuse(c);
    if (row->info.amber < kind->second->amberprice) return Refuse(c);
    if (!IsFreeCell(c, *x, *y)) return Refuse(c);

    game::TileData tile = NewTile(c, *kind->second, *x, *y);
    c.tx.PutTile(c.uid, tile);
    row->info.amber -= kind->second->amberprice;
    row->info.tilenumber += 1;
    SaveAndAnswer(c, *row, {.info = true, .tile = &tile});
}

void MoveTile(CallContext& c) {
    const auto x = c.args.Int("finalcoorx");
    const auto y = c.args.Int("finalcoory");
    if (!x || !y) return Refuse(c);
    auto call = LoadTile(c);
    // The moving tile is itself among those IsFreeCell looks at, so a move to the cell it already
    // occupies is refused.
    if (!call || !IsFreeCell(c, *x, *y)) return Refuse(c);
    call->tile.coorx = *x;
    call->tile.coory = *y;
    c.tx.PutTile(c.uid, call->tile);
    SaveAndAnswer(c, call->row, {.info = true, .tile = &call->tile});
}

void TileLevelUp(CallContext& c) {
    auto call = LoadTile(c);
    if (!call || call->tile.level >= GlobalDefine::max_level) return Refuse(c);
    // Priced by the level before the increase, so this must stay ahead of the increment.
    const std::int32_t price = GlobalDefine::CalculateAmberPrice(call->kind->amberprice, call->tile.level);
    if (price < 0 || call->row.info.amber < price) return Refuse(c);
    call->row.info.amber -= price;
    call->tile.level += 1;
    c.tx.PutTile(c.uid, call->tile);
    SaveAndAnswer(c, call->row, {.info = true, .tile = &call->tile});
}

void SetTileProduce(CallContext& c) {
    auto call = LoadTile(c);
    if (!call || call->tile.isgeneratingfood) return Refuse(c);
    const std::int32_t price = GlobalDefine::CalculateSeedPrice(call->kind->cycletime);
    if (call->row.info.seed < price) return Refuse(c);
    call->row.info.seed -= price;
    call->tile.isgeneratingfood = true;
    call->tile.startfoodtime = c.now;
    // A cycletime of 5 gives a wait of 300; a negative one counts as 0, so the food can be
    // collected at once.
    call->tile.waitfoodtime = static_cast<float>(std::max(call->kind->cycletime, 0)) * 60.0f;
    CountMission(c.rules, call->row.info, game::MissionType::UseSeed, price);
    c.tx.PutTile(c.uid, call->tile);
    SaveAndAnswer(c, call->row, {.info = true, .tile = &call->tile});
}

void CollectFood(CallContext& c) {
    auto call = LoadTile(c);
    if (!call || !call->tile.isgeneratingfood) return Refuse(c);
    // Equality is enough: planted at 1000 with a wait of 300, it is refused at 1299 and collected
    // at 1300.
    if (static_cast<double>(c.now - call->tile.startfoodtime) <
        static_cast<double>(call->tile.waitfoodtime)) {
        return Refuse(c);
    }
    // Uses the level at harvest, so a level gained while growing counts.
    const std::int32_t food = GlobalDefine::CalculateFoodOutput(call->kind->foodout, call->tile.level);
    call->row.info.food = AddClamped(call->row.info.food, std::max(food, 0));
    // Without this the same crop could be collected again, and SetTileProduce would refuse to
    // plant anew.
    call->tile.isgeneratingfood = false;
    CountMission(c.rules, call->row.info, game::MissionType::CollectFood, 1);
    c.tx.PutTile(c.uid, call->tile);
    SaveAndAnswer(c, call->row, {.info = true, .tile = &call->tile});
}

void GetPlayerTile(CallContext& c) {
    // Tells a missing player, who is refused, from one without tiles, who gets a success with an
    // empty list.
    if (!c.tx.LoadPlayer(c.uid)) return Refuse(c);
    game::TileDataServerRespond respond;
    respond.resultcode = game::ServerRespondCode::Success;
    auto& data = respond.data.emplace();
    for (auto& tile : c.tx.Tiles(c.uid))
        data.playertile.push_back(std::make_shared<game::TileData>(std::move(tile)));
    Answer(c, std::move(respond), false);
}

void RemoveTile(CallContext& c) {
    auto call = LoadTile(c);
    if (!call) return Refuse(c);
    c.tx.DeleteTile(c.uid, call->tile.id);
    // Follows the delete so that the recount no longer meets the removed tile. No amber is given
    // back.
    RecountObjects(c, call->row);
    SaveAndAnswer(c, call->row, {.info = true});
}

} // namespace atl::server::handlers
