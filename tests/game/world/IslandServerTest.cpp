// The island over the real game server's rules and store: every call the
// client sends is answered by the server code, in the order sent, and handed
// back through the gateway as in play.

#include "WorldFixture.hpp"

#include "engine/anim/SkeletonAnimation.hpp"
#include "game/input/ClickEvent.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "game/world/AnimalObject.hpp"
#include "game/world/TrashObject.hpp"
#include "server/game/OpenGameService.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace atl::test {
namespace {

using game::TileBuilder;

// Puts a real game service behind the fixture's transport. Calls pile up in the transport until
// Serve answers them, so a test can look at the game both before and after the server's reply.
class IslandServerTest : public WorldTest {
public:
    void SetUp() override {
        WorldTest::SetUp();
        dataDir = std::filesystem::temp_directory_path() /
                  ("atoll-island-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that broke off may have left its store behind; each test has to start with an
        // empty one. The test's name in the path keeps the tests' stores apart.
        std::filesystem::remove_all(dataDir);
        server::GameServiceSettings settings;
        settings.dataDir = dataDir;
        settings.tablesDir = std::filesystem::path(ATOLL_SOURCE_DIR) / "assets" / "tables";
        // Client and server share one clock, so a single Advance makes time pass for both.
        settings.clock = clock;
        settings.randomSeed = 5;
        std::string error;
        service = server::OpenGameService(settings, &error);
        ASSERT_NE(service, nullptr) << error;
    }
    void TearDown() override {
        // The service is closed before its directory is deleted.
        service.reset();
        WorldTest::TearDown();
        std::filesystem::remove_all(dataDir);
    }

    /// Answers every call sent so far (and those their answers send) with the server's.
    void Serve() {
        // A handler may send new calls while it takes an answer; the next round picks those up.
        // The limit of 20 rounds ends an exchange that would go on forever.
        for (int round = 0; round < 20; ++round) {
            const auto pending = transport->PendingIndexes();
            if (pending.empty()) return;
            const auto calls = transport->Calls();
            for (std::size_t index : pending) {
                nlohmann::json data = nullptr;
                // A call without data is sent as JSON null, not as an empty object, and a key
                // without a value keeps its place with null.
                if (calls[index].data) {
                    data = nlohmann::json::object();
                    for (const auto& [key, value] : *calls[index].data) {
                        data[key] = value ? nlohmann::json(*value) : nlohmann::json(nullptr);
                    }
                }
                const auto outcome = service->Call(calls[index].function, data.dump(), "acc");
                // With ISLAND_TRACE set in the environment, each exchange is printed, the result
                // cut to 300 characters.
                if (std::getenv("ISLAND_TRACE")) std::printf("%s %s -> %.300s\n", calls[index].function.c_str(), data.dump().c_str(), outcome.result.c_str());
                ASSERT_EQ(outcome.status, server::CallStatus::Ok) << calls[index].function << ": " << outcome.result;
                transport->Finish(index, CallOutcome::Success(outcome.result));
            }
            // The answers are handed on after the whole round is finished, so calls sent by the
            // handlers are not mixed into the list being worked through.
            gateway->DispatchFinished();
        }
    }

    /// What the start-up flow asks for after the sign-in, answered.
    void SignIn() {
        gateway->Login("acc", "10", 0, 0, [this](game::RTDBConnection* s, const game::GeneralEventArgs& a) {
            player->OnSyncPlayerData(s, a);
        });
        // The sign-in is answered on its own, before the requests below are sent.
        Serve();
        // The handlers hold the player controller itself, not the fixture: a
        // member reached through a `this` captured twice over trips the
        // sanitizer's type check.
        auto to = [controller = player](
                      void (game::PlayerController::*handler)(game::RTDBConnection*, const game::GeneralEventArgs&)) {
            return [controller, handler](game::RTDBConnection* s, const game::GeneralEventArgs& a) {
                (controller->*handler)(s, a);
            };
        };
        gateway->GetPlayerTile(to(&game::PlayerController::OnSyncTileDatas));
        gateway->GetPlayerEgg(to(&game::PlayerController::OnSyncEggData));
        gateway->GetPlayerAnimal(to(&game::PlayerController::OnSyncAnimalDatas));
        player->GetTrashData();
        gateway->GetAllConstant([](game::RTDBConnection* s, const game::GeneralEventArgs& a) {
            game::TableController::Get().InitTable(s, a);
        });
        Serve();
    }

    /// Frames with the server answering between them.
    void Play(float seconds) {
        // Adding 0.5 rounds to the nearest frame. Without it a quotient such as 1.05 / 0.05 could
        // come out just under 21 and lose a frame.
        const int frames = static_cast<int>(seconds / 0.05f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            engine.Step(0.05f);
            Serve();
        }
    }

    std::filesystem::path dataDir;
    std::unique_ptr<server::GameService> service;
};

TEST_F(IslandServerTest, AfterSignInTheIslandShowsThePlayersTilesAnimalsAndTrash) {
    SignIn();
    ASSERT_FALSE(player->PlayerMapData->TileDatas.empty());
    ASSERT_FALSE(player->PlayerAnimalDatas.empty());
    ASSERT_FALSE(player->TrashData.empty());
    BuildIsland();
    // Long enough for the tiles and animals to have appeared.
    Play(3.5f);
    const auto& records = player->PlayerMapData->TileDatas;
    ASSERT_EQ(builder->GetTileBuilders().size(), records.size());
    for (const auto& record : records) {
        auto* tile = builder->GetTileBuilder(record->Coordinate());
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->transform().position(), TileBuilder::GetTilePosition(record->Coordinate()));
        EXPECT_NE(tile->GroundView.Get(), nullptr) << "the server's tile kinds all have a ground";
    }
    ASSERT_EQ(scene->Animals.size(), player->PlayerAnimalDatas.size());
    // The animals walk on land only, for a minute.
    for (int i = 0; i < 60 * 20; ++i) {
        engine.Step(0.05f);
        for (const auto& entry : scene->Animals) {
            const auto p = entry.object->transform().position();
            // A flying animal is drawn ShiftY above its ground point, so that is taken off before
            // the cell is looked up; otherwise it would seem to be over another tile.
            auto* under = builder->GetTileBuilder(TileBuilder::PointToCoordinate(p.x, p.y - entry.object->ShiftY));
            ASSERT_NE(under, nullptr) << entry.data->id << " left the island at frame " << i;
        }
    }
    // No more trash lies on the island than there are tiles: three kinds on two tiles would show
    // two.
    EXPECT_EQ(scene->TrashViewDic.size(), std::min(records.size(), player->TrashData.size()));
}

TEST_F(IslandServerTest, AReadyTileGetsAFoodBubbleAndItsTapRaisesTheFoodCounter) {
    SignIn();
    BuildIsland();
    Play(1.2f);
    EXPECT_EQ(scene->LiveFoodIndicators(), 0u) << "the first harvest is not ready yet";
    // Moving the clock runs no frames, so the bubble appears during the Play that follows.
    clock->Advance(std::chrono::seconds(31));
    Play(1.05f);
    ASSERT_EQ(scene->LiveFoodIndicators(), 1u);
    const auto before = player->PlayerData->food;
    auto* tile = scene->LiveFoodTiles().front();
    auto* bubble = scene->FoodIndicator.front().bubble.Get();
    bubble->GetComponent<game::ClickEvent>()->EndCallBackFunction.Invoke();
    // The tap has sent the call but nothing has answered it yet; the food rises with Serve.
    ASSERT_EQ(CallsTo("collectFoodFromServer").size(), 1u);
    Serve();
    EXPECT_GT(player->PlayerData->food, before);
    EXPECT_FALSE(tile->SelfTileData->isgeneratingfood);
    // The bubble is gone after about a second of further frames, once the record says that no food
    // is waiting.
    Play(1.1f);
    EXPECT_EQ(scene->LiveFoodIndicators(), 0u);
}

TEST_F(IslandServerTest, TrashTapsAdvanceTheBarAndACleanedTrashPlaysItsEndAndGoes) {
    SignIn();
    BuildIsland();
    Play(0.1f);
    ASSERT_FALSE(scene->TrashViewDic.empty());
    const auto [id, ref] = *scene->TrashViewDic.begin();
    const auto* kind = tables->TrashTable.TryGet(id);
    ASSERT_NE(kind, nullptr);
    auto* object = ref.Get();
    const engine::Ref<engine::GameObject> kept(object);  // taken while it lives: reads null once it is gone
    auto* tap = object->GetComponent<game::ClickEvent>();
    auto* skeleton = object->GetComponent<engine::SkeletonAnimation>();
    // A fractional count is rounded up: 2.5 needs three taps. The loop makes all but the last,
    // which is made separately below because it ends the cleaning.
    const int needed = static_cast<int>(std::ceil(kind->conditiontime));
    for (int i = 1; i < needed; ++i) {
        tap->EndCallBackFunction.Invoke();
        EXPECT_EQ(skeleton->currentAnimationName(0), "clean02");
        ASSERT_TRUE(scene->TrashProgressViewDic.contains(id));
        // The bar's child is scaled in x up to 3.04 when full. With a conditiontime of 5, two taps
        // give 3.04 × 2 / 5 = 1.216.
        EXPECT_NEAR(scene->TrashProgressViewDic.at(id)->transform().GetChild(0).localScale().x,
                    3.04f * static_cast<float>(i) / kind->conditiontime, 1e-4);
    }
    tap->EndCallBackFunction.Invoke();
    EXPECT_EQ(skeleton->currentAnimationName(0), "clean");
    // The bar goes with the last tap, before the server has answered; the trash itself stays until
    // its closing animation has played.
    EXPECT_FALSE(scene->TrashProgressViewDic.contains(id));
    Serve();
    EXPECT_EQ(CallsTo("claimTrash").size(), 1u);
    Play(2.6f);
    EXPECT_FALSE(scene->TrashViewDic.contains(id));
    EXPECT_FALSE(static_cast<bool>(kept));
}

TEST_F(IslandServerTest, TheRobotWalksToTheReadyBubbleAndCollectsIt) {
    SignIn();
    BuildIsland();
    // The food is made ready before the first frame, so the bubble comes up with the first second
    // of play.
    clock->Advance(std::chrono::seconds(31));
    Play(1.1f);
    ASSERT_EQ(scene->LiveFoodIndicators(), 1u);
    auto* tile = scene->LiveFoodTiles().front();
    const auto before = player->PlayerData->food;
    // Serve runs in the same pass as the frame that sends the call, so the answer is already in
    // when the loop ends and the food can be checked at once. The limit is 60 s.
    for (int i = 0; i < 60 * 20 && CallsTo("collectFoodFromServer").empty(); ++i) {
        engine.Step(0.05f);
        Serve();
    }
    ASSERT_EQ(CallsTo("collectFoodFromServer").size(), 1u) << "the robot collected it";
    EXPECT_GT(player->PlayerData->food, before);
    const auto robot = scene->RobotInstance->transform().position();
    const auto at = tile->transform().position();
    EXPECT_LT((engine::Vec2{robot.x - at.x, robot.y - at.y}).Length(), 0.3f);
}

TEST_F(IslandServerTest, ABoughtEggRestsOnTheNestAndHatchesIntoAnAnimalBesideIt) {
    SignIn();
    BuildIsland();
    Play(3.5f);
    const auto animalsBefore = scene->Animals.size();
    const auto* kind = tables->EggTable.TryGet(1001);
    ASSERT_NE(kind, nullptr);
    ASSERT_TRUE(player->BuyEgg(*kind));
    // The egg is set on the nest after the server has confirmed the purchase.
    Serve();
    Play(0.1f);
    auto* egg = scene->Egg.Get();
    const engine::Ref<engine::GameObject> keptEgg(egg);  // taken while it lives: reads null once it is gone
    ASSERT_NE(egg, nullptr);
    EXPECT_EQ(egg->name(), "Egg1001");
    const auto nest = TileBuilder::GetTilePosition(game::GlobalDefine::DefaultTileCoordinate);
    EXPECT_EQ(egg->transform().position(), nest);
    EXPECT_TRUE(Told("se Jump"));
    // The indicator object exists from the start of the egg's rest but stays inactive until the
    // egg is complete.
    EXPECT_FALSE(scene->EggIndicator->activeSelf());
    clock->Advance(std::chrono::hours(2));
    Play(0.1f);
    ASSERT_TRUE(scene->EggIndicator->activeSelf()) << "a complete egg shows its bubble";
    // The tap goes to the indicator's first child, which carries the click component.
    scene->EggIndicator->transform().GetChild(0).gameObject().GetComponent<game::ClickEvent>()->EndCallBackFunction.Invoke();
    ASSERT_EQ(CallsTo("checkEggFromServer").size(), 1u);
    Serve();
    EXPECT_EQ(player->PlayerEggData, nullptr);
    ASSERT_EQ(scene->Animals.size(), animalsBefore + 1) << "the hatched animal is there at once";
    // The hatched animal is the last entry of the list.
    auto* born = scene->Animals.back().object.Get();
    const auto p = born->transform().position();
    // Measured from a point 0.5 above the nest.
    EXPECT_LT((engine::Vec2{p.x - nest.x, p.y - nest.y - 0.5f}).Length(), 2.0f) << "next to the nest";
    EXPECT_TRUE(Told("se Born"));
    // The egg outlives the hatching for 2 s, so the reference taken earlier turns null during
    // these frames.
    Play(2.1f);
    EXPECT_FALSE(static_cast<bool>(keptEgg)) << "the egg is gone 2 seconds later";
    EXPECT_EQ(scene->Egg.Get(), nullptr);
}

} // namespace
} // namespace atl::test
