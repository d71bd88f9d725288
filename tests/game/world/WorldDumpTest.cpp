/*
 * Sets up a small island in the player's record, runs the engine until its objects stand, and
 * checks the JSON that the world's dump reports about them. Records go in before BuildIsland,
 * because the map is built from them; Step then gives the objects time to appear, and only then
 * does a test tap, move or dump anything. Expected values come from the record, from numbers fixed
 * in the test, or from the live scene where the test does not choose the place itself.
 */
#include "WorldFixture.hpp"

#include "engine/script/StateDump.hpp"
#include "game/world/WorldDump.hpp"
#include "game/world/AnimalObject.hpp"
#include "game/world/RobotObject.hpp"
#include "game/world/TrashObject.hpp"

#include <nlohmann/json.hpp>

#include <map>

namespace atl::test {
namespace {

class WorldDumpTest : public WorldTest {
public:
    // Registers the section on a fresh StateDump at each call, so the result shows the world at
    // that moment. Text that is not valid JSON makes parse throw and fails the test.
    nlohmann::json Dump() const {
        engine::StateDump dump;
        game::RegisterWorldDump(dump);
        return nlohmann::json::parse(dump.Text());
    }
};

TEST_F(WorldDumpTest, WithoutTheIslandTheSectionIsAbsent) {
    // The dump has to run before the next check, which looks for a controller the dump might have
    // left behind.
    EXPECT_FALSE(Dump().contains("world"));
    EXPECT_TRUE(engine::FindObjectsOfType<game::SceneController>().empty()) << "the dump made no scene controller";
}

TEST_F(WorldDumpTest, EveryWorldObjectIsListedWithItsKindPlaceStateAndBubble) {
    AddTiles(2, 2);
    // AddTiles fills column by column, so index 1 is t0_1 at (10, 11).
    auto ready = player->PlayerMapData->TileDatas[1];
    ready->isgeneratingfood = true;
    // A wait of 5 s begun 10 s ago is 5 s overdue, so the tile counts as ready.
    ready->waitfoodtime = 5;
    ready->startfoodtime = Now() - 10;
    auto cow = AddAnimal("cow", 2003001);
    cow->isgeneratingamber = true;
    cow->waitambertime = 5;
    cow->startambertime = Now() - 10;
    // Not alive: expected below as the one tombstone and not among the animals.
    AddAnimal("ghost", 2001001, false);
    player->PlayerEggData = std::make_shared<game::EggData>();
    player->PlayerEggData->eggid = 1003;
    player->PlayerEggData->starttime = Now() - 100;
    player->PlayerEggData->waittime = 10;
    // Kind 4 takes three taps and starts from 0, so the single OnClick below gives a progress of
    // 1/3.
    AddTrashKind(4, 3);
    player->TrashData[4] = 0;
    BuildIsland();
    // 84 frames of 0.05 s, past the 3 s after which animals arrive. The trash view must exist too,
    // or at(4) throws.
    Step(4.2f);
    scene->TrashViewDic.at(4)->GetComponent<game::TrashObject>()->OnClick();

    const auto world = Dump().at("world");
    // Comparing the whole map also fails on a kind nobody expected, not just on a wrong count.
    std::map<std::string, int> kinds;
    for (const auto& object : world.at("objects")) {
        ++kinds[object.at("kind").get<std::string>()];
        // An ASSERT, since the loop below indexes into position without checking its size.
        ASSERT_EQ(object.at("position").size(), 3u);
    }
    EXPECT_EQ(kinds, (std::map<std::string, int>{{"tile", 4}, {"animal", 1}, {"tombstone", 1}, {"egg", 1},
                                                  {"trash", 1}, {"robot", 1}}));
    for (const auto& object : world.at("objects")) {
        const auto kind = object.at("kind").get<std::string>();
        // Kept as JSON because its type depends on the kind: text for tiles and animals, a number
        // for the egg and the trash.
        const auto id = object.at("id");
        if (kind == "tile" && id == ready->id) {
            EXPECT_EQ(object.at("state"), "ready");
            EXPECT_EQ(object.at("bubble"), "food");
            const auto p = game::TileBuilder::GetTilePosition(ready->Coordinate());
            EXPECT_FLOAT_EQ(object.at("position")[0].get<float>(), p.x);
            EXPECT_FLOAT_EQ(object.at("position")[1].get<float>(), p.y);
            // Where a tap on it aims: the middle of its collider, 1.1 above the tile.
            EXPECT_FLOAT_EQ(object.at("bubbleAt")[0].get<float>(), p.x);
            EXPECT_NEAR(object.at("bubbleAt")[1].get<float>(), p.y + 1.1f, 1e-4);
        } else if (kind == "tile") {
            EXPECT_EQ(object.at("state"), "idle");
            EXPECT_TRUE(object.at("bubble").is_null());
            EXPECT_TRUE(object.at("bubbleAt").is_null());
        } else if (kind == "animal") {
            EXPECT_EQ(id, "cow");
            EXPECT_EQ(object.at("bubble"), "amber");
            EXPECT_EQ(object.at("bubbleAt").size(), 2u);
            EXPECT_EQ(object.at("onTile"), true);
            EXPECT_EQ(object.at("state"), "Idle");
        } else if (kind == "egg") {
            EXPECT_EQ(id, 1003);
            EXPECT_EQ(object.at("bubble"), "egg");
            const auto egg = object.at("position");
            // Measured from the egg's own dumped position, so the check holds wherever the egg
            // lies: 0.2 to the right and 2.1 up.
            EXPECT_NEAR(object.at("bubbleAt")[0].get<float>(), egg[0].get<float>() + 0.2f, 1e-4);
            EXPECT_NEAR(object.at("bubbleAt")[1].get<float>(), egg[1].get<float>() + 2.1f, 1e-4);
            EXPECT_EQ(object.at("state"), "resting");
        } else if (kind == "trash") {
            EXPECT_EQ(id, 4);
            EXPECT_EQ(object.at("state"), "dirty");
            EXPECT_NEAR(object.at("progress").get<float>(), 1.0f / 3, 1e-4);
        }
    }
    // One ripe tile and one cow with amber due; the egg's bubble is counted in neither number.
    EXPECT_EQ(world.at("foodBubbles"), 1);
    EXPECT_EQ(world.at("amberBubbles"), 1);
    EXPECT_GE(world.at("navMeshBuilds").get<int>(), 1);
}

} // namespace
} // namespace atl::test

namespace atl::test {
namespace {

class WorldDumpKeysTest : public WorldDumpTest {
public:
    /// The dump's first object of `kind` whose "id" is `id`.
    static nlohmann::json Object(const nlohmann::json& world, const std::string& kind, const nlohmann::json& id) {
        for (const auto& object : world.at("objects"))
            if (object.at("kind") == kind && object.at("id") == id) return object;
        // ADD_FAILURE lets a function with a return value report the miss. The null returned then
        // makes the caller's at() throw, which ends that test.
        ADD_FAILURE() << "no " << kind << " " << id.dump();
        return {};
    }
};

TEST_F(WorldDumpKeysTest, CellsAnimationsTimersTargetsAndTheNest) {
    AddTile("grass", 10, 11);
    AddTile("sea", 10, 12, 3);
    auto growing = AddTile("growing", 11, 10);
    // 30 s of waiting less the 10 s gone leaves a readyIn of 20. The ready tile below has 5 - 20 =
    // -15: the value goes on below zero once the food is due.
    growing->isgeneratingfood = true;
    growing->waitfoodtime = 30;
    growing->startfoodtime = Now() - 10;
    auto ready = AddTile("ready", 11, 11);
    ready->isgeneratingfood = true;
    ready->waitfoodtime = 5;
    ready->startfoodtime = Now() - 20;
    AddAnimal("slime", 2001001);
    AddAnimal("bird", 2004002);
    AddTrashKind(4, 3);
    player->TrashData[4] = 0;
    BuildIsland();
    Step(4.2f);
    scene->TrashViewDic.at(4)->GetComponent<game::TrashObject>()->OnClick();
    // The slime on the line between the grass and the water tile, as the
    // mesh's nearest point puts an animal that was sent for the water.
    auto* slime = scene->Animals.at(0).object.Get();
    // Guards the index: the wrong animal would be moved if the list were in another order.
    ASSERT_EQ(slime->UUID, "slime");
    slime->transform().SetPosition({36.25f, 31.28f, 0});
    Step(0.15f); // past the robot's first decision (4 s): the ready tile

    const auto world = Dump().at("world");
    // Nothing grows on this tile, so there is no time to give: null rather than 0, which would
    // read as ready this instant.
    EXPECT_EQ(Object(world, "tile", "grass").at("readyIn"), nullptr);
    // The game clock stands still here (a manual one).
    EXPECT_DOUBLE_EQ(Object(world, "tile", "growing").at("readyIn").get<double>(), 20);
    EXPECT_DOUBLE_EQ(Object(world, "tile", "ready").at("readyIn").get<double>(), -15);

    const auto onEdge = Object(world, "animal", "slime");
    EXPECT_EQ(onEdge.at("cell"), nlohmann::json::parse("[10, 12]")) << "the grid gives the line to the cell above";
    EXPECT_EQ(onEdge.at("onTile"), true);
    // The cell is the water tile's, yet the point still touches the grass: onLand is not simply
    // derived from the cell. At y 31.40, 0.12 higher, the next test expects false.
    EXPECT_EQ(onEdge.at("onLand"), true) << "the edge of the grass tile";
    EXPECT_EQ(onEdge.at("animation"), "idle");
    const auto bird = Object(world, "animal", "bird");
    const auto* flyer = scene->Animals.at(1).object.Get();
    // No frame runs between the dump and this read, so both see the bird at the same place.
    const auto at = flyer->transform().position();
    EXPECT_EQ(bird.at("cell"), nlohmann::json::array({game::TileBuilder::PointToCoordinate(at.x, at.y).x,
                                                      game::TileBuilder::PointToCoordinate(at.x, at.y).y}));
    const auto ground = game::TileBuilder::PointToCoordinate(at.x, at.y - flyer->ShiftY);
    EXPECT_EQ(bird.at("groundCell"), nlohmann::json::array({ground.x, ground.y})) << "ShiftY below it";
    // Makes sure ShiftY crosses a cell line here; otherwise a dump giving the same cell twice
    // would pass.
    EXPECT_NE(bird.at("cell"), bird.at("groundCell"));

    const auto trash = Object(world, "trash", 4);
    // The test does not choose the tile the trash lies on, so the expected cell is read from the
    // view.
    const auto* lies = scene->TrashViewDic.at(4)->GetComponent<game::TrashObject>()->targetTile.Get();
    EXPECT_EQ(trash.at("tile"), nlohmann::json::array({lies->SelfTileData->coorx, lies->SelfTileData->coory}));
    EXPECT_EQ(trash.at("animation"), "clean02");

    const auto robot = Object(world, "robot", "robot");
    EXPECT_EQ(robot.at("state"), "Move");
    EXPECT_EQ(robot.at("animation"), "move");
    // The ready tile's cell; the growing one still has 20 s to go.
    EXPECT_EQ(robot.at("targetTile"), nlohmann::json::parse("[11, 11]"));
    EXPECT_EQ(robot.at("target"), "ready");

    EXPECT_EQ(world.at("nest").at("cell"), nlohmann::json::parse("[10, 10]"));
    EXPECT_EQ(world.at("nest").at("ground"), true);
}

TEST_F(WorldDumpKeysTest, AnAnimalInTheWaterIsNotOnLand) {
    AddTile("grass", 10, 11);
    AddTile("sea", 10, 12, 3);
    AddAnimal("slime", 2001001);
    BuildIsland();
    Step(3.2f);
    auto* slime = scene->Animals.at(0).object.Get();
    // onTile and onLand vary independently: these cases cover three of the four pairs, and the
    // slime on the edge in the test above is the fourth, with both true.
    const struct {
        engine::Vec2 at;
        bool onTile, onLand;
    } cases[] = {
        {{36.25f, 32.64f}, true, false},  // the water tile's middle
        {{36.25f, 31.40f}, true, false},  // just inside the water tile
        {{36.25f, 25.00f}, false, false}, // the open sea below the nest
        {{36.25f, 27.20f}, false, true},  // the nest's own ground
    };
    for (const auto& c : cases) {
        // Dumped without a Step in between, so the slime cannot walk off the point being checked.
        slime->transform().SetPosition({c.at.x, c.at.y, 0});
        const auto animal = Object(Dump().at("world"), "animal", "slime");
        EXPECT_EQ(animal.at("onTile"), c.onTile) << c.at.x << "," << c.at.y;
        EXPECT_EQ(animal.at("onLand"), c.onLand) << c.at.x << "," << c.at.y;
    }
}

} // namespace
} // namespace atl::test
