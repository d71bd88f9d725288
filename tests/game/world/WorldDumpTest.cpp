#include "WorldFixture.hpp"

#include "engine/script/StateDump.hpp"
#include "game/world/RobotObject.hpp"
#include "game/world/TrashObject.hpp"

#include <nlohmann/json.hpp>

#include <map>

namespace atl::test {
namespace {

class WorldDumpTest : public WorldTest {
public:
    nlohmann::json Dump() const {
        engine::StateDump dump;
        game::RegisterWorldDump(dump);
        return nlohmann::json::parse(dump.Text());
    }
};

TEST_F(WorldDumpTest, WithoutTheIslandTheSectionIsAbsent) {
    EXPECT_FALSE(Dump().contains("world"));
    EXPECT_TRUE(engine::FindObjectsOfType<game::SceneController>().empty()) << "the dump made no scene controller";
}

TEST_F(WorldDumpTest, EveryWorldObjectIsListedWithItsKindPlaceStateAndBubble) {
    AddTiles(2, 2);
    auto ready = player->PlayerMapData->TileDatas[1];
    ready->isgeneratingfood = true;
    ready->waitfoodtime = 5;
    ready->startfoodtime = Now() - 10;
    auto cow = AddAnimal("cow", 2003001);
    cow->isgeneratingamber = true;
    cow->waitambertime = 5;
    cow->startambertime = Now() - 10;
    AddAnimal("ghost", 2001001, false);
    player->PlayerEggData = std::make_shared<game::EggData>();
    player->PlayerEggData->eggid = 1003;
    player->PlayerEggData->starttime = Now() - 100;
    player->PlayerEggData->waittime = 10;
    AddTrashKind(4, 3);
    player->TrashData[4] = 0;
    BuildIsland();
    Step(4.2f);
    scene->TrashViewDic.at(4)->GetComponent<game::TrashObject>()->OnClick();

    const auto world = Dump().at("world");
    std::map<std::string, int> kinds;
    for (const auto& object : world.at("objects")) {
        ++kinds[object.at("kind").get<std::string>()];
        ASSERT_EQ(object.at("position").size(), 3u);
    }
    EXPECT_EQ(kinds, (std::map<std::string, int>{{"tile", 4}, {"animal", 1}, {"tombstone", 1}, {"egg", 1},
                                                  {"trash", 1}, {"robot", 1}}));
    for (const auto& object : world.at("objects")) {
        const auto kind = object.at("kind").get<std::string>();
        const auto id = object.at("id");
        if (kind == "tile" && id == ready->id) {
            EXPECT_EQ(object.at("state"), "ready");
            EXPECT_EQ(object.at("bubble"), "food");
            const auto p = game::TileBuilder::GetTilePosition(ready->Coordinate());
            EXPECT_FLOAT_EQ(object.at("position")[0].get<float>(), p.x);
            EXPECT_FLOAT_EQ(object.at("position")[1].get<float>(), p.y);
        } else if (kind == "tile") {
            EXPECT_EQ(object.at("state"), "idle");
            EXPECT_TRUE(object.at("bubble").is_null());
        } else if (kind == "animal") {
            EXPECT_EQ(id, "cow");
            EXPECT_EQ(object.at("bubble"), "amber");
            EXPECT_EQ(object.at("onTile"), true);
            EXPECT_EQ(object.at("state"), "Idle");
        } else if (kind == "egg") {
            EXPECT_EQ(id, 1003);
            EXPECT_EQ(object.at("bubble"), "egg");
            EXPECT_EQ(object.at("state"), "resting");
        } else if (kind == "trash") {
            EXPECT_EQ(id, 4);
            EXPECT_EQ(object.at("state"), "dirty");
            EXPECT_NEAR(object.at("progress").get<float>(), 1.0f / 3, 1e-4);
        }
    }
    EXPECT_EQ(world.at("foodBubbles"), 1);
    EXPECT_EQ(world.at("amberBubbles"), 1);
    EXPECT_GE(world.at("navMeshBuilds").get<int>(), 1);
}

} // namespace
} // namespace atl::test
