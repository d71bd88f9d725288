// The start-up flow from the loading scene to play, through the real frame
// loop, the real gateway and a scripted game server.

#include "tests/game/flow/FlowFixture.hpp"
#include "tests/game/flow/TableAnswer.hpp"

#include <gmock/gmock.h>

using namespace atl;
using namespace atl::game;
using atl::backend::CallPayload;
using ::testing::ElementsAre;

namespace {

CallPayload LoginPayload(const std::string& account, const std::string& language) {
    return {{"authaccount", account},
            {"language", language},
            {"deeplinksource", "0"},
            {"recommendationsource", "0"}};
}

using FlowScenario = test::FlowTest;

} // namespace

TEST_F(FlowScenario, FirstStartThroughMaintenanceRetryToGameplay) {
    StartGame();
    Frames(1);
    ASSERT_NE(controller(), nullptr);
    EXPECT_EQ(controller()->gameObject().name(), "(singleton) GameController");
    EXPECT_TRUE(Logged("RTDBConnection Init"));
    EXPECT_EQ(state(), GameState::Init);

    // First start: the terms panel in English, the waiting message, no buttons.
    LoadingSceneHandler* h = handler();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->loadingState, LoadingState::Init);
    EXPECT_TRUE(Active(h->TermOfUse));
    EXPECT_TRUE(Active(h->Agree_EN));
    EXPECT_FALSE(Active(h->Agree_Zh));
    EXPECT_TRUE(Active(h->HintMessage));
    EXPECT_EQ(h->HintMessage->text(), "Loading...");
    EXPECT_FALSE(Active(h->LoginButtons));

    // The first state step comes just after one second: at 1.0 s still Init.
    Frames(3);
    EXPECT_DOUBLE_EQ(engine().time(), 1.0);
    EXPECT_EQ(state(), GameState::Init);
    Frames(1);
    EXPECT_EQ(state(), GameState::LoginAccount);

    // The next frame the scene sees it, the one after it offers the buttons.
    Frames(1);
    EXPECT_EQ(h->loadingState, LoadingState::Init_Complete);
    Frames(1);
    EXPECT_EQ(h->loadingState, LoadingState::ChooseLogin);
    EXPECT_TRUE(Active(h->LoginButtons));
    EXPECT_TRUE(Active(h->GoogleSignInButton));
    EXPECT_FALSE(Active(h->AppleSignInButton));
    EXPECT_FALSE(Active(h->EditorSignInButton));
    EXPECT_FALSE(Active(h->AnonymouseSignInButton));
    EXPECT_FALSE(Active(h->HintMessage));

    engine::Button* confirm = FindButton(h->gameObject(), "ConfirmButton");
    ASSERT_NE(confirm, nullptr);
    confirm->Press();
    EXPECT_FALSE(Active(h->TermOfUse));
    EXPECT_EQ(engine::Prefs::GetInt("AgreeTermOfUse"), 1);

    // Google: the silent sign-in runs; nothing goes to the game server yet.
    Press(h->GoogleSignInButton);
    EXPECT_EQ(h->loadingState, LoadingState::BackendLogin);
    EXPECT_FALSE(Active(h->LoginButtons));
    EXPECT_TRUE(Active(h->HintMessage));
    EXPECT_THAT(signIns, ElementsAre("google-silent"));
    EXPECT_TRUE(transport->Calls().empty());

    FinishSignIn();
    EXPECT_EQ(h->loadingState, LoadingState::BackendLogin_Complete);
    EXPECT_EQ(state(), GameState::LoginRTDB);
    auto calls = transport->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].function, "loginFromServer");
    EXPECT_EQ(calls[0].data, LoginPayload("user-42", "10"));

    // Maintenance: message, buttons back; a press resends the login only.
    Answer(0, R"({"resultcode":999})");
    Frames(1);
    EXPECT_EQ(state(), GameState::ServerMaintain);
    ASSERT_NE(popup(), nullptr);
    EXPECT_TRUE(popup()->IsOpen());
    EXPECT_EQ(popup()->content->text(), "Game server is under maintance. Please login later.");
    EXPECT_TRUE(Active(popup()->OneButton));
    EXPECT_FALSE(Active(popup()->yesButton));
    Frames(1);
    EXPECT_TRUE(Active(h->LoginButtons));
    EXPECT_FALSE(Active(h->HintMessage));

    popup()->OneButton->Press();
    EXPECT_FALSE(popup()->IsOpen());
    Press(h->GoogleSignInButton);
    EXPECT_THAT(signIns, ElementsAre("google-silent", "credential:google.com"));
    EXPECT_EQ(state(), GameState::LoginRTDB);
    calls = transport->Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].function, "loginFromServer");
    EXPECT_EQ(calls[1].data, LoginPayload("user-42", "10"));
    Frames(1);
    EXPECT_FALSE(Active(h->LoginButtons));
    EXPECT_TRUE(Active(h->HintMessage));

    // Success: the player record goes to the player controller, then the
    // seven requests and the mail and trash refreshes, in this order.
    const std::string loginAnswer =
        R"({"resultcode":1,"data":{"playerinfo":{"amber":7,"istutorialdisplayed":true}}})";
    Answer(1, loginAnswer);
    Frames(1);
    EXPECT_EQ(state(), GameState::InitPlayerData);
    EXPECT_EQ(Player().amber, 7);
    calls = transport->Calls();
    ASSERT_EQ(calls.size(), 11u);
    const std::vector<std::string> playerRequests = {
        "getPlayerTileFromServer",        "getPlayerEggFromServer",     "getPlayerAnimalFromServer",
        "getServerTimeFromServer",        "getShowWalletVersionFromServer", "getPlayerUnlockRewardState",
        "getPlayerRankRewardState",       "getMessages",                "refreshTrash"};
    for (std::size_t i = 0; i < playerRequests.size(); ++i) {
        EXPECT_EQ(calls[2 + i].function, playerRequests[i]) << i;
        EXPECT_EQ(calls[2 + i].data, test::Auth("user-42")) << i;
    }

    // Outstanding calls hold the phase over several state steps.
    Frames(12);
    EXPECT_EQ(state(), GameState::InitPlayerData);
    AnswerAllPending(R"({"resultcode":1,"data":{}})");
    ASSERT_TRUE(RunUntil([&] { return state() == GameState::InitTable; }, 6));
    calls = transport->Calls();
    ASSERT_EQ(calls.size(), 13u);
    EXPECT_EQ(calls[11].function, "getAllConstantFromServer");
    EXPECT_EQ(calls[12].function, "getConstantLocalization");
    EXPECT_EQ(calls[11].data, test::Auth("user-42"));
    EXPECT_EQ(calls[12].data, test::Auth("user-42"));

    ASSERT_FALSE(test::TableAnswer().empty());
    AnswerAllPending(test::TableAnswer());
    ASSERT_TRUE(RunUntil([&] { return state() == GameState::InitScene; }, 6));
    GameController* c = controller();
    ASSERT_TRUE(RunUntil([&] { return state() == GameState::Gameplay; }, 10));
    EXPECT_EQ(engine().activeScene().path(), "Scenes/MainScene");
    EXPECT_EQ(controller(), c) << "the controller survives the scene change";
    EXPECT_EQ(handler(), nullptr);
    EXPECT_TRUE(Logged("Start to proccesee load scene : MainScene"));
    EXPECT_THAT(screens, ElementsAre("UIMain"));

    EXPECT_THAT(StateLines(),
                ElementsAre("SetGameState: Init", "SetGameState: LoginAccount", "SetGameState: LoginRTDB",
                            "SetGameState: ServerMaintain", "SetGameState: LoginRTDB",
                            "SetGameState: InitPlayerData", "SetGameState: InitTable", "SetGameState: InitScene",
                            "SetGameState: Gameplay"));

    // Play: the first state step asks for the server time.
    ASSERT_TRUE(RunUntil([&] { return transport->Calls().size() == 14u; }, 6));
    EXPECT_EQ(transport->Calls()[13].function, "getServerTimeFromServer");
}

// Coming back to the window during play re-reads the player and the account
// and nothing else: no scene is loaded again, no start-up call is repeated,
// the island's tile records stay the very objects the map holds.
TEST_F(FlowScenario, RegainedFocusDuringPlayRefreshesTheRecordsWithoutReloadingTheGame) {
    PlayToLogin();
    Answer(0, R"({"resultcode":1,"data":{"playerinfo":{"amber":7,"istutorialdisplayed":true},)"
              R"("gameuser":{"userid":"user-42"}}})");
    ASSERT_TRUE(RunUntil([&] { return state() == GameState::InitPlayerData; }, 6));
    AnswerAllPending(R"({"resultcode":1,"data":{"servertime":1700000000,)"
                     R"("playertile":[{"tileid":3,"tiletype":1,"level":2}]}})");
    ASSERT_TRUE(RunUntil([&] { return state() == GameState::InitTable; }, 6));
    AnswerAllPending(test::TableAnswer());
    ASSERT_TRUE(RunUntil([&] { return state() == GameState::Gameplay; }, 20));
    // The first state step of play asks for the clock: let it be answered.
    ASSERT_TRUE(RunUntil([&] { return !transport->PendingIndexes().empty(); }, 8));
    AnswerAllPending(R"({"resultcode":1,"data":{"servertime":1700000000}})");
    Frames(2);

    engine::Scene* scene = &engine().activeScene();
    const auto tiles = PlayerController::Get().PlayerMapData->TileDatas;
    ASSERT_EQ(tiles.size(), 1u);
    const auto stateLines = StateLines();
    const auto sentBefore = transport->Calls().size();

    engine().SetFocus(false);
    Frames(2);
    engine().SetFocus(true);
    auto calls = transport->Calls();
    ASSERT_EQ(calls.size(), sentBefore + 1);
    EXPECT_EQ(calls.back().function, "refreshUserFromServer");
    EXPECT_EQ(calls.back().data, test::Auth("user-42"));
    Answer(calls.size() - 1, R"({"resultcode":1,"data":{"playerinfo":{"amber":55,"food":4,"istutorialdisplayed":true},)"
                             R"("gameuser":{"userid":"user-42","ethaddress":"0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed"}}})");
    Frames(4);

    EXPECT_EQ(Player().amber, 55);
    EXPECT_EQ(Player().food, 4);
    EXPECT_EQ(PlayerController::Get().GameUser->ethaddress, "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");
    EXPECT_EQ(state(), GameState::Gameplay);
    EXPECT_EQ(StateLines(), stateLines) << "no phase entered again";
    EXPECT_EQ(&engine().activeScene(), scene) << "the main scene was not loaded again";
    ASSERT_EQ(PlayerController::Get().PlayerMapData->TileDatas.size(), 1u);
    EXPECT_EQ(PlayerController::Get().PlayerMapData->TileDatas[0], tiles[0]) << "the map's records stay";
    calls = transport->Calls();
    ASSERT_EQ(calls.size(), sentBefore + 1) << "nothing else was asked for: " << calls.back().function;
}
