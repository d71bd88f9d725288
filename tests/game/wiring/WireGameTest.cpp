// The composition root: every port filled once, the check that says which
// is not, and the managers made at the start and again after a restart.

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "game/audio/AudioController.hpp"
#include "game/common/GameContext.hpp"
#include "game/flow/FlowPorts.hpp"
#include "game/flow/FlowScenes.hpp"
#include "game/flow/GameController.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerPorts.hpp"
#include "game/tables/TableController.hpp"
#include "game/ui/FontController.hpp"
#include "game/wiring/WireGame.hpp"
#include "game/world/SceneController.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace atl;
using namespace atl::game;

namespace {

// Collects the log lines of a test, so that what the wiring check reports can be compared with
// what it logs.
class WireGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink holds a pointer to this fixture, and each line is copied into a string because
        // the view need not outlive the call.
        engine::Log::SetSink([this](engine::LogLevel, std::string_view line) { log.emplace_back(line); });
    }
    // The sink must be removed before the fixture goes; a later log line would otherwise write
    // into a destroyed vector.
    void TearDown() override { engine::Log::SetSink({}); }
    std::vector<std::string> log;
};

// A second sound port whose only purpose is to be registered beside the game's own; no sound is
// ever asked of it.
struct Silence final : SoundPort {
    void PlaySE(std::string_view) override {}
};

TEST_F(WireGameTest, TheGameFillsEveryPortOnce) {
    engine::Engine engine;
    // The list starts with a dummy entry, so finding it empty proves that the check ran and
    // cleared it.
    std::vector<std::string> problems{"not asked"};
    EXPECT_TRUE(WireGame(engine, {}, &problems));
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(GameContext::Of(engine).FillCount<SoundPort>(), 1);
}

TEST_F(WireGameTest, TheCheckNamesAPortFilledTwice) {
    engine::Engine engine;
    ASSERT_TRUE(WireGame(engine, {}));
    Silence second;
    // Filling a port again is accepted at this point and only counted; it is the later check that
    // turns a count of 2 into a problem.
    GameContext::Of(engine).Fill<SoundPort>(second);
    std::vector<std::string> problems;
    EXPECT_FALSE(CheckWiring(GameContext::Of(engine), &problems));
    EXPECT_EQ(problems, std::vector<std::string>{"SoundPort is filled 2 times"});
    // The problem goes to the log as well as to the list, there with a prefix in front, so the
    // complete line is searched for.
    EXPECT_NE(std::find(log.begin(), log.end(), "atoll: the game is wired wrong: SoundPort is filled 2 times"),
              log.end());
}

TEST_F(WireGameTest, TheCheckNamesAPortNobodyFilled) {
    engine::Engine engine;
    // WireGame is not used here. The pieces are called one by one, so that a single one can be
    // left out.
    GameContext& context = GameContext::Of(engine);
    // Every piece but the one that tells the player controller about play.
    WireInputToIsland(context);
    WireFlowToWorld(context);
    WireFlowToScreens(context);
    WirePlayerToWorld(context);
    WirePlayerToScreens(context);
    WireWorldToEffects(context);
    WireWorldToInput(context);
    WireWorldToScreens(context);
    WireScreensToWorld(context);
    WireScreensToInput(context);
    WireEffectsToScreens(context);
    WireSoundToAudio(context);
    WireCrossSceneManagers(engine, {});
    std::vector<std::string> problems;
    EXPECT_FALSE(CheckWiring(context, &problems));
    // Comparing the whole list shows two things: the left-out piece is reported by the name of its
    // port, and the pieces above fill everything else.
    EXPECT_EQ(problems, std::vector<std::string>{"PlayerFlowPort is not filled"});
}

// The managers that live across scenes are made where the game first needs
// them: the loading scene's, the signed-in player's, the main scene's; after
// a restart destroyed them, the next loading scene and login make a new set.
TEST_F(WireGameTest, EachManagerIsMadeWhereTheGameFirstNeedsItAndAgainAfterARestart) {
    engine::Engine engine;
    WiringSettings settings;
    // An arbitrary text that can be recognised later, to follow the settings into the controller
    // made now and into the one made after the restart.
    settings.noGameServer = "none here";
    ASSERT_TRUE(WireGame(engine, settings));
    EXPECT_EQ(GameController::TryGet(), nullptr) << "nothing before the first scene";
    // Stands in for a completed sign-in. The port is looked up at each call, so the same function
    // serves before and after the managers are destroyed.
    auto login = [] { CurrentPort<FlowManagersPort>()->MakePlayerManagers(); };

    // The loading scene brings the game controller and the server connection; the player, the
    // tables and the fonts must wait for later steps.
    ASSERT_TRUE(engine.LoadScene(kLoadingScenePath));
    GameController* first = GameController::TryGet();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->NoGameServer, "none here");
    ASSERT_NE(RTDBConnection::TryGet(), nullptr);
    EXPECT_EQ(PlayerController::TryGet(), nullptr) << "no player on the sign-in screen";
    EXPECT_EQ(TableController::TryGet(), nullptr);
    EXPECT_EQ(FontController::TryGet(), nullptr);

    login();
    ASSERT_NE(TableController::TryGet(), nullptr);
    ASSERT_NE(PlayerController::TryGet(), nullptr);
    // The fonts and the audio appear with the main scene, after the login has made the player and
    // the tables.
    ASSERT_TRUE(engine.LoadScene(kMainScenePath));
    ASSERT_NE(FontController::TryGet(), nullptr);
    ASSERT_NE(AudioController::TryGet(), nullptr);
    EXPECT_EQ(GameController::TryGet(), first) << "the loading scene's survive the main scene";
    // A Ref reads as null once its object is destroyed, so it can be asked about the old player at
    // the end, where a plain pointer would dangle.
    engine::Ref<PlayerController> oldPlayer(PlayerController::TryGet());
    engine::Ref<AudioController> audio(AudioController::TryGet());

    // As the restart leaves things: the controller and the four that live
    // across scenes destroyed; the audio stays.
    for (engine::Component* manager :
         std::vector<engine::Component*>{first, &FontController::Get(), &PlayerController::Get(), &RTDBConnection::Get(),
                                         &TableController::Get()})
        engine::DestroyImmediate(&manager->gameObject());
    // TryGet must report nothing after the destruction. If it still found the old controller, the
    // loading scene would have no reason to make a new one.
    ASSERT_EQ(GameController::TryGet(), nullptr);

    // The scene is loaded directly, without the restart scene, so this test covers the making of
    // managers apart from the restart's own flow.
    ASSERT_TRUE(engine.LoadScene(kLoadingScenePath));
    ASSERT_NE(GameController::TryGet(), nullptr);
    EXPECT_EQ(GameController::Get().GetGameState(), GameState::None) << "a new game starts afresh";
    EXPECT_EQ(GameController::Get().NoGameServer, "none here");
    ASSERT_NE(RTDBConnection::TryGet(), nullptr);
    // The new connection starts uninitialised; the state of the old one must not carry over.
    EXPECT_FALSE(RTDBConnection::Get().isInit);
    EXPECT_EQ(PlayerController::TryGet(), nullptr) << "the old player is gone, the next login makes one";
    login();
    EXPECT_NE(PlayerController::TryGet(), nullptr);
    EXPECT_EQ(oldPlayer.Get(), nullptr);
    // The audio was not destroyed, so the main scene's manager is still the same object and not a
    // second one.
    EXPECT_EQ(AudioController::TryGet(), audio.Get());
    // Counting the live objects catches a duplicate that TryGet, which returns a single one, would
    // not reveal.
    EXPECT_EQ(engine.FindObjectsOfType<PlayerController>().size(), 1u);
    EXPECT_EQ(engine.FindObjectsOfType<GameController>().size(), 1u);
    EXPECT_EQ(engine.FindObjectsOfType<AudioController>().size(), 1u);
}

// The whole restart on the game's own wiring: from play through the
// restart scene to the loading scene, then a login and the main scene again.
// One game controller; every manager the restart destroyed made again (and
// the old one unreachable), the audio kept; every port still filled once.
TEST_F(WireGameTest, ARestartRemakesWhatItDestroyedAndLeavesEveryPortFilledOnce) {
    engine::Engine engine;
    WiringSettings settings;
    settings.noGameServer = "none here";
    ASSERT_TRUE(WireGame(engine, settings));
    GameContext& context = GameContext::Of(engine);
    ASSERT_TRUE(engine.LoadScene(kLoadingScenePath));
    CurrentPort<FlowManagersPort>()->MakePlayerManagers();
    ASSERT_TRUE(engine.LoadScene(kMainScenePath));
    ASSERT_NE(SceneController::TryGet(), nullptr);
    GameController::Get().StartMenu();

    // References to everything from the first run, taken before the restart, so that each can be
    // shown to be gone, or in the case of the audio to be kept.
    engine::Ref<GameController> oldController(&GameController::Get());
    engine::Ref<RTDBConnection> oldGateway(&RTDBConnection::Get());
    engine::Ref<PlayerController> oldPlayer(&PlayerController::Get());
    engine::Ref<TableController> oldTables(&TableController::Get());
    engine::Ref<FontController> oldFonts(&FontController::Get());
    engine::Ref<SceneController> oldScene(SceneController::TryGet());
    engine::Ref<AudioController> audio(&AudioController::Get());

    // The reset is not finished when this returns; the scene changes come with the frames stepped
    // below.
    GameController::Get().ResetGame();
    // Gives the restart at most ten frames of 0.05 s, half a second of game time, and stops at the
    // loading scene. The ASSERT after it turns a restart that never arrives into a failure rather
    // than an endless loop.
    for (int frame = 0; frame < 10 && engine.activeScene().path() != kLoadingScenePath; ++frame) engine.Step(0.05f);
    ASSERT_EQ(engine.activeScene().path(), kLoadingScenePath);
    // One more frame lets the new controller begin its work; that is why its state is Init below,
    // where the previous test, which steps no frame, sees None.
    engine.Step(0.05f);

    // Nothing of the old run answers any more; the loading scene's managers are new.
    EXPECT_EQ(oldController.Get(), nullptr);
    EXPECT_EQ(oldGateway.Get(), nullptr);
    EXPECT_EQ(oldPlayer.Get(), nullptr);
    EXPECT_EQ(oldTables.Get(), nullptr);
    EXPECT_EQ(oldFonts.Get(), nullptr);
    EXPECT_EQ(oldScene.Get(), nullptr);
    EXPECT_EQ(engine.FindObjectsOfType<GameController>(true).size(), 1u);
    EXPECT_EQ(engine.FindObjectsOfType<RTDBConnection>(true).size(), 1u);
    EXPECT_EQ(GameController::Get().GetGameState(), GameState::Init);
    EXPECT_EQ(GameController::Get().NoGameServer, "none here") << "the new controller takes the settings too";
    // Two in all: one from the first loading scene and one from the loading scene after the
    // restart.
    EXPECT_EQ(context.MadeCount<GameController>(), 2);
    EXPECT_EQ(context.MadeCount<RTDBConnection>(), 2);
    // The player, tables and fonts are gone and not yet replaced, since nobody has signed in and
    // the main scene has not been loaded.
    EXPECT_EQ(PlayerController::TryGet(), nullptr);
    EXPECT_EQ(TableController::TryGet(), nullptr);
    EXPECT_EQ(FontController::TryGet(), nullptr);

    CurrentPort<FlowManagersPort>()->MakePlayerManagers();
    ASSERT_TRUE(engine.LoadScene(kMainScenePath));
    EXPECT_EQ(context.MadeCount<PlayerController>(), 2);
    EXPECT_EQ(context.MadeCount<TableController>(), 2);
    EXPECT_EQ(context.MadeCount<FontController>(), 2);
    // The audio was made once and survived, in contrast to the counts of 2 above.
    EXPECT_EQ(context.MadeCount<AudioController>(), 1);
    EXPECT_EQ(AudioController::TryGet(), audio.Get());
    // The counts made above tell how often a manager was created; these tell how many still live,
    // so a forgotten old copy would show here.
    for (std::size_t live : {engine.FindObjectsOfType<GameController>(true).size(),
                             engine.FindObjectsOfType<RTDBConnection>(true).size(),
                             engine.FindObjectsOfType<PlayerController>(true).size(),
                             engine.FindObjectsOfType<TableController>(true).size(),
                             engine.FindObjectsOfType<FontController>(true).size(),
                             engine.FindObjectsOfType<AudioController>(true).size(),
                             engine.FindObjectsOfType<SceneController>(true).size()})
        EXPECT_EQ(live, 1u);
    std::vector<std::string> problems{"not asked"};
    // The ports were filled once, by WireGame. Making the managers a second time must not fill
    // them again, or the check would report "filled 2 times".
    EXPECT_TRUE(CheckWiring(context, &problems));
    EXPECT_TRUE(problems.empty());
}

} // namespace
