/*
 * Checks how a map's tile records become tile objects, grounds, decorations, navigation polygons
 * and shore pieces, and how these follow later changes. Island tests add records to the player's
 * map, call BuildIsland, then read the result through the shared builder and scene; records added
 * afterwards reach the world through SyncTile. Mesh and removal results need an engine frame
 * before they can be read. AddTiles fills cells from (10, 10), the nest's own cell, so in those
 * tests the polygon counts come from tiles alone. The NestGroundTest cases start with that cell
 * free.
 */
#include "WorldFixture.hpp"

#include "engine/nav/NavMesh.hpp"
#include "engine/nav/NavMeshData.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "game/world/IslandArea.hpp"
#include "game/world/AnimalObject.hpp"
#include "game/world/RobotObject.hpp"
#include "game/world/TrashObject.hpp"

#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace atl::test {
namespace {

using game::TileBuilder;

class MapBuilderTest : public WorldTest {};

TEST_F(MapBuilderTest, FullRebuildMakesOneNamedTileObjectPerRecordAtItsGridPosition) {
    AddTile("a", 4, 12, 1, 1);
    AddTile("b", 5, 12, 3, 1);
    AddTile("c", 6, 13, 6, 2);
    BuildIsland();
    const auto& tiles = builder->GetTileBuilders();
    ASSERT_EQ(tiles.size(), 3u);
    // The name is the cell's x and y, each padded to three digits, so (4, 12) gives Tile_004012.
    EXPECT_EQ(tiles[0]->gameObject().name(), "Tile_004012");
    EXPECT_EQ(tiles[1]->gameObject().name(), "Tile_005012");
    // The loop has to bind by reference: the record check below subtracts the address of the first
    // element from that of ref to get the index. This relies on contiguous storage and on tiles
    // standing in the same order as their records in TileDatas.
    for (const auto& ref : tiles) {
        const auto* tile = ref.Get();
        EXPECT_EQ(tile->transform().position(), TileBuilder::GetTilePosition(tile->SelfTileData->Coordinate()));
        EXPECT_NE(tile->GroundView.Get(), nullptr) << tile->gameObject().name();
        // The very record of the map, not a copy.
        EXPECT_EQ(tile->SelfTileData.get(), player->PlayerMapData->TileDatas[static_cast<std::size_t>(&ref - &tiles[0])].get());
    }
}

TEST_F(MapBuilderTest, DecorationsSitOnTheGroundScaledIntoTheTileAndMissingOnesAreLeftOut) {
    auto tile = AddTile("a", 10, 10, 1, 0);
    tile->TileObjects->push_back({1, {1.0f, -1.0f}});
    tile->TileObjects->push_back({99, {0.0f, 0.0f}}); // no such decoration
    tile->TileObjects->push_back({2, {-0.5f, 0.5f}});
    BuildIsland();
    auto* built = builder->GetTileBuilder({10, 10});
    ASSERT_NE(built, nullptr);
    // The unknown id 99 sits between two good entries, so skipping it must close the gap:
    // decoration 2, third in the record, ends up at index 1.
    ASSERT_EQ(built->ObjectViews.size(), 2u);
    const auto first = built->ObjectViews[0]->transform().localPosition();
    // For the offset (1, -1) the place relative to the ground is x = 1.8125 * 0.7 = 1.26875 and y
    // = -1.36 * 0.7 = -0.952.
    EXPECT_NEAR(first.x, 3.625f * 0.5f * 0.7f, 1e-4);
    EXPECT_NEAR(first.y, -1.36f * 0.7f, 1e-4);
    // Depth repeats the height, so decorations at different heights also differ in z.
    EXPECT_FLOAT_EQ(first.z, first.y);
    EXPECT_EQ(&built->ObjectViews[0]->transform().parent()->gameObject(), built->GroundView.Get());
    EXPECT_EQ(built->ObjectViews[1]->name(), "TileObject0102");
}

TEST_F(MapBuilderTest, AMissingGroundLeavesTheTileBareWithoutDecorations) {
    // Ground 42 does not exist, while decoration 1 does, as the test above shows. The empty
    // ObjectViews therefore comes from the missing ground, which decorations need as their parent;
    // the tile object itself is still made.
    auto tile = AddTile("a", 10, 10, 42, 0);
    tile->TileObjects->push_back({1, {0, 0}});
    BuildIsland();
    auto* built = builder->GetTileBuilder({10, 10});
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->GroundView.Get(), nullptr);
    EXPECT_TRUE(built->ObjectViews.empty());
}

TEST_F(MapBuilderTest, TilesPopInOneAfterAnother) {
    std::vector<std::pair<std::string, float>> pops;
    // Replaces the pop-in effect with a recorder that finishes at once. The name is stored as a
    // string of its own, so the list does not depend on the target living on, and the delay is
    // noted instead of waited for.
    ports.boomIn = [&](engine::GameObject& target, float delay) -> engine::Coroutine {
        pops.emplace_back(target.name(), delay);
        co_return;
    };
    for (int i = 0; i < 10; ++i) AddTile("t" + std::to_string(i), 10 + i, 10)->TileObjects->push_back({1, {0, 0}});
    BuildIsland();
    // Ten tiles with a ground and a decoration each give 20 calls, ground first, which is why tile
    // i is found at 2 * i and 2 * i + 1. A tile starts 0.1 s after the one before and its
    // decoration 0.3 s after its ground: tile 3 uses 0.4 s and 0.7 s.
    ASSERT_EQ(pops.size(), 20u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(pops[2 * i].first, "Tile0100");
        EXPECT_NEAR(pops[2 * i].second, 0.1f * i + 0.1f, 1e-5) << "ground of tile " << i;
        EXPECT_EQ(pops[2 * i + 1].first, "TileObject0101");
        EXPECT_NEAR(pops[2 * i + 1].second, 0.1f * i + 0.4f, 1e-5) << "first decoration of tile " << i;
    }
}

TEST_F(MapBuilderTest, RefreshingATileAddsOnlyWhatIsMissingAndANewRecordGetsANewTile) {
    auto tile = AddTile("a", 10, 10);
    tile->TileObjects->push_back({1, {0, 0}});
    BuildIsland();
    Step(0.1f);
    auto* built = builder->GetTileBuilder({10, 10});
    // The address is kept so that a ground that was replaced by an equal one would be noticed
    // after SyncTile.
    const auto* ground = built->GroundView.Get();
    tile->TileObjects->push_back({2, {0.5f, 0}});
    builder->SyncTile(tile);
    EXPECT_EQ(built->GroundView.Get(), ground) << "no second ground";
    EXPECT_EQ(built->ObjectViews.size(), 2u);
    // Decorations hang under the ground, not under the tile, so the tile keeps one child while the
    // ground has two. A second ground would show up here as a second child.
    EXPECT_EQ(built->transform().childCount(), 1u);
    EXPECT_EQ(ground->transform().childCount(), 2u);

    auto bought = std::make_shared<game::TileData>();
    bought->id = "b";
    bought->tileid = 2;
    bought->coorx = 11;
    bought->coory = 10;
    // The record joins the player's map before SyncTile announces it, this time through the port
    // instead of the builder. No tile stands at (11, 10) yet, so one is made and the count goes
    // from one to two.
    player->PlayerMapData->TileDatas.push_back(bought);
    game::CurrentPort<game::PlayerWorldPort>()->SyncTile(bought);
    EXPECT_EQ(builder->GetTileBuilders().size(), 2u);
    ASSERT_NE(builder->GetTileBuilder({11, 10}), nullptr);
    EXPECT_EQ(builder->GetTileBuilder({11, 10})->gameObject().name(), "Tile_011010");
}

TEST_F(MapBuilderTest, RemovingATileDropsItsObjectAndItsRecord) {
    AddTiles(2, 1);
    BuildIsland();
    auto* removed = builder->GetTileBuilder({10, 10});
    // Removal goes through the scene, not the builder, and also takes the record out of the
    // player's map. The record left over is t1_0, the one for cell (11, 10).
    scene->Remove(removed);
    Step(0.05f);
    EXPECT_EQ(builder->GetTileBuilder({10, 10}), nullptr);
    EXPECT_EQ(builder->GetTileBuilders().size(), 1u);
    ASSERT_EQ(player->PlayerMapData->TileDatas.size(), 1u);
    EXPECT_EQ(player->PlayerMapData->TileDatas[0]->id, "t1_0");
}

TEST_F(MapBuilderTest, ASecondMapBuildLeavesOneCopyOfEveryWorldObject) {
    AddTiles(3, 2);
    AddAnimal("x", 2001001);
    player->TrashData = {{1, 0}};
    AddTrashKind(1, 3);
    BuildIsland();
    // Animals arrive three seconds after a build, so both waits run past that point. A shorter
    // second wait could not reveal a duplicate animal.
    Step(3.5f);
    ASSERT_EQ(scene->Animals.size(), 1u);
    scene->MapInit();
    Step(3.5f);
    // The search covers live objects and not the scene's own lists, so leftovers of the first
    // build would count even if the scene had forgotten them: 3 * 2 tiles must stay 6, not become
    // 12.
    EXPECT_EQ(engine::FindObjectsOfType<TileBuilder>().size(), 6u);
    EXPECT_EQ(engine::FindObjectsOfType<game::AnimalObject>().size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<game::RobotObject>().size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<game::TrashObject>().size(), 1u);
    EXPECT_EQ(scene->TrashViewDic.size(), 1u);
}

TEST_F(MapBuilderTest, TheMeshIsRebuiltAfterAChangeAndEveryTwoSeconds) {
    AddTiles(3, 2);
    BuildIsland();
    engine.Step(0.05f);
    EXPECT_EQ(builder->navMeshBuilds(), 1u);
    auto* surface = engine::NavMeshSurface::active();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->data().polygonCount(), 12) << "two polygons per tile";
    // This brings the time to 1.55 s, still inside the two-second interval; the next step ends at
    // 2.15 s, just past it, and so allows one more build.
    Step(1.5f);
    EXPECT_EQ(builder->navMeshBuilds(), 1u);
    Step(0.6f);
    EXPECT_EQ(builder->navMeshBuilds(), 2u) << "the periodic rebuild";
    auto bought = AddTile("new", 13, 10);
    builder->SyncTile(bought);
    engine.Step(0.05f);
    EXPECT_EQ(builder->navMeshBuilds(), 3u) << "the frame after the change";
    // The surface pointer from the first build is read again, so a rebuild has to put its result
    // into the same surface. The seventh tile raises 12 polygons to 14.
    EXPECT_EQ(surface->data().polygonCount(), 14);
}

TEST_F(MapBuilderTest, OceanTilesAreWaterOnTheMesh) {
    AddTile("land", 10, 10, 1);
    // Cell (11, 10) stays empty between land and sea, so the search radius of 0.1 around the sea
    // tile's position cannot reach a land polygon.
    AddTile("sea", 12, 10, 3);
    BuildIsland();
    engine.Step(0.05f);
    engine::NavMeshHit hit;
    const auto sea = TileBuilder::GetTilePosition(12, 10);
    // Searching over AllAreas first proves that there is a polygon here. Without it, the failed
    // land search below could also mean that the tile is missing from the mesh.
    ASSERT_TRUE(engine::NavMesh::SamplePosition(sea, &hit, 0.1f, engine::NavMesh::AllAreas));
    EXPECT_EQ(hit.mask, 1 << game::IslandArea::kWater);
    EXPECT_FALSE(engine::NavMesh::SamplePosition(sea, &hit, 0.1f, 1 << game::IslandArea::kLand));
}

TEST_F(MapBuilderTest, DestroyMapWithoutRootIsReported) {
    engine::GameObject* object = engine::GameObject::Create("Map");
    // A separate builder with no MapRoot set, so DestroyMap has to log the problem and return.
    auto* lone = object->AddComponent<game::MapBuilder>();
    lone->DestroyMap();
    EXPECT_NE(std::find(logLines.begin(), logLines.end(), "MapRoot is not assigned"), logLines.end());
    lone->CurrentMapData = std::make_shared<game::MapData>();
    // The id is set before GetEnterTile because the logged message contains it.
    lone->CurrentMapData->MapID = 7;
    EXPECT_EQ(lone->GetEnterTile(), nullptr);
    EXPECT_NE(std::find(logLines.begin(), logLines.end(), "Map :7Enter tile missing!!"), logLines.end());
}

} // namespace
} // namespace atl::test

namespace atl::test {
namespace {

TEST_F(MapBuilderTest, LandUnderAPoppingGroundIsWalkableAndAGroundlessTileIsNot) {
    // The real pop-in: grounds stay hidden for their first tenths of a second.
    AddTiles(3, 1);
    AddTile("bare", 13, 10, 42, 0); // no such ground
    BuildIsland();
    engine.Step(0.05f);
    auto* surface = engine::NavMeshSurface::active();
    ASSERT_NE(surface, nullptr);
    // One short frame after the build this ground is still inactive, yet its polygons are counted
    // below. If the mesh took active objects only, new land would not be walkable until its
    // pop-in.
    EXPECT_FALSE(builder->GetTileBuilder({12, 10})->GroundView->activeSelf()) << "still waiting to pop in";
    EXPECT_EQ(surface->data().polygonCount(), 6) << "the three grass tiles, hidden or not; not the bare one";
    auto* tile = builder->GetTileBuilder({10, 10});
    // The tile object stays while its ground goes, so its two polygons leave the mesh: 6 becomes
    // 4. The tile still occupies the nest's cell, and the nest's own ground does not step in, or
    // the count would remain 6.
    tile->DestroyGroundView();
    builder->SetNavMeshDirty();
    engine.Step(0.05f);
    EXPECT_EQ(surface->data().polygonCount(), 4);
}

} // namespace
} // namespace atl::test

namespace atl::test {
namespace {

class NestGroundTest : public MapBuilderTest {
public:
    /// The shore pieces drawn but the sea, as (picture, x, y), positions in hundredths.
    std::multiset<std::tuple<std::string, long, long>> ShorePieces() const {
        // A multiset keeps pieces that share a picture and a place, so a count of 1 also rules out
        // one drawn twice. Whole hundredths allow exact comparison, for example 1.8125 becomes
        // 181; expected positions must be rounded the same way.
        std::multiset<std::tuple<std::string, long, long>> pieces;
        const engine::GameObject* shore = builder->ShoreRoot.Get();
        // Without a shore the result is empty, so a check for zero pieces proves something only
        // beside one that finds a piece.
        if (!shore) return pieces;
        for (std::size_t i = 0; i < shore->transform().childCount(); ++i) {
            const auto& piece = shore->transform().GetChild(i);
            if (piece.gameObject().name() == "Island/Water") continue;
            const auto p = piece.position();
            pieces.emplace(piece.gameObject().name(), std::lround(p.x * 100), std::lround(p.y * 100));
        }
        return pieces;
    }
    engine::GameObject* NestGround() const { return builder->HomeGround.Get(); }
};

TEST_F(NestGroundTest, TheNestCellHasGroundOfItsOwnThatTheSurfGoesRound) {
    // The new account's island: the three tiles beside the nest (10, 10).
    AddTile("a", 10, 11);
    AddTile("b", 11, 10);
    AddTile("c", 11, 11);
    AddTile("sea", 12, 10, 3);
    BuildIsland();
    engine.Step(0.05f);
    ASSERT_NE(NestGround(), nullptr);
    EXPECT_TRUE(NestGround()->activeSelf());

    const auto nest = TileBuilder::GetTilePosition(10, 10);
    engine::NavMeshHit hit;
    ASSERT_TRUE(engine::NavMesh::SamplePosition(nest, &hit, 0.05f, 1 << game::IslandArea::kLand))
        << "the egg's place is land for the animals";
    // The cases are the nest without a tile, two land tiles, a water tile, and empty cells to the
    // left and below.
    const struct {
        game::Vec2Int cell;
        bool land;
    } cells[] = {{{10, 10}, true}, {{10, 11}, true}, {{11, 10}, true}, {{12, 10}, false}, {{9, 10}, false},
                 {{10, 9}, false}};
    for (const auto& c : cells)
        EXPECT_EQ(builder->IsLandCell(c.cell), c.land) << c.cell.x << "," << c.cell.y;

    const auto pieces = ShorePieces();
    const auto count = [&](const char* picture, engine::Vec3 at) {
        return pieces.count({picture, std::lround(at.x * 100), std::lround(at.y * 100)});
    };
    const auto above = TileBuilder::GetTilePosition(10, 11);
    // The bottom edge belongs one tile height under the lowest land cell of a column. The nest's
    // ground continues column 10 below (10, 11), so the edge moves down from that tile to the
    // nest.
    EXPECT_EQ(count("Island/ShoreBottom", {nest.x, nest.y - TileBuilder::Tile_y, 0}), 1u) << "the earth side under the nest";
    EXPECT_EQ(count("Island/ShoreBottom", {above.x, above.y - TileBuilder::Tile_y, 0}), 0u)
        << "none between the nest's ground and the tile above it";
    // Side pieces stand half a tile width from the centre. Cell (9, 10) is empty, so the left one
    // is drawn; (11, 10) is land, so the right one is not.
    EXPECT_EQ(count("Island/ShoreLeft", {nest.x - TileBuilder::Tile_x / 2, nest.y, 0}), 1u);
    EXPECT_EQ(count("Island/ShoreRight", {nest.x + TileBuilder::Tile_x / 2, nest.y, 0}), 0u)
        << "column 11 touches the nest's cell on the right";
}

TEST_F(NestGroundTest, ATileOnTheNestCellHidesTheNestsOwnGround) {
    AddTile("a", 10, 11);
    BuildIsland();
    engine.Step(0.05f);
    auto* surface = engine::NavMeshSurface::active();
    ASSERT_NE(surface, nullptr);
    // Counts tile a plus the nest's ground. A higher total after the sea tile arrives would mean
    // that both grounds lie on the mesh at the nest's cell.
    const int withNest = surface->data().polygonCount();
    // No rule puts a tile there; should one come, the two grounds must not overlap.
    auto sea = AddTile("sea", 10, 10, 3);
    builder->SyncTile(sea);
    engine.Step(0.05f);
    EXPECT_FALSE(NestGround()->activeSelf());
    EXPECT_FALSE(builder->IsLandCell({10, 10})) << "the water tile decides";
    EXPECT_EQ(surface->data().polygonCount(), withNest) << "the tile's ground in place of the nest's";
    scene->Remove(builder->GetTileBuilder({10, 10}));
    // Two frames are allowed for the tile to go and for the nest's ground to come back.
    engine.Step(0.05f);
    engine.Step(0.05f);
    EXPECT_TRUE(NestGround()->activeSelf());
    EXPECT_TRUE(builder->IsLandCell({10, 10}));
}

} // namespace
} // namespace atl::test
