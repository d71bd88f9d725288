// `wait-for world NAME`: what a script may wait for on the island.

#include "WorldFixture.hpp"

#include "engine/script/WaitConditions.hpp"
#include "game/world/WorldDump.hpp"
#include "game/world/RobotObject.hpp"

namespace atl::test {
namespace {

class WorldWaitsTest : public WorldTest {
public:
    // The base goes first, as it sets up the engine and the player. A failed ASSERT_NE here keeps
    // the test body from running, so the tests use `condition` without a null check.
    void SetUp() override {
        WorldTest::SetUp();
        game::RegisterWorldWaits(conditions);
        condition = conditions.Find("world");
        ASSERT_NE(condition, nullptr);
    }
    bool Holds(std::string_view name) const { return condition->holds(name); }

    engine::WaitConditions conditions;
    const engine::WaitConditions::Condition* condition = nullptr;
};

TEST_F(WorldWaitsTest, NamesAreCheckedWhenTheScriptIsRead) {
    for (const char* good : {"no-food-bubble", "food-ready", "food-ready-in 0.5", "robot-walking", "robot-to-food",
                             "robot-standing", "egg", "no-egg", "animals 2"})
        EXPECT_EQ(condition->check(good), "") << good;
    // Besides unknown names: a number missing, not numeric or negative, an argument too many, and
    // an empty name.
    for (const char* bad : {"bubble", "food-bubble", "food-ready-in", "food-ready-in soon", "food-ready-in -1",
                            "animals", "animals 2 3", "egg 1", "no-egg 1", ""}) {
        // Only the start is compared, so the list of names after no-food-bubble may change without
        // breaking this.
        const std::string reason = condition->check(bad);
        EXPECT_TRUE(reason.starts_with("unknown island condition \"" + std::string(bad) + "\" (no-food-bubble,"))
            << bad << ": " << reason;
    }
}

// The negative names must fail as well, or a script waiting for no-egg would go on before the
// island exists.
TEST_F(WorldWaitsTest, WithoutAnIslandNothingHolds) {
    EXPECT_FALSE(Holds("no-food-bubble"));
    EXPECT_FALSE(Holds("no-egg"));
    EXPECT_EQ(condition->describe(), "there is no island");
}

TEST_F(WorldWaitsTest, FoodReadinessBubblesAndTheRobot) {
    auto tile = AddTile("a", 10, 11);
    AddTile("b", 11, 10);
    tile->isgeneratingfood = true;
    tile->waitfoodtime = 60;
    tile->startfoodtime = Now() - 58; // ready in 2 s
    BuildIsland();
    // Frames do not move the manual clock, so exactly 60 - 58 = 2 s remain after this: within 2,
    // but not within 1.5.
    Step(1.1f);
    EXPECT_TRUE(Holds("food-ready-in 2"));
    EXPECT_FALSE(Holds("food-ready-in 1.5"));
    EXPECT_FALSE(Holds("food-ready"));
    EXPECT_TRUE(Holds("no-food-bubble"));
    EXPECT_NE(condition->describe().find("the next food in 2"), std::string::npos) << condition->describe();
    // Moves the clock without running a frame: readiness follows at once, while the bubble has to
    // wait for frames.
    clock->Advance(std::chrono::seconds(2));
    EXPECT_TRUE(Holds("food-ready"));
    EXPECT_FALSE(Holds("food-ready-in 2")) << "ready now: no longer on its way";
    EXPECT_TRUE(Holds("no-food-bubble")) << "the bubble pass has not run yet";
    Step(1.05f);
    EXPECT_FALSE(Holds("no-food-bubble"));
    EXPECT_TRUE(Holds("robot-standing"));
    Step(2.0f); // the robot's first decision, 4 s after the build
    EXPECT_TRUE(Holds("robot-walking"));
    EXPECT_TRUE(Holds("robot-to-food"));
    EXPECT_FALSE(Holds("robot-standing"));
}

TEST_F(WorldWaitsTest, TheEggAndTheAnimals) {
    AddTiles(2, 2);
    AddAnimal("one", 2001001);
    player->PlayerEggData = std::make_shared<game::EggData>();
    player->PlayerEggData->eggid = 1001;
    player->PlayerEggData->starttime = Now();
    player->PlayerEggData->waittime = 300;
    BuildIsland();
    Step(0.1f);
    EXPECT_TRUE(Holds("egg"));
    EXPECT_FALSE(Holds("no-egg"));
    EXPECT_FALSE(Holds("animals 1")) << "animals come after 3 seconds";
    // 3.1 s since the build in all, just past the animals' arrival.
    Step(3.0f);
    EXPECT_TRUE(Holds("animals 1"));
    EXPECT_FALSE(Holds("animals 2"));
    // Clearing the record is followed by SyncEgg, which brings the scene in line with it; the two
    // frames after that let the change take effect.
    player->PlayerEggData = nullptr;
    scene->SyncEgg();
    Step(0.1f);
    EXPECT_TRUE(Holds("no-egg"));
    EXPECT_FALSE(Holds("egg"));
}

} // namespace
} // namespace atl::test
