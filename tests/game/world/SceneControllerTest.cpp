/*
 * Exercises the scene's handling of animals, food and amber bubbles, trash, the egg, the nest and
 * the tile marker on a built island. Tests fill the player's records, call BuildIsland, let time
 * pass, then read the scene's lists, the calls sent to the server and the notes found by Told. Two
 * times are at work: Step and engine.Step run the engine, while clock->Advance moves the time that
 * record deadlines are measured against. Clicks come either as a scripted tap through the pointer
 * router or by calling the handler directly.
 */
#include "WorldFixture.hpp"

#include <gmock/gmock.h>

#include <set>

#include "engine/anim/SkeletonAnimation.hpp"
#include "engine/core/Screen.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/input/PointerRouter.hpp"
#include "engine/render/Camera.hpp"
#include "game/input/ClickEvent.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "game/world/AnimalObject.hpp"
#include "game/world/EggObject.hpp"
#include "game/world/TrashObject.hpp"

namespace atl::test {
namespace {

using game::TileBuilder;

class SceneControllerTest : public WorldTest {
public:
    /// Food under way on `tile`, ready `overdue` seconds ago (negative: not yet).
    void Growing(game::TileData& tile, std::int64_t overdue) {
        tile.isgeneratingfood = true;
        tile.waitfoodtime = 60;
        // Start plus the 60 s wait gives Now() - overdue. With 5 the food was ready five seconds
        // ago; with -1 it started 59 s ago and one second is left.
        tile.startfoodtime = Now() - 60 - overdue;
    }
    // The same arithmetic as in Growing, on an animal's amber fields.
    void Producing(game::AnimalData& animal, std::int64_t overdue) {
        animal.isgeneratingamber = true;
        animal.waitambertime = 60;
        animal.startambertime = Now() - 60 - overdue;
    }
    // Null means that the list has no entry for this tile. The first match wins, so a duplicate
    // entry has to be caught by checking the list's size.
    engine::GameObject* FoodBubbleOf(const TileBuilder* tile) const {
        for (const auto& e : scene->FoodIndicator)
            if (e.tile.Get() == tile) return e.bubble.Get();
        return nullptr;
    }
    /// A tap at the world point, through the mouse, the pointer router and the colliders.
    void TapWorld(engine::Vec3 world) {
        const engine::Vec3 screen = engine::Camera::main()->WorldToScreenPoint(world);
        // The press is planned for the next frame and the release for the one after, so the two
        // steps below are both needed to complete the tap.
        const auto frame = engine.frameCount() + 1;
        input->Script({engine::ScriptedPointerEvent::AtFrame(frame, engine::PointerAction::Down, {screen.x, screen.y}),
                       engine::ScriptedPointerEvent::AtFrame(frame + 1, engine::PointerAction::Up, {screen.x, screen.y})});
        engine.Step(0.05f);
        engine.Step(0.05f);
    }
    engine::InputSystem* input = nullptr;

    void SetUp() override {
        engine::Screen::SetSize(1280, 720);
        WorldTest::SetUp();
        // AddSystem takes ownership, so input is only a borrowed pointer for scripting taps. The
        // input system is added before the router that passes its events on.
        input = &engine.AddSystem(std::make_unique<engine::InputSystem>(engine));
        engine.AddSystem(std::make_unique<engine::PointerRouter>(engine));
    }
};

TEST_F(SceneControllerTest, AnimalsAppearAfterThreeSecondsAllAtOnceEachOnATile) {
    AddTiles(4, 3);
    for (int i = 0; i < 6; ++i) AddAnimal("a" + std::to_string(i), i % 2 ? 2003001 : 2001001);
    AddAnimal("dead", 2001001, false);
    BuildIsland();
    // 2.9 s falls just short of the three-second wait, and the next step reaches 3.1 s. Seven
    // entries are expected then: six living animals and the dead one.
    Step(2.9f);
    EXPECT_TRUE(scene->Animals.empty());
    Step(0.2f);
    ASSERT_EQ(scene->Animals.size(), 7u);
    for (const auto& entry : scene->Animals) {
        const auto p = entry.object->transform().position();
        // The position is turned back into a cell, so an animal may stand anywhere on a tile, but
        // not over a cell without one.
        const auto cell = TileBuilder::PointToCoordinate(p.x, p.y);
        EXPECT_NE(builder->GetTileBuilder(cell), nullptr) << entry.data->id << " stands off the island";
        EXPECT_EQ(entry.object->CacheAnimalData.get(), entry.data.get());
        EXPECT_EQ(&entry.object->transform().parent()->gameObject(), &builder->gameObject());
    }
    // The dead animal was added last and the list keeps the order of the records, so back() is its
    // entry. It still gets an object, under the tombstone name, and one that may not move.
    EXPECT_EQ(scene->Animals.back().object->gameObject().name(), "Animal_Tombstone");
    EXPECT_EQ(scene->Animals.back().object->animalMoveType, game::AnimalMoveType::Land_Immovable);
    // The pass does not make a second copy.
    scene->SetAnimalDirty();
    Step(0.1f);
    EXPECT_EQ(scene->Animals.size(), 7u);
}

TEST_F(SceneControllerTest, WithoutTilesNoAnimalIsPlacedAndTheRandomPointIsTheOrigin) {
    AddAnimal("a", 2001001);
    BuildIsland();
    Step(3.5f);
    // With no tile to stand on, the animal is left out instead of being put at the origin, which
    // GetRandomPointOnIsland returns as its fallback.
    EXPECT_TRUE(scene->Animals.empty());
    EXPECT_EQ(scene->GetRandomPointOnIsland(), (engine::Vec2{0, 0}));
}

TEST_F(SceneControllerTest, AReadyTileGetsOneFoodBubbleWithinASecond) {
    AddTiles(2, 1);
    auto tile = player->PlayerMapData->TileDatas[0];
    Growing(*tile, -1); // ready in one second
    BuildIsland();
    Step(0.5f);
    auto* built = builder->GetTileBuilder(tile->Coordinate());
    EXPECT_EQ(FoodBubbleOf(built), nullptr);
    // The clock passes the one second that was left, which makes the food ready but shows nothing
    // yet. The 1.1 s step then gives the bubble pass, due within a second, time to run.
    clock->Advance(std::chrono::seconds(2));
    Step(1.1f);
    auto* bubble = FoodBubbleOf(built);
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(&bubble->transform().parent()->gameObject(), &built->gameObject());
    // Two more seconds let the pass run again over a tile that is still ready, which is when a
    // second bubble would appear.
    Step(2.0f);
    EXPECT_EQ(scene->FoodIndicator.size(), 1u) << "not created twice for the same tile";
    EXPECT_EQ(FoodBubbleOf(built), bubble);
}

TEST_F(SceneControllerTest, TappingAFoodBubbleCollectsItAndTheAnswerRaisesTheFoodCounter) {
    AddTiles(1, 1);
    auto tile = player->PlayerMapData->TileDatas[0];
    Growing(*tile, 5);
    player->PlayerData->food = 3;
    BuildIsland();
    Step(1.2f);
    auto* bubble = FoodBubbleOf(builder->GetTileBuilder(tile->Coordinate()));
    ASSERT_NE(bubble, nullptr);
    // Aims half a unit above the bubble's position, where the tap has to meet its collider.
    TapWorld(bubble->transform().position() + engine::Vec3{0, 0.5f, 0});
    const auto calls = CallsTo("collectFoodFromServer");
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_TRUE(calls[0].data.has_value());
    EXPECT_THAT(*calls[0].data, ::testing::Contains(std::pair<std::string, std::optional<std::string>>("tileid", tile->id)));
    // The icons are checked before the server's answer is supplied below, so they must start with
    // the tap itself.
    EXPECT_TRUE(Told("food 5")) << "five icons fly from the tile";
    // The newest call is taken to be the collect request, so nothing else may be sent between the
    // tap and this line.
    const auto index = transport->Calls().size() - 1;
    // The answer carries the new total and not a gain: food goes from 3 to 13. It also sets
    // isgeneratingfood to false, which lets the next pass remove the bubble.
    transport->Finish(index, CallOutcome::Success(
                                 R"({"resultcode":1,"data":{"playerinfo":{"food":13},"playertile":{"id":")" + tile->id +
                                 R"(","isgeneratingfood":false}}})"));
    Step(1.2f);
    EXPECT_EQ(player->PlayerData->food, 13);
    EXPECT_TRUE(scene->FoodIndicator.empty()) << "the bubble goes once the record stops producing";
}

TEST_F(SceneControllerTest, ABubbleThatIsNotReadyOnlyRerunsThePass) {
    AddTiles(1, 1);
    auto tile = player->PlayerMapData->TileDatas[0];
    BuildIsland();
    // Started 30 s ago with a 60 s wait, so 30 s are left. The click must neither call the server
    // nor send icons flying.
    Growing(*tile, -30);
    scene->OnClickFoodIndicator(builder->GetTileBuilder(tile->Coordinate()));
    EXPECT_TRUE(CallsTo("collectFoodFromServer").empty());
    EXPECT_FALSE(Told("food 5"));
}

TEST_F(SceneControllerTest, AmberBubblesSitOnTheirAnimalAndGoWithIt) {
    AddTiles(2, 2);
    auto cow = AddAnimal("cow", 2003001);
    Producing(*cow, 3);
    BuildIsland();
    // Three seconds until the animal exists, plus up to one more for the pass that gives it a
    // bubble.
    Step(4.2f);
    ASSERT_EQ(scene->AmberIndicator.size(), 1u);
    auto* animal = scene->FindAnimal(*cow);
    ASSERT_NE(animal, nullptr);
    EXPECT_EQ(&scene->AmberIndicator[0].bubble->transform().parent()->gameObject(), &animal->gameObject());
    scene->OnClickAmberIndicator(cow);
    EXPECT_EQ(CallsTo("collectAmberFromServer").size(), 1u);
    EXPECT_TRUE(Told("amber 5"));
    // The bubble is a child of the animal's object, so it has to go as well, and both the list and
    // the live count must drop to zero.
    scene->RemoveAnimal(*cow);
    Step(0.1f);
    EXPECT_EQ(scene->FindAnimal(*cow), nullptr);
    EXPECT_TRUE(scene->AmberIndicator.empty());
    EXPECT_EQ(scene->LiveAmberIndicators(), 0u);
    // The record is taken out before the pass is requested, so the pass has no cow to make an
    // object for.
    std::erase(player->PlayerAnimalDatas, cow);
    scene->SetAnimalDirty();
    Step(0.1f);
    EXPECT_TRUE(scene->Animals.empty()) << "the pass does not bring it back";
}

TEST_F(SceneControllerTest, TrashIsLimitedToTheTileCountAndCleanedByTaps) {
    AddTiles(3, 1);
    for (int id = 1; id <= 5; ++id) {
        // Kind 2 needs one tap and the others three; kind 1 pays 4 seeds. Five kinds wait for
        // three tiles, so two of them must stay unplaced.
        AddTrashKind(id, id == 2 ? 1.0f : 3.0f, id == 1 ? game::RewardType::Seed : game::RewardType::Food, 4);
        player->TrashData[id] = 0;
    }
    BuildIsland();
    engine.Step(0.05f);
    ASSERT_EQ(scene->TrashViewDic.size(), 3u);
    std::set<const TileBuilder*> tiles;
    for (const auto& [id, ref] : scene->TrashViewDic) {
        auto* trash = ref->GetComponent<game::TrashObject>();
        ASSERT_NE(trash, nullptr);
        tiles.insert(trash->targetTile.Get());
        const auto p = ref->transform().position();
        const auto t = trash->targetTile->transform().position();
        // The limits are half a tile, 3.625 / 2 and 1.36 / 2, so the trash lies within the tile it
        // names as its target.
        EXPECT_LE(std::abs(p.x - t.x), 1.8125f + 1e-4);
        EXPECT_LE(std::abs(p.y - t.y), 0.68f + 1e-4);
    }
    EXPECT_GE(tiles.size(), 2u) << "trash placed in one pass may share a tile, but not all of them";

    auto* first = scene->TrashViewDic.at(1).Get();
    auto* skeleton = first->GetComponent<engine::SkeletonAnimation>();
    auto* tap = first->GetComponent<game::ClickEvent>();
    // Calls the click handler directly, without the pointer router. Taps that do not finish the
    // cleaning play clean02, and the last one plays clean.
    tap->EndCallBackFunction.Invoke();
    EXPECT_EQ(skeleton->currentAnimationName(0), "clean02");
    ASSERT_TRUE(scene->TrashProgressViewDic.contains(1));
    auto* bar = scene->TrashProgressViewDic.at(1).Get();
    // The first child is the bar's fill, 3.04 wide when full. One tap of three gives about 1.013
    // and two give about 2.027; the third removes the bar instead of filling it.
    EXPECT_NEAR(bar->transform().GetChild(0).localScale().x, 3.04f / 3, 1e-4);
    EXPECT_NEAR(bar->transform().position().y, first->transform().position().y + 0.8f, 1e-3)
        << "the bar stands a collider's height above the trash";
    tap->EndCallBackFunction.Invoke();
    EXPECT_EQ(skeleton->currentAnimationName(0), "clean02");
    EXPECT_NEAR(bar->transform().GetChild(0).localScale().x, 2 * 3.04f / 3, 1e-4);
    tap->EndCallBackFunction.Invoke();
    EXPECT_EQ(skeleton->currentAnimationName(0), "clean");
    EXPECT_FALSE(scene->TrashProgressViewDic.contains(1));
    EXPECT_EQ(CallsTo("claimTrash").size(), 1u) << "the third tap claims the trash";
    tap->EndCallBackFunction.Invoke(); // ignored: cleaning is complete
    // The entry may already be gone after the claim, and then 3 stands in for it. If it is still
    // there, the fourth tap must not have raised it to 4.
    EXPECT_EQ(player->TrashData.count(1) ? player->TrashData.at(1) : 3, 3);
    // The claim went out at the third tap, but the object stays for its last animation: present at
    // 2.4 s, gone at 2.6 s.
    Step(2.4f);
    EXPECT_NE(scene->TrashViewDic.count(1), 0u) << "still there until 2.5 seconds have passed";
    Step(0.2f);
    EXPECT_EQ(scene->TrashViewDic.count(1), 0u);
    EXPECT_TRUE(Told("seed 4"));
}

TEST_F(SceneControllerTest, ALaterTrashPassAvoidsTheTilesTrashAlreadyLiesOn) {
    AddTiles(2, 1);
    AddTrashKind(1, 3);
    AddTrashKind(2, 3);
    player->TrashData[1] = 0;
    BuildIsland();
    engine.Step(0.05f);
    ASSERT_EQ(scene->TrashViewDic.size(), 1u);
    const auto* taken = scene->TrashViewDic.at(1)->GetComponent<game::TrashObject>()->targetTile.Get();
    // With one of two tiles taken, a pass that ignored this and picked evenly would still be right
    // half the time. Five rounds cut such luck to 1 in 32.
    for (int round = 0; round < 5; ++round) {
        player->TrashData[2] = 0;
        game::CurrentPort<game::PlayerWorldPort>()->forceSyncTrash();
        engine.Step(0.05f);
        ASSERT_TRUE(scene->TrashViewDic.contains(2));
        EXPECT_NE(scene->TrashViewDic.at(2)->GetComponent<game::TrashObject>()->targetTile.Get(), taken);
        // Trash 2 is destroyed and a frame is run, so the next round has to place it anew while
        // trash 1 keeps its tile.
        engine::Destroy(scene->TrashViewDic.at(2).Get());
        engine.Step(0.05f);
    }
}

TEST_F(SceneControllerTest, ATrashCleanedByItsFirstTapShowsNoBar) {
    AddTiles(1, 1);
    AddTrashKind(2, 1.0f, game::RewardType::Amber, 7);
    player->TrashData[2] = 0;
    BuildIsland();
    engine.Step(0.05f);
    ASSERT_TRUE(scene->TrashViewDic.contains(2));
    // The required count is 1, so the first tap is also the last and there is no partial progress
    // to show.
    scene->TrashViewDic.at(2)->GetComponent<game::ClickEvent>()->EndCallBackFunction.Invoke();
    EXPECT_TRUE(scene->TrashProgressViewDic.empty());
    Step(2.6f);
    EXPECT_TRUE(scene->TrashViewDic.empty());
    EXPECT_TRUE(Told("amber 7"));
}

TEST_F(SceneControllerTest, TheEggRestsOnTheNestAndItsBubbleAsksToHatch) {
    AddTiles(2, 2);
    player->PlayerEggData = std::make_shared<game::EggData>();
    player->PlayerEggData->id = "egg";
    player->PlayerEggData->eggid = 1002;
    player->PlayerEggData->waittime = 100;
    // Half of the 100 s wait is over. Advancing the clock by 60 s later puts the egg 10 s past its
    // time.
    player->PlayerEggData->starttime = Now() - 50;
    BuildIsland();
    engine.Step(0.05f);
    engine.Step(0.05f); // the egg made in the first frame starts in the second
    auto* egg = scene->Egg.Get();
    ASSERT_NE(egg, nullptr);
    EXPECT_EQ(egg->name(), "Egg1002");
    EXPECT_EQ(egg->transform().position(), TileBuilder::GetTilePosition(game::GlobalDefine::DefaultTileCoordinate));
    EXPECT_EQ(egg->GetComponent<engine::SkeletonAnimation>()->currentAnimationName(0), "fall");
    Step(0.5f);
    EXPECT_EQ(egg->GetComponent<engine::SkeletonAnimation>()->currentAnimationName(0), "idle");
    EXPECT_FALSE(scene->EggIndicator->activeSelf()) << "not complete yet";
    clock->Advance(std::chrono::seconds(60));
    engine.Step(0.05f);
    ASSERT_TRUE(scene->EggIndicator->activeSelf());
    scene->OnClickEggBubble();
    EXPECT_EQ(CallsTo("checkEggFromServer").size(), 1u);
    EXPECT_FALSE(scene->EggIndicator->activeSelf());

    // The hatch answer drops the egg record, then the world plays the birth.
    player->PlayerEggData = nullptr;
    // The chick's object must exist right after PlayEggBorn, without another step. Less than a
    // second has passed since the build, so it cannot come from the three-second animal pass.
    auto born = AddAnimal("chick", 2001001);
    const auto eggAt = egg->transform().position();
    scene->PlayEggBorn(born);
    // The scene lets go of the egg at once, although the object itself lives on for two seconds.
    EXPECT_EQ(scene->Egg.Get(), nullptr);
    EXPECT_TRUE(Told("se Born"));
    auto* animal = scene->FindAnimal(*born);
    ASSERT_NE(animal, nullptr);
    // The chick appears around a point 0.5 above the egg, up to 0.6 away on either axis.
    EXPECT_NEAR(animal->transform().position().x, eggAt.x, 0.6f);
    EXPECT_NEAR(animal->transform().position().y, eggAt.y + 0.5f, 0.6f);
    Step(1.9f);
    // Wraps the old pointer in a Ref to ask whether the object is still alive; at 1.9 s it must
    // be, at 2.1 s it must not.
    EXPECT_TRUE(static_cast<bool>(engine::Ref<engine::GameObject>(egg)));
    Step(0.2f);
    EXPECT_EQ(engine::FindObjectsOfType<game::EggObject>().size(), 0u) << "gone 2 seconds after hatching";
}

TEST_F(SceneControllerTest, ABoughtEggReplacesTheOldOneAndTheCameraGlidesToIt) {
    AddTiles(1, 1);
    player->PlayerEggData = std::make_shared<game::EggData>();
    player->PlayerEggData->eggid = 1001;
    BuildIsland();
    engine.Step(0.05f);
    auto* old = scene->Egg.Get();
    ASSERT_NE(old, nullptr);
    // The same record is changed in place and PlayEggAppear is what brings the world up to date.
    // One frame later a single egg may exist, named after the new id.
    player->PlayerEggData->eggid = 1004;
    game::CurrentPort<game::PlayerWorldPort>()->PlayEggAppear();
    engine.Step(0.05f);
    EXPECT_EQ(engine::FindObjectsOfType<game::EggObject>().size(), 1u);
    ASSERT_NE(scene->Egg.Get(), nullptr);
    EXPECT_EQ(scene->Egg->name(), "Egg1004");
    // The camera is told to focus on the new egg with an offset of 1.2 upwards, written with six
    // decimals.
    EXPECT_TRUE(Told("focus Egg1004 0.000000 1.200000"));
    EXPECT_TRUE(Told("se Jump"));
}

TEST_F(SceneControllerTest, TheNestOpensTheEggShopOnlyWithoutAnEgg) {
    int opened = 0;
    ports.showEggShop = [&] { ++opened; };
    AddTiles(1, 1);
    BuildIsland();
    scene->OnClickNest();
    EXPECT_EQ(opened, 1);
    player->PlayerEggData = std::make_shared<game::EggData>();
    player->PlayerEggData->eggid = 1001;
    // With an egg in the player's data the same click must leave the counter at 1.
    scene->OnClickNest();
    EXPECT_EQ(opened, 1);
}

TEST_F(SceneControllerTest, TheTileMarkerFollowsTheCoordinate) {
    AddTiles(1, 1);
    BuildIsland();
    EXPECT_FALSE(scene->TileIndicator->activeSelf());
    // The only tile is at (10, 10), so the marker is placed from the coordinate alone and needs no
    // tile under it.
    scene->ShowIndicator({3, 4});
    EXPECT_TRUE(scene->TileIndicator->activeSelf());
    EXPECT_NEAR(scene->TileIndicator->transform().position().x, TileBuilder::GetTilePosition(3, 4).x, 1e-5);
    EXPECT_NEAR(scene->TileIndicator->transform().position().y, TileBuilder::GetTilePosition(3, 4).y, 1e-5);
    scene->CloseIndicator();
    EXPECT_FALSE(scene->TileIndicator->activeSelf());
}

} // namespace
} // namespace atl::test
