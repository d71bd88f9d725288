// The game's dump sections and its wait-for kind, over the real managers.

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Paths.hpp"
#include "engine/core/Prefs.hpp"
#include "engine/json/JsonReader.hpp"
#include "engine/script/StateDump.hpp"
#include "engine/script/WaitConditions.hpp"
#include "game/audio/AudioController.hpp"
#include "game/audio/AudioDump.hpp"
#include "game/flow/FlowDump.hpp"
#include "game/gateway/GatewayDump.hpp"
#include "game/player/PlayerDump.hpp"
#include "game/flow/GameController.hpp"
#include "game/player/PlayerPorts.hpp"
#include "game/wiring/WireGame.hpp"
#include "game/wiring/WiringDump.hpp"
#include "game/flow/FlowPorts.hpp"
#include "game/flow/FlowScenes.hpp"
#include "game/player/PlayerController.hpp"
#include "records/tables/DeviceLanguage.hpp"
#include "game/tables/TableController.hpp"
#include "backend/Functions.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "tests/support/ScriptedTransport.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <unistd.h>

using namespace atl;
using namespace atl::game;

namespace {

// Changes manager state in a live engine, then reads it back through the dump and the wait
// conditions. SetUp registers the sections and conditions before any manager exists, so they have
// to look their subject up each time they are asked. Dump() builds and parses the text anew, and a
// test makes a change, dumps again and compares. The tests share process-wide state: the data
// folder override, the preferences, the device language and, in the gateway test, the default
// Functions instance. Setup sets the first three and teardown puts them back; the gateway test
// clears its own.
class GameScriptingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side apart. Tests within one
        // process share the path, so the folder is emptied before use.
        dataDir_ =
            std::filesystem::temp_directory_path() / ("atoll_game_scripting_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir_);
        // The override comes before the reload, so that the preferences are read from the emptied
        // folder and not from what an earlier test left in memory.
        engine::Paths::SetDataDirOverride(dataDir_);
        engine::Prefs::Reload();
        // A language other than the English that TearDown restores, so that the first test's
        // "Japanese" can't come from a default.
        DeviceLanguage::Set(SystemLanguage::Japanese);
        engine_ = std::make_unique<engine::Engine>();
        RegisterFlowDump(dump);
        RegisterPlayerDump(dump);
        RegisterGatewayDump(dump);
        RegisterAudioDump(dump);
        RegisterFlowWaits(conditions);
        RegisterGatewayWaits(conditions);
    }
    void TearDown() override {
        // The engine goes first, while the override still holds: anything a manager writes as it
        // is destroyed lands in the test's folder.
        engine_.reset();
        DeviceLanguage::Set(SystemLanguage::English);
        // An empty path lifts the override. The reload after it drops the test's preferences from
        // memory, and the folder is removed last.
        engine::Paths::SetDataDirOverride({});
        engine::Prefs::Reload();
        std::filesystem::remove_all(dataDir_);
    }

    // parse throws on malformed text, so a section that breaks the JSON fails the test here,
    // before any value is compared.
    nlohmann::json Dump() const { return nlohmann::json::parse(dump.Text()); }

    std::unique_ptr<engine::Engine> engine_;
    engine::StateDump dump;
    engine::WaitConditions conditions;
    std::filesystem::path dataDir_;
};

TEST_F(GameScriptingTest, BeforeAnyManagerExistsTheDumpSaysSoAndCreatesNone) {
    const auto state = Dump();
    EXPECT_EQ(state["gameState"], "None");
    EXPECT_EQ(state["language"], "Japanese") << "the device's language while there is no player";
    // Asked with contains because operator[] on a const json requires the key to exist.
    EXPECT_FALSE(state.contains("player"));
    EXPECT_EQ(state["prefs"], nlohmann::json::object());
    // Looked for after the dump: a section that fetched its manager through a creating accessor
    // would have left one behind.
    EXPECT_TRUE(engine::FindObjectsOfType<GameController>().empty());
    EXPECT_TRUE(engine::FindObjectsOfType<PlayerController>().empty());
}

TEST_F(GameScriptingTest, GameStateAndWaitForStateFollowTheStateMachine) {
    // A condition has three parts: check judges the argument and returns an empty string or a
    // complaint, holds tells whether it is true now, and describe words the present state.
    const auto* state = conditions.Find("state");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->check("Gameplay"), "");
    // rfind with position 0 is a prefix test, so states listed after LoginAccount can change
    // without breaking this. The lower-case name shows that matching is case-sensitive.
    EXPECT_EQ(state->check("gameplay").rfind("unknown state \"gameplay\" (None, Init, LoginAccount", 0), 0u);
    EXPECT_TRUE(state->holds("None"));
    EXPECT_EQ(state->describe(), "the state is None");

    GameController* controller = &GameContext::Current().MakeCrossScene<GameController>();
    // Written straight to the field, so no transition runs. The condition found earlier sees the
    // new value, since it reads the controller on each call.
    controller->gameState = GameState::LoginAccount;
    EXPECT_TRUE(state->holds("LoginAccount"));
    EXPECT_FALSE(state->holds("None"));
    EXPECT_EQ(state->describe(), "the state is LoginAccount");
    EXPECT_EQ(Dump()["gameState"], "LoginAccount");
}

TEST_F(GameScriptingTest, WaitForSceneFollowsTheActiveSceneThroughTheRestartScene) {
    const auto* scene = conditions.Find("scene");
    ASSERT_NE(scene, nullptr);
    // The paths are accepted before RegisterFlowScenes has run, so a scenario's arguments can be
    // checked before the scenes are registered.
    for (const char* known : {kLoadingScenePath, kRestartScenePath, kMainScenePath}) EXPECT_EQ(scene->check(known), "");
    // One name lacks the folder, one differs from "Scenes/Restart" only in case, and one is empty.
    // Just the exact path counts.
    for (const char* unknown : {"Restart", "Scenes/restart", ""})
        EXPECT_EQ(scene->check(unknown).rfind("unknown scene", 0), 0u) << unknown;
    RegisterFlowScenes(*engine_);
    // The load takes effect within the call: the condition holds on the next line without a Step.
    ASSERT_TRUE(engine_->LoadScene(kRestartScenePath));
    EXPECT_TRUE(scene->holds(kRestartScenePath));
    EXPECT_FALSE(scene->holds(kLoadingScenePath));
    EXPECT_EQ(scene->describe(), "the scene is Scenes/Restart");
    // The restart scene passes on to the loading scene by itself.
    for (int i = 0; i < 5 && !scene->holds(kLoadingScenePath); ++i) engine_->Step(0.05f);
    // The loop above gives at most five frames, 0.25 s of game time, and ends early once the scene
    // matches. Asking again here turns running out of frames into a failure.
    EXPECT_TRUE(scene->holds(kLoadingScenePath));
    EXPECT_FALSE(scene->holds(kRestartScenePath));
}

// The context section over the game's own wiring: one of each manager where
// it belongs, how many were made, every port filled once; after a restart
// the remade managers count two, the kept audio one.
TEST_F(GameScriptingTest, TheContextSectionCountsTheManagersAndPortsAcrossARestart) {
    WiringSettings settings;
    settings.noGameServer = "none here";
    ASSERT_TRUE(WireGame(*engine_, settings));
    RegisterWiringDump(dump);
    ASSERT_TRUE(engine_->LoadScene(kLoadingScenePath));
    auto context = Dump()["context"];
    EXPECT_EQ(context["managers"]["GameController"], (nlohmann::json{{"live", 1}, {"made", 1}}));
    EXPECT_EQ(context["managers"]["RTDBConnection"], (nlohmann::json{{"live", 1}, {"made", 1}}));
    // A manager not made yet is listed with zeros, not left out. The player managers are made by a
    // separate call on the port further down.
    EXPECT_EQ(context["managers"]["PlayerController"], (nlohmann::json{{"live", 0}, {"made", 0}}));
    EXPECT_EQ(context["managers"].size(), 9u);
    // Asserted before the loop, which would pass without checking anything if the section had no
    // ports.
    ASSERT_EQ(context["ports"].size(), 14u);
    for (const auto& [port, fills] : context["ports"].items()) EXPECT_EQ(fills, 1) << port;
    EXPECT_EQ(context["ports"]["FlowManagersPort"], 1);

    // Made after the loading scene and before the main one. This is the single making that
    // PlayerController still counts at the end of the test.
    CurrentPort<FlowManagersPort>()->MakePlayerManagers();
    ASSERT_TRUE(engine_->LoadScene(kMainScenePath));
    EXPECT_EQ(Dump()["context"]["managers"]["AudioController"], (nlohmann::json{{"live", 1}, {"made", 1}}));
    EXPECT_EQ(Dump()["context"]["managers"]["SceneController"]["live"], 1);
    GameController::Get().StartMenu();
    // The reset is carried out over the following frames, so the test steps the engine and watches
    // the active scene change.
    GameController::Get().ResetGame();
    bool sawRestartScene = false;
    // Ten frames at most. The loop stops as soon as the loading scene is active, the sign that the
    // restart has gone full circle.
    for (int i = 0; i < 10 && engine_->activeScene().path() != kLoadingScenePath; ++i) {
        engine_->Step(0.05f);
        // Frames that end in another scene are skipped; the counts below apply to the restart
        // scene alone.
        if (engine_->activeScene().path() != kRestartScenePath) continue;
        sawRestartScene = true;
        // Between the two games: nothing of the old one but the audio.
        const auto between = Dump()["context"]["managers"];
        for (const char* gone : {"GameController", "RTDBConnection", "PlayerController", "TableController",
                                 "FontController", "SceneController", "UIController", "CameraControl"})
            EXPECT_EQ(between[gone]["live"], 0) << gone << " still there in the restart scene";
        EXPECT_EQ(between["AudioController"]["live"], 1);
    }
    // Without this flag, a restart that never stopped in the restart scene would skip the checks
    // inside the loop and still pass.
    ASSERT_TRUE(sawRestartScene);
    ASSERT_EQ(engine_->activeScene().path(), kLoadingScenePath);
    context = Dump()["context"];
    // "made" keeps counting over destroyed managers: one from the first loading scene and one from
    // the second give 2, with 1 alive.
    EXPECT_EQ(context["managers"]["GameController"], (nlohmann::json{{"live", 1}, {"made", 2}}));
    EXPECT_EQ(context["managers"]["RTDBConnection"], (nlohmann::json{{"live", 1}, {"made", 2}}));
    // Destroyed by the restart and not made again, because MakePlayerManagers has not been called
    // for the new game.
    EXPECT_EQ(context["managers"]["PlayerController"], (nlohmann::json{{"live", 0}, {"made", 1}}));
    EXPECT_EQ(context["managers"]["FontController"], (nlohmann::json{{"live", 0}, {"made", 1}}));
    EXPECT_EQ(context["managers"]["AudioController"], (nlohmann::json{{"live", 1}, {"made", 1}}));
    // Still 1 after the restart: the ports stay filled and the second loading scene does not fill
    // them again.
    for (const auto& [port, fills] : context["ports"].items()) EXPECT_EQ(fills, 1) << port;
}

TEST_F(GameScriptingTest, PrefsShowTheStoredPreferencesThatAreSet) {
    engine::Prefs::SetInt("AgreeTermOfUse", 1);
    engine::Prefs::SetString("LoginMethod", "Google");
    // A stored zero has to appear in the dump too. What counts is that the key is set, not that
    // its value is non-zero.
    engine::Prefs::SetInt("SE", 0);
    EXPECT_EQ(Dump()["prefs"], (nlohmann::json{{"AgreeTermOfUse", 1}, {"LoginMethod", "Google"}, {"SE", 0}}));
}

TEST_F(GameScriptingTest, ThePlayerSectionHoldsTheRecordsAsTheClientHasThem) {
    // The component comes with its user, record and map objects in place, so their fields can be
    // written at once. The egg starts as null.
    auto* player = engine::GameObject::Create("player")->AddComponent<PlayerController>();
    player->PlayerData->amber = 12;
    player->PlayerData->langguage = SystemLanguage::ChineseTraditional;
    player->GameUser->userid = "u-1";
    for (int i = 0; i < 2; ++i) {
        // Values follow the index, so the second tile can't be mistaken for the first: i = 1 gives
        // "tile-1", tileid 101, coorx 1 and isgeneratingfood true.
        auto tile = std::make_shared<TileData>();
        tile->id = "tile-" + std::to_string(i);
        tile->tileid = 100 + i;
        tile->coorx = i;
        tile->isgeneratingfood = i == 1;
        tile->waitfoodtime = 30.5f;
        player->PlayerMapData->TileDatas.push_back(tile);
    }
    auto animal = std::make_shared<AnimalData>();
    animal->id = "animal-1";
    // Set at odds with the map entry on the next line. The dump has to give 42, so a writer that
    // copied this field would show 1 and fail.
    animal->dnahead = 1;
    (*animal->DNAs)[AnimalSlotType::Head] = 42; // the map is what the client uses
    player->PlayerAnimalDatas.push_back(animal);
    // Given with trash 3 first, while the dump is expected in order of id: trash 1 with 0 clicks,
    // then trash 3 with 2.
    player->TrashData = {{3, 2}, {1, 0}};
    player->MailData.push_back({.id = 77, .subjecttid = 5, .isreward = true});
    player->DNARankData.push_back({9, RewardState::Available});

    const auto state = Dump();
    // The same key gave the device's Japanese before a player existed; the player's record now
    // takes precedence.
    EXPECT_EQ(state["language"], "ChineseTraditional") << "the texts follow the player record";
    const auto& p = state["player"];
    EXPECT_EQ(p["user"]["userid"], "u-1");
    EXPECT_EQ(p["record"]["amber"], 12);
    // The test sets no size, so 20 by 20 is what a new map record starts with.
    EXPECT_EQ(p["map"]["size"], (nlohmann::json{{"x", 20}, {"y", 20}}));
    ASSERT_EQ(p["map"]["tiles"].size(), 2u);
    EXPECT_EQ(p["map"]["tiles"][1]["id"], "tile-1");
    EXPECT_EQ(p["map"]["tiles"][1]["isgeneratingfood"], true);
    // No egg is written as null under its key, so a reader can tell "no egg" from a section
    // without that entry.
    EXPECT_EQ(p["egg"], nullptr);
    ASSERT_EQ(p["animals"].size(), 1u);
    EXPECT_EQ(p["animals"][0]["dnahead"], 42) << "written by the record's own writer, from its DNA map";
    EXPECT_EQ(p["trash"],
              (nlohmann::json{{{"trashid", 1}, {"clickcount", 0}}, {{"trashid", 3}, {"clickcount", 2}}}));
    EXPECT_EQ(p["mail"][0]["id"], 77);
    EXPECT_EQ(p["mail"][0]["isreward"], true);
    // Enum states are written as numbers: Available appears as 1.
    EXPECT_EQ(p["rewards"]["rank"], (nlohmann::json{{{"rewardid", 9}, {"rewardstate", 1}}}));
    // A list with no entries is an empty array, not null, so a scenario can count it without a
    // special case.
    EXPECT_EQ(p["rewards"]["unlock"], nlohmann::json::array());

    // The tiles read back with the record's own reader are the client's tiles.
    TileData back;
    // The reader takes text, so the one tile is turned back into JSON text first.
    const std::string tileText = p["map"]["tiles"][1].dump();
    ASSERT_TRUE(json::ReadInto(back, tileText));
    EXPECT_EQ(back.id, "tile-1");
    EXPECT_EQ(back.tileid, 101);
    EXPECT_FLOAT_EQ(back.waitfoodtime, 30.5f);

    player->PlayerEggData =
        std::make_shared<EggData>(EggData{.id = "egg", .eggid = 3, .waittime = 60, .starttime = 1700000000});
    // A second dump shows the new egg, so the section is built from the live records each time.
    EXPECT_EQ(Dump()["player"]["egg"],
              (nlohmann::json{{"id", "egg"}, {"eggid", 3}, {"waittime", 60.0}, {"starttime", 1700000000}}));
}

// What a scenario reads to tell that an action sent nothing, and waits on to
// compare the client with the store: the calls sent per function, and
// whether an answer is still to come.
TEST_F(GameScriptingTest, GatewaySectionAndWaitForAnsweredFollowTheCallsSent) {
    EXPECT_FALSE(Dump().contains("gateway")) << "no gateway, no section";
    const auto* answered = conditions.Find("answered");
    ASSERT_NE(answered, nullptr);
    EXPECT_EQ(answered->check("buyTileFromServer"), "");
    EXPECT_EQ(answered->check("buyTileFromServer:2"), "");
    EXPECT_EQ(answered->check("*"), "");
    // Refused in turn: nothing at all, a count without a function, a colon without a count, a
    // count of zero, and a count that is no number.
    for (const char* bad : {"", ":2", "buyTileFromServer:", "buyTileFromServer:0", "buyTileFromServer:x"})
        EXPECT_EQ(answered->check(bad), "\"" + std::string(bad) + "\" is not FUNCTION or FUNCTION:COUNT") << bad;
    EXPECT_EQ(answered->describe(), "there is no gateway");

    auto transport = std::make_shared<test::ScriptedTransport>();
    // Installed before the gateway is initialised, so that its calls wait in the scripted
    // transport until the test finishes them.
    backend::Functions::SetDefaultInstance(test::ScriptedTransport::MakeFunctions(transport));
    auto* gateway = engine::GameObject::Create("gateway")->AddComponent<RTDBConnection>();
    gateway->Init();
    EXPECT_EQ(Dump()["gateway"], (nlohmann::json{{"waiting", false}, {"sent", nlohmann::json::object()}}));
    // A function's name needs a call that was sent and answered, while "*" needs just that nothing
    // is outstanding. A gateway that has sent nothing therefore fails the first and meets the
    // second.
    EXPECT_FALSE(answered->holds("buyTileFromServer"));
    EXPECT_TRUE(answered->holds("*")) << "nothing awaited, nothing needed";

    gateway->BuyTile("1", 10, 12, {});
    EXPECT_EQ(Dump()["gateway"], (nlohmann::json{{"waiting", true}, {"sent", {{"buyTileFromServer", 1}}}}));
    EXPECT_FALSE(answered->holds("buyTileFromServer")) << "sent, not answered";
    EXPECT_FALSE(answered->holds("*"));
    EXPECT_EQ(answered->describe(), "answers are awaited; sent: buyTileFromServer:1");
    transport->Finish(0, test::CallOutcome::Success("{\"resultcode\":0}"));
    EXPECT_FALSE(answered->holds("buyTileFromServer")) << "answered, not yet handed to its callback";
    // An answer arrives in two stages: the transport finishes the call, then this hands the result
    // to its callback. A scenario released between the two would compare the store with a client
    // not yet updated.
    gateway->DispatchFinished();
    EXPECT_TRUE(answered->holds("buyTileFromServer"));
    EXPECT_TRUE(answered->holds("*"));
    // One call was sent and answered, so a count of 2 is not reached.
    EXPECT_FALSE(answered->holds("buyTileFromServer:2"));
    EXPECT_FALSE(answered->holds("buyEggFromServer"));
    EXPECT_EQ(Dump()["gateway"]["waiting"], false);
    // The default instance is process-wide; left set, later tests would reach this transport.
    backend::Functions::SetDefaultInstance(nullptr);
}

} // namespace

// The audio section through the game's registration: absent until the main
// scene brings the controller, then the music, its fade and the effects
// asked for, muted or not, as a headless run (no sound device) plays them.
TEST_F(GameScriptingTest, AudioSectionFollowsTheControllerWithoutASoundDevice) {
    engine_->AddSystem(std::make_unique<engine::AudioSystem>(engine::AudioOutput::None));
    WireSoundToAudio(GameContext::Of(*engine_));
    WireCrossSceneManagers(*engine_, {});
    // Both scenes are empty, so the controller and its music come from the wiring and not from
    // scene content.
    engine_->RegisterScene("Scenes/LoadingScene", [](engine::Scene&) {});
    engine_->RegisterScene("Scenes/MainScene", [](engine::Scene&) {});
    ASSERT_TRUE(engine_->LoadScene("Scenes/LoadingScene"));
    EXPECT_FALSE(Dump().contains("audio"));

    ASSERT_TRUE(engine_->LoadScene("Scenes/MainScene"));
    // 21 steps of 0.05 s are 1.05 s of game time. The fade is then given as "in" and the volume is
    // expected between 0.47 and 0.53.
    for (int i = 0; i < 21; ++i) engine_->Step(0.05f);
    auto audio = Dump()["audio"];
    EXPECT_EQ(audio["music"]["clip"], "Audio/MainScene");
    EXPECT_EQ(audio["music"]["state"], "Playing");
    EXPECT_EQ(audio["fade"], "in");
    EXPECT_NEAR(audio["music"]["volume"].get<double>(), 0.5, 0.03);

    // The same call is made before and after the switch. Both effects are listed, but just the one
    // asked for while effects were on is marked as started.
    CurrentPort<SoundPort>()->PlaySE("Jump");
    AudioController::Get().SwitchSE();
    CurrentPort<SoundPort>()->PlaySE("Born");
    audio = Dump()["audio"];
    EXPECT_EQ(audio["seOn"], false);
    // The times are taken from the dump itself, so the comparison fixes names, order and the
    // started flags without depending on clock values.
    EXPECT_EQ(audio["effects"], (nlohmann::json::array({
                                    {{"name", "Jump"}, {"started", true}, {"time", audio["effects"][0]["time"]}},
                                    {{"name", "Born"}, {"started", false}, {"time", audio["effects"][1]["time"]}},
                                })));
    // The muted effect still puts its clip on the channel; it is simply not playing.
    EXPECT_EQ(audio["effectChannel"]["clip"], "Audio/Born");
    EXPECT_EQ(audio["effectChannel"]["state"], "Stopped");
    // The switch is stored as a preference, so it shows up in this section as well.
    EXPECT_EQ(Dump()["prefs"]["SE"], 0);
    // A dump hands over the effects asked for since the one before and empties the list. That is
    // why the checks above read one kept copy instead of dumping again.
    EXPECT_TRUE(Dump()["audio"]["effects"].empty());
}
