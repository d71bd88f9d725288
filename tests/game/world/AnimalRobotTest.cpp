/*
 * Drives the island's animals and its robot through simulated frames and checks their states,
 * animations, positions and calls to the server. A test first fills the player's records, then
 * builds the island from them and steps time until the objects have appeared. From there it lets
 * the timers run, or raises a tap or changes a field by hand, and steps on. The waits are chosen
 * to fall just before or just after a known delay, so a changed delay in the game shows up here as
 * a wrong state.
 */
#include "WorldFixture.hpp"

#include "engine/anim/SkeletonAnimation.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "game/input/ClickEvent.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "game/world/AnimalObject.hpp"
#include "game/world/RobotObject.hpp"

namespace atl::test {
namespace {

using game::AnimalMoveType;
using game::AnimalObject;
using game::AnimalState;
using game::TileBuilder;

class AnimalTest : public WorldTest {
public:
    /// The island of 4 × 3 tiles with one animal of `species`, after its appearance.
    AnimalObject* Island(int species, std::shared_ptr<game::AnimalData>* record = nullptr) {
        AddTiles(4, 3);
        // The record has to exist before BuildIsland, because the island's objects are made from
        // the records. A caller that passes `record` shares ownership of it and can go on changing
        // it.
        auto animal = AddAnimal("a", species);
        if (record) *record = animal;
        BuildIsland();
        Step(3.05f);
        engine.Step(0.05f); // its Start
        // The lookup can give null, so the tests assert on the result before using it.
        return scene->FindAnimal(*animal);
    }
};

TEST_F(AnimalTest, ALandAnimalIdlesTenSecondsThenWalksAtLeastHalfWayToATile) {
    AnimalObject* animal = Island(2003001);
    ASSERT_NE(animal, nullptr);
    EXPECT_EQ(animal->currentState, AnimalState::Idle);
    EXPECT_EQ(animal->skeletonAnimation->currentAnimationName(0), "idle");
    const auto start = animal->transform().position();
    // The two steps bracket the switch: still idle after 9.8 s, walking after 10.1 s.
    Step(9.8f);
    EXPECT_EQ(animal->currentState, AnimalState::Idle);
    Step(0.3f);
    ASSERT_EQ(animal->currentState, AnimalState::Move);
    const auto target = animal->agent->destination();
    // The target lies on the segment from the start towards one tile's centre, past its middle.
    bool onSegment = false;
    // Which tile the animal chose is not asked for, so one fitting tile among them is enough.
    for (const auto& ref : builder->GetTileBuilders()) {
        const auto tile = ref->transform().position();
        const engine::Vec2 d{tile.x - start.x, tile.y - start.y};
        const engine::Vec2 t{target.x - start.x, target.y - start.y};
        // The projection of t on d, as a fraction of d: 0.5 is the middle of the way and 1 the
        // tile's centre. With d = (3.625, 1.36) and t = (2.9, 1.088) it is 11.99 / 14.99 = 0.8.
        const float along = d.Length() > 0 ? (t.x * d.x + t.y * d.y) / (d.x * d.x + d.y * d.y) : 0.5f;
        // The cross product divided by the length of d is the target's distance from the line; the
        // floor of 1e-3 keeps the divisor above zero.
        const float off = std::abs(t.x * d.y - t.y * d.x) / std::max(d.Length(), 1e-3f);
        if (along >= 0.5f - 1e-3f && along <= 1 + 1e-3f && off < 1e-2f) onSegment = true;
    }
    EXPECT_TRUE(onSegment);
    Step(0.2f);
    EXPECT_EQ(animal->skeletonAnimation->currentAnimationName(0), "move");
    // It walks until it arrives, then idles again, always on the island.
    for (int i = 0; i < 400 && animal->currentState == AnimalState::Move; ++i) {
        engine.Step(0.05f);
        const auto p = animal->transform().position();
        // A cell without a tile gives null, which is how leaving the land is noticed in the very
        // frame it happens.
        ASSERT_NE(builder->GetTileBuilder(TileBuilder::PointToCoordinate(p.x, p.y)), nullptr) << "walked into the sea";
    }
    EXPECT_EQ(animal->currentState, AnimalState::Idle);
}

TEST_F(AnimalTest, TheArtFacesLeftAndIsMirroredToWalkRight) {
    AnimalObject* animal = Island(2003001);
    ASSERT_NE(animal, nullptr);
    struct Case {
        bool left;
        float sign;
    };
    for (const Case c : {Case{true, 1}, Case{false, -1}}) {
        // Facing is the sign of the picture's x scale. The y scale is checked too, since a flip
        // must not turn the animal upside down.
        animal->Flip(c.left);
        EXPECT_FLOAT_EQ(animal->Picture()->localScale().x, c.sign);
        EXPECT_FLOAT_EQ(animal->Picture()->localScale().y, 1);
    }
}

TEST_F(AnimalTest, ATapStopsTheWalkPlaysTouchAndTogglesTheMapInfo) {
    bool shown = false;
    int opened = 0, closed = 0;
    // The three ports play the info panel and share `shown`: once the panel has been opened, the
    // next tap is told that it is open and takes the closing branch.
    ports.mapInfoIsShow = [&] { return shown; };
    ports.mapInfoShow = [&](AnimalObject&) { ++opened, shown = true; };
    ports.mapInfoClose = [&] { ++closed, shown = false; };
    AnimalObject* animal = Island(2003001);
    ASSERT_NE(animal, nullptr);
    // Past the ten idle seconds, so the tap below interrupts a walk.
    Step(10.2f);
    ASSERT_EQ(animal->currentState, AnimalState::Move);
    // Raises the click component's event directly, without a pointer or a hit test.
    animal->gameObject().GetComponent<game::ClickEvent>()->EndCallBackFunction.Invoke();
    EXPECT_EQ(animal->currentState, AnimalState::ClickReaction);
    EXPECT_FALSE(animal->agent->hasPath()) << "it stops where it is";
    EXPECT_EQ(opened, 1);
    engine.Step(0.05f);
    EXPECT_EQ(animal->skeletonAnimation->currentAnimationName(0), "touch");
    // Compared exactly after half a second, so even a slow drift along the old path would fail.
    const auto p = animal->transform().position();
    Step(0.5f);
    EXPECT_EQ(animal->transform().position(), p);
    animal->AnimalReaction();
    EXPECT_EQ(closed, 1) << "a tap while the panel is open only closes it";
    // The reaction ends in Idle, not in the interrupted walk. 2.1 s is too short for a new
    // ten-second idle to run out, so Idle here can't be missed.
    Step(2.1f);
    EXPECT_EQ(animal->currentState, AnimalState::Idle);
}

TEST_F(AnimalTest, AnImmovableSpeciesNeverWalksButReacts) {
    AnimalObject* animal = Island(2001001);
    ASSERT_NE(animal, nullptr);
    // Replaces the species' own move type after Start has run, so the type must be read again when
    // the animal decides whether to walk.
    animal->animalMoveType = AnimalMoveType::Land_Immovable;
    const auto p = animal->transform().position();
    // Well beyond the ten seconds after which a land animal sets off.
    Step(25);
    EXPECT_EQ(animal->currentState, AnimalState::Idle);
    EXPECT_EQ(animal->transform().position(), p);
    animal->AnimalReaction();
    EXPECT_EQ(animal->currentState, AnimalState::ClickReaction);
}

TEST_F(AnimalTest, AFlyingAnimalHoversRisesWhileIdleAndGlidesToItsDestination) {
    AnimalObject* animal = Island(2004002);
    ASSERT_NE(animal, nullptr);
    EXPECT_EQ(animal->animalMoveType, AnimalMoveType::Sky);
    // A flying animal has no navigation agent, so its destination is read from its own field
    // further down.
    EXPECT_EQ(animal->agent.Get(), nullptr);
    const float shift = animal->ShiftY;
    // The tolerance takes in 5.00 to 5.02: a starting height of 5 and up to two rises of 0.01 in
    // the frames already run.
    EXPECT_NEAR(shift, 5.01f, 0.011f);
    const auto y = animal->transform().position().y;
    Step(1.0f); // 20 frames at 0.01 each
    EXPECT_NEAR(animal->ShiftY - shift, 0.20f, 1e-3);
    EXPECT_NEAR(animal->transform().position().y - y, 0.20f, 1e-3);
    // The picture is sorted by the ground point.
    EXPECT_NEAR(animal->Picture()->localPosition().z, animal->transform().localPosition().y - animal->ShiftY, 1e-4);
    // Together with the second above this makes ten seconds, after which the glide has begun.
    Step(9.0f);
    ASSERT_EQ(animal->currentState, AnimalState::Move);
    const auto before = animal->ShiftY;
    engine.Step(0.05f);
    EXPECT_LT(animal->ShiftY, before) << "sinks back towards 5 while gliding";
    // Up to 200 s of frames, far more than a walk gets above.
    for (int i = 0; i < 4000 && animal->currentState == AnimalState::Move; ++i) engine.Step(0.05f);
    EXPECT_EQ(animal->currentState, AnimalState::Idle);
    const auto here = animal->transform().localPosition();
    // The destination is a ground point, so the hover height is taken off first: at y = 9 with a
    // ShiftY of 5 the animal is over y = 4.
    const engine::Vec2 ground{here.x, here.y - animal->ShiftY};
    EXPECT_LE((ground - animal->Destination).Length(), 0.06f);
}

TEST_F(AnimalTest, ACustomLookWithoutFeetIsDrawnHalfAUnitLower) {
    // The DNA rows go into the table before the island is built, since the looks are put together
    // from them: 101 is a body, 102 a foot, 103 a head.
    for (int id : {101, 102, 103}) {
        game::DNATableData dna;
        dna.id = id;
        dna.skinname = id == 101 ? "Body_Jelly" : id == 102 ? "Foot_Paw" : "Head_Leaf";
        tables->DNATable.TryAdd(id, dna);
    }
    std::shared_ptr<game::AnimalData> record;
    AddTiles(2, 2);
    auto withFeet = AddAnimal("feet", 2001001);
    (*withFeet->DNAs)[game::AnimalSlotType::Body] = 101;
    (*withFeet->DNAs)[game::AnimalSlotType::Foot] = 102;
    // Has DNA but none in the foot slot, which is the case that lowers the picture. An animal
    // without any DNA, like the next one, counts as having feet.
    auto without = AddAnimal("nofeet", 2001001);
    (*without->DNAs)[game::AnimalSlotType::Body] = 101;
    (*without->DNAs)[game::AnimalSlotType::Head] = 103;
    auto plain = AddAnimal("plain", 2001001);
    BuildIsland();
    Step(3.2f);
    auto* a = scene->FindAnimal(*withFeet);
    auto* b = scene->FindAnimal(*without);
    auto* c = scene->FindAnimal(*plain);
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(a->HasFoot);
    EXPECT_FALSE(b->HasFoot);
    EXPECT_TRUE(c->HasFoot);
    EXPECT_FLOAT_EQ(a->Picture()->localPosition().y, 0);
    EXPECT_FLOAT_EQ(b->Picture()->localPosition().y, -0.5f);
    const auto& skinA = a->skeletonAnimation->skeleton().skin();
    ASSERT_NE(skinA, nullptr);
    EXPECT_EQ(skinA->name(), "custom-slime");
    // Each look holds every attachment of the parts named by its DNA, and only those.
    auto holds = [](const AnimalObject* animal, const char* part) {
        const auto source = animal->skeletonAnimation->skeleton().data().FindSkin(part);
        // An empty part would pass the loop below without one comparison, so it counts as not
        // held.
        if (!source || source->empty()) return false;
        const auto& mine = animal->skeletonAnimation->skeleton().skin()->attachments();
        // Both the key and the attachment must match; another part's attachment under the same key
        // is a failure.
        for (const auto& [key, attachment] : source->attachments())
            if (auto it = mine.find(key); it == mine.end() || it->second != attachment) return false;
        return true;
    };
    EXPECT_TRUE(holds(a, "Foot/Foot_Paw"));
    EXPECT_FALSE(holds(a, "Head/Head_Leaf"));
    EXPECT_TRUE(holds(b, "Head/Head_Leaf"));
    EXPECT_FALSE(holds(b, "Foot/Foot_Paw"));
    // Without DNA the template's own look stands, with the stub feet it is given.
    EXPECT_TRUE(holds(c, "Foot/Foot_Stub"));
}

TEST_F(AnimalTest, TheBirthShowsNothingThenGrowsInFifteenSteps) {
    AnimalObject* animal = Island(2001001);
    ASSERT_NE(animal, nullptr);
    animal->PlayBornAnimation();
    EXPECT_FLOAT_EQ(animal->Picture()->localScale().x, 0);
    // Nothing has grown yet after 0.75 s; the frames after this are short enough to catch the
    // steps of the growth one by one.
    Step(0.75f);
    EXPECT_FLOAT_EQ(animal->Scale, 0);
    std::vector<float> seen;
    for (int i = 0; i < 60; ++i) {
        engine.Step(0.01f);
        // Frames that leave the scale as it was add no entry, so `seen` lists the steps and not
        // the frames.
        if (seen.empty() || seen.back() != animal->Scale) seen.push_back(animal->Scale);
    }
    EXPECT_FLOAT_EQ(animal->Scale, 1);
    ASSERT_GE(seen.size(), 16u) << "0, then fifteen steps of 1/15 (the last one set to exactly 1)";
    EXPECT_FLOAT_EQ(seen[0], 0);
    // Differences are compared, so a skipped step shows as 2/15. The size check above keeps index
    // 15 in range.
    for (std::size_t i = 1; i < 16; ++i) EXPECT_NEAR(seen[i] - seen[i - 1], 1.0f / 15, 1e-4) << i;
}

class RobotTest : public WorldTest {
public:
    // Looked up afresh on each call; null while the scene holds no robot.
    game::RobotObject* Robot() const {
        auto* robot = scene->RobotInstance.Get();
        return robot ? robot->GetComponent<game::RobotObject>() : nullptr;
    }
};

TEST_F(RobotTest, TheRobotWalksToAReadyFoodBubbleAndCollectsIt) {
    AddTiles(4, 3);
    auto tile = player->PlayerMapData->TileDatas[5];
    tile->isgeneratingfood = true;
    tile->waitfoodtime = 10;
    // Started 20 s ago with a wait of 10 s, so the food is ready before the island is built.
    tile->startfoodtime = Now() - 20;
    BuildIsland();
    auto* robot = Robot();
    ASSERT_NE(robot, nullptr);
    // Puts the robot at a known place, so the walk to the bubble starts from the same spot in each
    // run.
    robot->transform().SetPosition(TileBuilder::GetTilePosition(10, 10));
    Step(1.5f);
    ASSERT_EQ(scene->LiveFoodIndicators(), 1u);
    Step(2.6f);
    ASSERT_EQ(robot->_state, game::RobotState::Move) << "heads for the bubble within 4 seconds";
    EXPECT_EQ(robot->targetTile.Get(), builder->GetTileBuilder(tile->Coordinate()));
    EXPECT_EQ(robot->skeletonAnimation->currentAnimationName(0), "move");
    // Stops in the frame that sends the call, so the position read below is the one at the moment
    // of collecting.
    for (int i = 0; i < 600 && CallsTo("collectFoodFromServer").empty(); ++i) engine.Step(0.05f);
    ASSERT_EQ(CallsTo("collectFoodFromServer").size(), 1u);
    const auto p = robot->transform().position();
    const auto t = TileBuilder::GetTilePosition(tile->Coordinate());
    EXPECT_LT((engine::Vec2{p.x - t.x, p.y - t.y}).Length(), 0.2f) << "collected on arrival";
    EXPECT_TRUE(Told("food 5"));
    engine.Step(0.05f);
    EXPECT_EQ(robot->_state, game::RobotState::None);
    // Depth follows height for the robot too, so it is sorted among the other objects by where it
    // stands.
    EXPECT_FLOAT_EQ(robot->transform().localPosition().z, robot->transform().localPosition().y);
}

TEST_F(RobotTest, WithNothingToCollectTheRobotStrollsOnlyAfterFifteenSeconds) {
    AddTiles(3, 3);
    BuildIsland();
    auto* robot = Robot();
    ASSERT_NE(robot, nullptr);
    Step(14.5f);
    EXPECT_EQ(robot->_state, game::RobotState::None);
    Step(2.0f); // the decision at 16 s
    EXPECT_EQ(robot->_state, game::RobotState::Move);
    // No target tile and no target animal tell a stroll from a walk to collect something.
    EXPECT_EQ(robot->targetTile.Get(), nullptr);
    EXPECT_EQ(robot->targetAnimal, nullptr);
}

TEST_F(RobotTest, ABubbleCollectedMeanwhileIsNotCollectedAgain) {
    AddTiles(2, 2);
    auto tile = player->PlayerMapData->TileDatas[0];
    tile->isgeneratingfood = true;
    tile->waitfoodtime = 10;
    tile->startfoodtime = Now() - 20;
    BuildIsland();
    auto* robot = Robot();
    Step(4.1f);
    ASSERT_EQ(robot->_state, game::RobotState::Move);
    // The record is shared with the game, so the change takes effect while the robot is already
    // under way.
    tile->isgeneratingfood = false; // the player got there first
    // Runs until the robot has left Move, so the check below covers its arrival as well.
    for (int i = 0; i < 600 && robot->_state == game::RobotState::Move; ++i) engine.Step(0.05f);
    EXPECT_TRUE(CallsTo("collectFoodFromServer").empty());
}

TEST_F(RobotTest, FoodAndAmberChoicesSplitAboutEvenly) {
    AddTiles(3, 3);
    auto cow = AddAnimal("cow", 2003001);
    cow->isgeneratingamber = true;
    cow->waitambertime = 1;
    cow->startambertime = Now() - 100;
    auto tile = player->PlayerMapData->TileDatas[0];
    tile->isgeneratingfood = true;
    tile->waitfoodtime = 1;
    tile->startfoodtime = Now() - 100;
    BuildIsland();
    Step(4.5f);
    ASSERT_EQ(scene->LiveFoodIndicators(), 1u);
    ASSERT_EQ(scene->LiveAmberIndicators(), 1u);
    auto* robot = Robot();
    int food = 0, amber = 0;
    for (int i = 0; i < 400; ++i) {
        // A full counter makes a decision due at once, and dropping the callback discards what the
        // previous round's move would have done on arrival. Each round is thus a fresh choice.
        robot->timeCounter = game::GlobalDefine::robotUpdateTime;
        robot->callbackAfterMove = nullptr;
        engine.Step(0.01f);
        engine.Step(0.01f); // the move starts at the end of the frame
        robot->isFood ? ++food : ++amber;
    }
    // With even odds 400 rounds give about 200 of each, with a standard deviation of 10. The limit
    // of 140 lies six deviations below, so chance alone hardly fails it.
    EXPECT_GT(food, 140);
    EXPECT_GT(amber, 140);
}

} // namespace
} // namespace atl::test
