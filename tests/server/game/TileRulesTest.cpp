// Tiles: a new island, buying, moving, levelling, planting and harvesting.

#include "GameFixture.hpp"

#include "records/tables/GlobalDefine.hpp"

namespace atl::server::testing {
namespace {

using game::GlobalDefine;
using TileRulesTest = GameFixture;

// Fixture tables: tile kind 1 costs 100 amber, grows in 10 minutes, yields 10
// food at level 0; kind 2 costs 150.
constexpr int kKind1Price = 100;
// In minutes, as CalculateSeedPrice takes it; clock steps need it times 60, which gives 600
// seconds.
constexpr int kKind1Cycle = 10;
// The base output before levels: CalculateFoodOutput turns it into the harvest of a tile at a
// given level.
constexpr int kKind1Food = 10;

// The nest stands at (10, 10) and the three tiles at (10, 11), (11, 10) and (11, 11). Other tests
// here use those cells by number, so a change to the starting layout reaches them too.
TEST_F(TileRulesTest, NewIslandHasTilesBesideTheNestAndAHarvestWithinAMinute) {
    Json player = Login();
    Json tiles = Tiles();
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(player["tilenumber"], 3);
    for (const auto& t : tiles) {
        EXPECT_FALSE(t["coorx"] == 10 && t["coory"] == 10) << "a tile on the nest";
        // Counts steps along both axes, so the diagonal neighbour (11, 11) is at 1 + 1 = 2 and
        // still allowed.
        EXPECT_LE(std::abs(t["coorx"].get<int>() - 10) + std::abs(t["coory"].get<int>() - 10), 2);
    }
    // This tile is already growing when the island is made, unlike the one at (11, 10), which the
    // planting test finds idle. It refuses a harvest at first and gives one after 59 seconds,
    // without any planting.
    const std::string first = TileAt(10, 11);
    ASSERT_FALSE(first.empty());
    ExpectRefused("collectFoodFromServer", {{"tileid", first}});
    Advance(std::chrono::seconds(59));
    Json answer = Call("collectFoodFromServer", {{"tileid", first}});
    ASSERT_EQ(answer["resultcode"], 1);
    EXPECT_EQ(answer["data"]["playerinfo"]["food"],
              player["food"].get<int>() + GlobalDefine::CalculateFoodOutput(kKind1Food, 1));
    EXPECT_FALSE(answer["data"]["playertile"]["isgeneratingfood"].get<bool>());
    // A second collection of the same harvest pays nothing.
    ExpectRefused("collectFoodFromServer", {{"tileid", first}});
}

// The cell (0, 19) is a corner of the map, so a bought tile need not touch the nest or another
// tile.
TEST_F(TileRulesTest, BuyingATileChargesItsPriceAndPlacesIt) {
    Json player = Login();
    Json answer = Call("buyTileFromServer", {{"tiletype", "2"}, {"tilecoorx", "0"}, {"tilecoory", "19"}});
    ASSERT_EQ(answer["resultcode"], 1);
    EXPECT_EQ(answer["data"]["playerinfo"]["amber"], player["amber"].get<int>() - 150);
    EXPECT_EQ(answer["data"]["playerinfo"]["tilenumber"], 4);
    const Json& tile = answer["data"]["playertile"];
    // In the answer, tileid is the kind of tile and id is the single tile. The requests use the
    // name differently: their tileid argument takes the value of id.
    EXPECT_EQ(tile["tileid"], 2);
    EXPECT_EQ(tile["level"], 1);
    EXPECT_EQ(TileAt(0, 19), tile["id"]);
}

// Each row breaks one rule and keeps the rest valid. A new account can pay for a kind 1 tile and
// has room for a fourth, as the buying test shows, so neither amber nor quota can be what refuses
// the rows.
TEST_F(TileRulesTest, BuyTileRefusals) {
    Login();
    struct Case {
        const char* why;
        Args args;
    };
    // Numbers must be in their plain decimal form, so text that a lenient parser would read as a
    // good value is refused too. The 32-bit row shows why the range matters: 4294967297 is 2^32 +
    // 1, which cut to 32 bits becomes 1, a valid kind.
    const Case cases[] = {
        {"occupied cell", {{"tiletype", "1"}, {"tilecoorx", "10"}, {"tilecoory", "11"}}},
        {"the nest", {{"tiletype", "1"}, {"tilecoorx", "10"}, {"tilecoory", "10"}}},
        {"x past the map", {{"tiletype", "1"}, {"tilecoorx", "20"}, {"tilecoory", "0"}}},
        {"negative y", {{"tiletype", "1"}, {"tilecoorx", "3"}, {"tilecoory", "-1"}}},
        {"unknown kind", {{"tiletype", "99"}, {"tilecoorx", "3"}, {"tilecoory", "3"}}},
        {"missing coordinate", {{"tiletype", "1"}, {"tilecoorx", "3"}}},
        {"decimal point", {{"tiletype", "1"}, {"tilecoorx", "3.0"}, {"tilecoory", "3"}}},
        {"leading zero", {{"tiletype", "1"}, {"tilecoorx", "03"}, {"tilecoory", "3"}}},
        {"plus sign", {{"tiletype", "+1"}, {"tilecoorx", "3"}, {"tilecoory", "3"}}},
        {"minus zero", {{"tiletype", "1"}, {"tilecoorx", "-0"}, {"tilecoory", "3"}}},
        {"exponent", {{"tiletype", "1"}, {"tilecoorx", "1e1"}, {"tilecoory", "3"}}},
        {"space", {{"tiletype", "1"}, {"tilecoorx", " 3"}, {"tilecoory", "3"}}},
        {"beyond 32 bits", {{"tiletype", "4294967297"}, {"tilecoorx", "3"}, {"tilecoory", "3"}}},
        {"empty", {{"tiletype", ""}, {"tilecoorx", "3"}, {"tilecoory", "3"}}},
        {"SQL", {{"tiletype", "1; DROP TABLE tiles"}, {"tilecoorx", "3"}, {"tilecoory", "3"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ExpectRefused("buyTileFromServer", c.args);
    }
    // One amber short, 99 against a price of 100, on a free cell that is otherwise acceptable.
    SetResources(kKind1Price - 1, 50, 50);
    {
        SCOPED_TRACE("not enough amber");
        ExpectRefused("buyTileFromServer", {{"tiletype", "1"}, {"tilecoorx", "3"}, {"tilecoory", "3"}});
    }
    // Plenty of amber, so that only the quota can refuse the next purchase.
    SetResources(10000, 50, 50);
    Edit([](StoreTransaction& tx, const std::string& uid) {
        auto row = tx.LoadPlayer(uid);
        // The island still holds its three starting tiles, since nothing above was bought, so a
        // quota of 3 is exactly full.
        row->info.tilequota = 3;
        tx.SavePlayer(*row);
    });
    {
        SCOPED_TRACE("quota full");
        ExpectRefused("buyTileFromServer", {{"tiletype", "1"}, {"tilecoorx", "3"}, {"tilecoory", "3"}});
    }
}

// A move keeps the tile's id, changes its cell and frees the old one. The refusals run afterwards,
// with the tile at (0, 0) and the starting tile at (10, 11) still there to occupy a cell.
TEST_F(TileRulesTest, MovingATileToAFreeCell) {
    Login();
    const std::string id = TileAt(11, 11);
    Json answer = Call("moveTileFromServer", {{"tileid", id}, {"finalcoorx", "0"}, {"finalcoory", "0"}});
    ASSERT_EQ(answer["resultcode"], 1);
    EXPECT_EQ(TileAt(0, 0), id);
    EXPECT_TRUE(TileAt(11, 11).empty());

    // Calls without a user name go on acting for the first account. Bob's tile sits at the same
    // coordinates as hers did, which works because each player has a separate island.
    Login("bob");
    const std::string bobs = TileAt(11, 11, "bob");
    struct Case {
        const char* why;
        Args args;
    };
    // The rows about ownership and unknown ids aim at the free cell (5, 5), so only the id can be
    // the reason for the refusal.
    const Case cases[] = {
        {"occupied", {{"tileid", id}, {"finalcoorx", "10"}, {"finalcoory", "11"}}},
        {"the nest", {{"tileid", id}, {"finalcoorx", "10"}, {"finalcoory", "10"}}},
        {"out of the map", {{"tileid", id}, {"finalcoorx", "0"}, {"finalcoory", "20"}}},
        {"someone else's tile", {{"tileid", bobs}, {"finalcoorx", "5"}, {"finalcoory", "5"}}},
        {"no such tile", {{"tileid", "999999"}, {"finalcoorx", "5"}, {"finalcoory", "5"}}},
        {"malformed", {{"tileid", id}, {"finalcoorx", "five"}, {"finalcoory", "5"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ExpectRefused("moveTileFromServer", c.args);
    }
    // The refusal must also leave the other player's tile where it was.
    EXPECT_EQ(TileAt(11, 11, "bob"), bobs);
}

// IsInsideMap decides what is expected of the server for each cell, so the test fails as soon as
// the shared rule and the server's own check disagree on an edge.
TEST_F(TileRulesTest, TheServerStoresTilesOnExactlyTheCellsTheClientOffers) {
    Login();
    const std::string id = TileAt(11, 11);
    SetResources(1000000, 50, 50);
    // Cells count from 0, so a size of 20 ends at 19 on each axis.
    const game::Vec2Int last{GlobalDefine::MapSize.x - 1, GlobalDefine::MapSize.y - 1};
    EXPECT_EQ(last, (game::Vec2Int{19, 19})) << "the map is 20 by 20";
    // A drag along the last row and column and past them, and the edges
    // of the grid the island is drawn on.
    const game::Vec2Int cells[] = {{0, 0},  {19, 0},  {20, 0},  {0, 19}, {0, 20},  {19, 19}, {20, 19},
                                   {19, 20}, {25, 25}, {26, 3},  {-1, 4}, {4, -1}, {18, 19}, {19, 18}};
    // One tile is carried from cell to cell, so each accepted move frees the cell before it. Of
    // the 14 cells, 6 are inside the map and 8 outside; buying is tried on the outside ones as
    // well, since it places tiles by a separate call.
    for (const game::Vec2Int cell : cells) {
        SCOPED_TRACE(std::to_string(cell.x) + "," + std::to_string(cell.y));
        const Args move{{"tileid", id}, {"finalcoorx", std::to_string(cell.x)}, {"finalcoory", std::to_string(cell.y)}};
        if (GlobalDefine::IsInsideMap(cell)) {
            EXPECT_EQ(Call("moveTileFromServer", move)["resultcode"], 1);
            EXPECT_EQ(TileAt(cell.x, cell.y), id);
        } else {
            ExpectRefused("moveTileFromServer", move);
            ExpectRefused("buyTileFromServer", {{"tiletype", "1"},
                                                {"tilecoorx", std::to_string(cell.x)},
                                                {"tilecoory", std::to_string(cell.y)}});
        }
    }
    // The tile passed through (19, 0) early in the loop and ended at (19, 18), so this cell is
    // free again.
    Json bought = Call("buyTileFromServer", {{"tiletype", "1"}, {"tilecoorx", "19"}, {"tilecoory", "0"}});
    ASSERT_EQ(bought["resultcode"], 1) << "the last column takes a bought tile too";
}

// The price depends on the level the tile has before the step: going from 1 to 2 costs
// CalculateAmberPrice for level 1, and the next step the price for level 2.
TEST_F(TileRulesTest, LevellingUpChargesTheLevelPriceUpToTheMaximum) {
    Json player = Login();
    const std::string id = TileAt(11, 10);
    Json answer = Call("tileLevelUpFromServer", {{"tileid", id}});
    ASSERT_EQ(answer["resultcode"], 1);
    EXPECT_EQ(answer["data"]["playertile"]["level"], 2);
    EXPECT_EQ(answer["data"]["playerinfo"]["amber"],
              player["amber"].get<int>() - GlobalDefine::CalculateAmberPrice(kKind1Price, 1));

    // The tile is at level 2 now, and this is one amber less than its next step costs.
    SetResources(GlobalDefine::CalculateAmberPrice(kKind1Price, 2) - 1, 50, 50);
    ExpectRefused("tileLevelUpFromServer", {{"tileid", id}});

    SetResources(1000000, 50, 50);
    // Writes the top level straight into the store instead of paying for every step. With a
    // million amber in hand, the level alone can refuse the call.
    Edit([&](StoreTransaction& tx, const std::string& uid) {
        auto tile = tx.Tile(uid, id);
        tile->level = GlobalDefine::max_level;
        tx.PutTile(uid, *tile);
    });
    ExpectRefused("tileLevelUpFromServer", {{"tileid", id}});

    Login("bob");
    ExpectRefused("tileLevelUpFromServer", {{"tileid", TileAt(11, 10, "bob")}});
}

// Follows one tile through a whole cycle: idle, growing, ready, harvested. Each call is also tried
// in a state that does not allow it, and the tile ends idle, which the seed check near the end
// needs.
TEST_F(TileRulesTest, PlantingCostsTheSeedPriceAndWaitsTheCycle) {
    Json player = Login();
    const std::string id = TileAt(11, 10);
    Json answer = Call("setTileProduceFromServer", {{"tileid", id}});
    ASSERT_EQ(answer["resultcode"], 1);
    const int seedPrice = GlobalDefine::CalculateSeedPrice(kKind1Cycle);
    EXPECT_EQ(answer["data"]["playerinfo"]["seed"], player["seed"].get<int>() - seedPrice);
    EXPECT_TRUE(answer["data"]["playertile"]["isgeneratingfood"].get<bool>());
    // The start is kept in seconds since 1970 and the wait in seconds, so the harvest is due at
    // startfoodtime + waitfoodtime, here kStart + 600.
    EXPECT_EQ(answer["data"]["playertile"]["startfoodtime"], kStart);
    EXPECT_FLOAT_EQ(answer["data"]["playertile"]["waitfoodtime"].get<float>(), kKind1Cycle * 60.0f);
    // Already growing.
    ExpectRefused("setTileProduceFromServer", {{"tileid", id}});
    // Not ready one second before the end; ready at the end.
    Advance(std::chrono::seconds(kKind1Cycle * 60 - 1));
    ExpectRefused("collectFoodFromServer", {{"tileid", id}});
    // 599 + 1 seconds is the full cycle, so the end itself already counts as ready.
    Advance(std::chrono::seconds(1));
    EXPECT_EQ(Call("collectFoodFromServer", {{"tileid", id}})["resultcode"], 1);
    // Not growing any more.
    ExpectRefused("collectFoodFromServer", {{"tileid", id}});

    // The harvest left the tile idle, so this refusal comes from being one seed short and not from
    // something growing.
    SetResources(500, seedPrice - 1, 50);
    ExpectRefused("setTileProduceFromServer", {{"tileid", id}});
    Login("bob");
    ExpectRefused("setTileProduceFromServer", {{"tileid", TileAt(11, 10, "bob")}});
    ExpectRefused("collectFoodFromServer", {{"tileid", TileAt(10, 11, "bob")}});
}

TEST_F(TileRulesTest, RemovingOnlyOwnTiles) {
    Login();
    Login("bob");
    ExpectRefused("removeTileFromServer", {{"tileid", TileAt(11, 11, "bob")}});
    // The id is sent as text. This one holds quotes and a condition that is always true, and it
    // must match no tile; the counts at the end would show any that went missing.
    ExpectRefused("removeTileFromServer", {{"tileid", "x' OR '1'='1"}});
    Json answer = Call("removeTileFromServer", {{"tileid", TileAt(11, 11)}});
    ASSERT_EQ(answer["resultcode"], 1);
    EXPECT_EQ(answer["data"]["playerinfo"]["tilenumber"], 2);
    EXPECT_EQ(Tiles().size(), 2u);
    // Bob keeps all three tiles, so neither the refused calls nor the accepted one reached his
    // island.
    EXPECT_EQ(Tiles("bob").size(), 3u);
}

} // namespace
} // namespace atl::server::testing
