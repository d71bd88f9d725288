// The state machine's steps, entry actions and scene-loading sequence.

#include "engine/platform/Platform.hpp"
#include "game/ui/FontController.hpp"
#include "tests/game/flow/FlowFixture.hpp"
#include "tests/game/flow/TableAnswer.hpp"

#include <gmock/gmock.h>

using namespace atl;
using namespace atl::game;
using ::testing::ElementsAre;

namespace {

/// A controller without the loading scene, with the gateway initialised.
class GameControllerTest : public test::FlowTest {
protected:
    // Each test starts in Init with a signed-in user and a gateway ready to send. The managers
    // have to exist before the last step, because entering Init clears their guards and
    // initialises the gateway. A fatal assertion here makes the test framework skip the test body,
    // so no test runs with a null controller.
    void SetUp() override {
        FlowTest::SetUp();
        auth->user = backend::User{"user-42", {{"google.com"}}};
        MakeLoadingManagers(GameContext::Of(engine()), {});
        MakePlayerManagers(GameContext::Of(engine()));
        c = GameController::TryGet();
        ASSERT_NE(c, nullptr);
        c->SetGameState(GameState::Init);
        // A returning player unless a test says otherwise.
        PlayerController::Get().PlayerData->istutorialdisplayed = true;
    }

    // Names come in sending order, and answered calls stay in the list. An index into this result
    // is therefore also the index that Answer takes.
    std::vector<std::string> Functions() const {
        std::vector<std::string> names;
        for (const auto& call : transport->Calls()) names.push_back(call.function);
        return names;
    }

    // Not owned. The engine destroys the controller during a restart, so a test that calls
    // ResetGame must not use this pointer once frames have run.
    GameController* c = nullptr;
};

// Whole seconds in UTC, so neighbouring instants can be compared exactly: Utc(2023, 7, 15, 23, 59,
// 59) is one second before Utc(2023, 7, 16, 0, 0, 0).
std::chrono::sys_seconds Utc(int y, unsigned m, unsigned d, int hh, int mm, int ss) {
    return std::chrono::sys_days{std::chrono::year{y} / m / d} + std::chrono::hours{hh} +
           std::chrono::minutes{mm} + std::chrono::seconds{ss};
}

} // namespace

// The step timer is set back to zero after a step instead of being reduced by one second, so a
// slow frame cannot cause a burst of state steps.
TEST_F(GameControllerTest, LongFrameStepsOnceAndDropsTheSurplus) {
    engine().Step(1.5f);
    EXPECT_EQ(c->GetGameState(), GameState::LoginAccount);
    EXPECT_EQ(c->StateInterval, 0.0f);

    // Were the surplus 0.5 s kept, 0.75 s more would already step again.
    c->gameState = GameState::Init;
    engine().Step(0.75f);
    EXPECT_EQ(c->GetGameState(), GameState::Init);
    // 0.75 + 0.26 = 1.01 s since the last step, just over the limit. This shows the timer really
    // restarted from zero.
    engine().Step(0.26f);
    EXPECT_EQ(c->GetGameState(), GameState::LoginAccount);
}

// The limit is exclusive. 1.0f is represented exactly, so the first frame hits the equal case
// itself and not a value rounded to one side of it.
TEST_F(GameControllerTest, ExactlyOneSecondIsNotYetAStep) {
    engine().Step(1.0f);
    EXPECT_EQ(c->GetGameState(), GameState::Init);
    engine().Step(0.01f);
    EXPECT_EQ(c->GetGameState(), GameState::LoginAccount);
}

// LoginRTDB is among the refusing states, so a second completion while a login is under way cannot
// send the login twice.
TEST_F(GameControllerTest, LoginAccountCompleteOnlyFromLoginAccountOrServerMaintain) {
    struct Case {
        GameState from;
        bool sends;
    };
    for (Case k : {Case{GameState::LoginAccount, true}, Case{GameState::ServerMaintain, true},
                   Case{GameState::InitTable, false}, Case{GameState::InitPlayerData, false},
                   Case{GameState::Gameplay, false}, Case{GameState::LoginRTDB, false}}) {
        // Counted anew for each case because the transport keeps earlier calls: the first two
        // cases bring the total to 2, and it has to stay there for the other four.
        const auto before = transport->Calls().size();
        // Writing the field directly places the controller in a state without running that state's
        // entry action, so the calls counted below come from LoginAccountComplete alone.
        c->gameState = k.from;
        c->LoginAccountComplete();
        EXPECT_EQ(transport->Calls().size(), before + (k.sends ? 1 : 0)) << GameStateName(k.from);
        EXPECT_EQ(c->GetGameState(), k.sends ? GameState::LoginRTDB : k.from) << GameStateName(k.from);
    }
}

// The plain Chinese setting counts as not traditional and gets "10", the same as languages that
// are not Chinese at all.
TEST_F(GameControllerTest, LoginLanguageIs41OnlyForTraditionalChinese) {
    struct Case {
        SystemLanguage device;
        const char* sent;
    };
    for (Case k : {Case{SystemLanguage::ChineseTraditional, "41"}, Case{SystemLanguage::ChineseSimplified, "10"},
                   Case{SystemLanguage::Chinese, "10"}, Case{SystemLanguage::Japanese, "10"},
                   Case{SystemLanguage::English, "10"}}) {
        // The device language is read at each login, not remembered from the first one, so
        // changing it between passes is enough.
        DeviceLanguage::Set(k.device);
        c->gameState = GameState::LoginAccount;
        // Both responses travel as decimal text with their sign kept: 3 becomes "3" and -7 becomes
        // "-7".
        c->deepLinkResponse = 3;
        c->recommendationResponse = -7;
        c->LoginAccountComplete();
        const auto calls = transport->Calls();
        ASSERT_FALSE(calls.empty());
        const backend::CallPayload expected = {
            {"authaccount", "user-42"}, {"language", k.sent}, {"deeplinksource", "3"}, {"recommendationsource", "-7"}};
        EXPECT_EQ(calls.back().data, expected) << static_cast<int>(k.device);
    }
}

// Even a well-formed answer that carries a player record is ignored unless its code means success.
// Text that cannot be parsed and an empty answer are treated the same way, and the flow stays in
// LoginRTDB.
TEST_F(GameControllerTest, LoginAnswersOtherThanSuccessOrMaintenanceChangeNothing) {
    for (const char* answer : {R"({"resultcode":0,"data":{"playerinfo":{"amber":5}}})",
                               R"({"resultcode":2,"data":{"playerinfo":{"amber":5}}})", "not json", ""}) {
        c->gameState = GameState::LoginAccount;
        c->LoginAccountComplete();
        Answer(transport->Calls().size() - 1, answer);
        // A short frame delivers the answer. Four passes add up to only 0.4 s, so no state step
        // can mix into the result.
        engine().Step(0.1f);
        EXPECT_EQ(c->GetGameState(), GameState::LoginRTDB) << answer;
    }
    EXPECT_EQ(Player().amber, 0);
}

// A failed call leaves the state at LoginRTDB, and that is what lets RetryLogin send again: it
// acts in no other state tried here.
TEST_F(GameControllerTest, FailedLoginCallIsReportedAndRetrySendsAgain) {
    std::vector<int> failures;
    c->LoginFailedCallback = [&](const GeneralEventArgs& args) { failures.push_back(args.Code); };
    c->gameState = GameState::LoginAccount;
    c->LoginAccountComplete();
    transport->Finish(0, test::CallOutcome::Fault({}));
    engine().Step(0.1f);
    EXPECT_THAT(failures, ElementsAre(static_cast<int>(RTDBResult::FaultedOrCanceled)));
    EXPECT_EQ(c->GetGameState(), GameState::LoginRTDB);

    c->RetryLogin();
    EXPECT_THAT(Functions(), ElementsAre("loginFromServer", "loginFromServer"));
    // RetryLogin does nothing outside LoginRTDB.
    c->gameState = GameState::Gameplay;
    c->RetryLogin();
    EXPECT_EQ(transport->Calls().size(), 2u);
}

TEST_F(GameControllerTest, LoginWithoutASignedInUserGoesOnlyAsTheEnabledDeveloperAccount) {
    // No hosted user: the kept sign-in was refused since (or the developer
    // sign-in was pressed). Only an enabled developer sign-in with its account
    // set may log in then; otherwise the player is asked to sign in again.
    struct Case {
        bool developer;
        const char* account;
        bool sends;
    };
    for (Case k : {Case{false, "dev-1", false}, Case{true, "", false}, Case{true, "dev-1", true}}) {
        SCOPED_TRACE(std::string(k.developer ? "developer " : "player ") + k.account);
        auth->user.reset();
        LoadingSceneHandler::SetDeveloperSignIn(k.developer);
        GameController::EditorAcount = k.account;
        std::vector<int> failures;
        // Set again in each pass because it captures that pass's own list by reference; the
        // previous callback would write to a list that no longer exists.
        c->LoginFailedCallback = [&](const GeneralEventArgs& args) { failures.push_back(args.Code); };
        const auto before = transport->Calls().size();
        c->gameState = GameState::LoginAccount;
        c->LoginAccountComplete();
        // The state moves on even when no login was sent, so LoginRTDB alone does not prove that a
        // call is outstanding.
        EXPECT_EQ(c->GetGameState(), GameState::LoginRTDB);
        if (k.sends) {
            ASSERT_EQ(transport->Calls().size(), before + 1);
            // The payload keeps its order and starts with authaccount, so the first pair's value
            // is the account that was sent.
            EXPECT_EQ(transport->Calls().back().data->front().second, "dev-1");
            EXPECT_TRUE(failures.empty());
        } else {
            EXPECT_EQ(transport->Calls().size(), before);
            // Reported as a refusal, whose way on is a new sign-in.
            EXPECT_THAT(failures, ElementsAre(static_cast<int>(RTDBResult::Success)));
        }
    }
    // The account is static and would otherwise carry over into later tests in the same process.
    GameController::EditorAcount.clear();
}

TEST_F(GameControllerTest, EventPopupShowsOnlyBeforeTheSixteenthOfJuly2023) {
    struct Case {
        std::chrono::sys_seconds now;
        bool popup;
    };
    for (Case k : {Case{Utc(2023, 7, 15, 23, 59, 59), true}, Case{Utc(2023, 7, 16, 0, 0, 0), false}}) {
        screens.clear();
        // The clock has to be set before Gameplay is entered, because the entry action decides
        // about the popup at that moment. The second pass enters Gameplay from Gameplay, and the
        // entry action runs again in full.
        clock->SetNow(k.now);
        c->SetGameState(GameState::Gameplay);
        if (k.popup)
            EXPECT_THAT(screens, ElementsAre("UIMain", "UIEventPopup"));
        else
            EXPECT_THAT(screens, ElementsAre("UIMain"));
    }
}

// The tutorial request is still unanswered when Gameplay is entered the second time, yet no panel
// appears. The first entry is thus remembered locally, without waiting for the server.
TEST_F(GameControllerTest, FirstPlayShowsTheNewbiePanelAndPlayInstallsItsResultHandler) {
    int handled = 0;
    screenPort.generalErrorHandle = [&](const std::string&) { ++handled; };
    PlayerController::Get().PlayerData->istutorialdisplayed = false;
    c->SetGameState(GameState::Gameplay);
    EXPECT_THAT(screens, ElementsAre("UIMain", "UINewbie"));
    EXPECT_THAT(Functions(), ElementsAre("closeTutorialFromServer"));

    // A returning player gets no panel and no tutorial request.
    screens.clear();
    c->SetGameState(GameState::Gameplay);
    EXPECT_THAT(screens, ElementsAre("UIMain"));
    EXPECT_EQ(Functions().size(), 1u);

    // The tutorial request holds index 0, so this one is index 1. It passes no callback of its
    // own, and the installed handler still runs, even for a result code of 1.
    RTDBConnection::Get().GetPlayerInfo({});
    Answer(1, R"({"resultcode":1})");
    engine().Step(0.1f);
    EXPECT_EQ(handled, 1);
}

// Each frame of 1.01 s gives exactly one state step. The requests fall on steps 1 and 602, which
// are 601 steps apart.
TEST_F(GameControllerTest, PlayRequestsTheServerTimeAtTheFirstStepThenEvery601st) {
    c->SetGameState(GameState::Gameplay);
    auto timeRequests = [&] {
        int n = 0;
        for (const auto& f : Functions()) n += f == "getServerTimeFromServer";
        return n;
    };
    engine().Step(1.01f);
    EXPECT_EQ(timeRequests(), 1);
    // These 600 frames bring the count to 601 steps, the last one without a new request; the
    // single frame after them is step 602.
    for (int i = 0; i < 600; ++i) engine().Step(1.01f);
    EXPECT_EQ(timeRequests(), 1);
    engine().Step(1.01f);
    EXPECT_EQ(timeRequests(), 2);
}

TEST_F(GameControllerTest, InitTableWaitsForOutstandingCalls) {
    // A value other than -1, so the check below can only pass if entering InitTable changed the
    // setting.
    engine::Platform::SetSleepTimeout(120);
    c->SetGameState(GameState::InitTable);
    EXPECT_EQ(engine::Platform::sleepTimeout(), -1);
    EXPECT_THAT(Functions(), ElementsAre("getAllConstantFromServer", "getConstantLocalization"));
    for (int i = 0; i < 3; ++i) engine().Step(1.01f);
    EXPECT_EQ(c->GetGameState(), GameState::InitTable);
    // Answering one of the two calls must not release the phase, even though this answer already
    // carries the whole table.
    Answer(0, test::TableAnswer());
    engine().Step(1.01f);
    EXPECT_EQ(c->GetGameState(), GameState::InitTable) << "one call still outstanding";
    Answer(1, test::TableAnswer());
    // One frame is enough both for the last answer and for the move to InitScene; no further
    // second has to pass.
    engine().Step(1.01f);
    EXPECT_EQ(c->GetGameState(), GameState::InitScene);
    // The sleep timeout is shared by the whole process, so it is put back for the tests that
    // follow.
    engine::Platform::SetSleepTimeout(engine::SleepTimeout::SystemSetting);
}

TEST_F(GameControllerTest, FocusRegainedDuringPlayRefreshesTheUser) {
    c->gameState = GameState::LoginAccount;
    engine().SetFocus(true);
    EXPECT_TRUE(transport->Calls().empty());
    c->StartMenu();
    EXPECT_EQ(c->GetGameState(), GameState::Gameplay);
    engine().SetFocus(false);
    EXPECT_TRUE(transport->Calls().empty());
    engine().SetFocus(true);
    EXPECT_THAT(Functions(), ElementsAre("refreshUserFromServer"));
    // The answer holds no gameuser part, and the player record is still replaced.
    Answer(0, R"({"resultcode":1,"data":{"playerinfo":{"amber":9}}})");
    engine().Step(0.1f);
    EXPECT_EQ(Player().amber, 9);
}

// Coming back to the window re-reads the player only while the game is on:
// before play there is no player to refresh (the start is still loading it),
// and a refresh during a restart would land on managers that are going.
TEST_F(GameControllerTest, OnlyFocusRegainedDuringGameplayAsksForTheUser) {
    const GameState states[] = {GameState::None,          GameState::Init,           GameState::LoginAccount,
                                GameState::LoginRTDB,     GameState::ServerMaintain, GameState::InitPlayerData,
                                GameState::InitTable,     GameState::TransferScene,  GameState::InitScene,
                                GameState::Gameplay,      GameState::Restart};
    for (GameState state : states) {
        SCOPED_TRACE(std::string(GameStateName(state)));
        const auto before = transport->Calls().size();
        // Set directly, so Restart here is only a value and no scene change begins. The refresh
        // sent in the Gameplay pass stays unanswered, which does not affect the pass after it.
        c->gameState = state;
        engine().SetFocus(false);
        EXPECT_EQ(transport->Calls().size(), before) << "losing the focus sends nothing";
        engine().SetFocus(true);
        const auto calls = transport->Calls();
        ASSERT_EQ(calls.size(), before + (state == GameState::Gameplay ? 1 : 0));
        if (state == GameState::Gameplay) {
            EXPECT_EQ(calls.back().function, "refreshUserFromServer");
        }
        EXPECT_EQ(c->GetGameState(), state) << "no state change either way";
    }
}

// The refresh is not something the player asked for: it counts for the flow
// and the scripts, but holds no tap while it is out; each regained focus
// asks again, and each answer replaces both records.
TEST_F(GameControllerTest, EachRegainedFocusReplacesThePlayerAndTheAccountInTheBackground) {
    c->StartMenu();
    auto* gateway = RTDBConnection::TryGet();
    ASSERT_NE(gateway, nullptr);
    struct Case {
        const char* answer;
        std::int64_t amber;
        const char* ethaddress;
    };
    const Case cases[] = {
        {R"({"resultcode":1,"data":{"playerinfo":{"amber":9},"gameuser":{"userid":"user-42","ethaddress":"0xaa"}}})", 9,
         "0xaa"},
        {R"({"resultcode":1,"data":{"playerinfo":{"amber":40},"gameuser":{"userid":"user-42","ethaddress":"0xbb"}}})", 40,
         "0xbb"},
        // Refused or under maintenance: what the game holds stays.
        {R"({"resultcode":0,"data":{"playerinfo":{"amber":1},"gameuser":{"userid":"x"}}})", 40, "0xbb"},
        {R"({"resultcode":999})", 40, "0xbb"},
    };
    // The passes build on one another. The last two expect 40 and "0xbb" because the second pass
    // left those values in the records.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.answer);
        const auto index = transport->Calls().size();
        engine().SetFocus(false);
        engine().SetFocus(true);
        ASSERT_EQ(transport->Calls().size(), index + 1);
        // The two queries differ on purpose: IsWaiting includes background calls such as this one,
        // while IsWaitingForPlayer leaves them out.
        EXPECT_TRUE(gateway->IsWaiting());
        EXPECT_FALSE(gateway->IsWaitingForPlayer()) << "no busy veil for a refresh nobody tapped for";
        Answer(index, k.answer);
        engine().Step(0.1f);
        EXPECT_FALSE(gateway->IsWaiting());
        EXPECT_EQ(Player().amber, k.amber);
        ASSERT_NE(PlayerController::Get().GameUser, nullptr);
        EXPECT_EQ(PlayerController::Get().GameUser->ethaddress, k.ethaddress);
        // A 999 during play does not lead to ServerMaintain, unlike the same code in answer to a
        // login.
        EXPECT_EQ(c->GetGameState(), GameState::Gameplay);
    }
}

TEST_F(GameControllerTest, RestartDestroysTheControllerAndTheNextOneStartsAtNone) {
    bool restartBuilt = false;
    engine().RegisterScene("Scenes/Restart", [&](engine::Scene&) { restartBuilt = true; });
    c->StartMenu();
    c->ResetGame();
    EXPECT_TRUE(Logged("Start to proccesee load scene : Restart"));
    // Loading the scene and destroying the old objects is spread over frames. The five add up to
    // 0.5 s, too little for a state step.
    for (int i = 0; i < 5; ++i) engine().Step(0.1f);
    EXPECT_TRUE(restartBuilt);
    EXPECT_TRUE(engine::FindObjectsOfType<GameController>().empty());
    // Once destroyed, the controller is not created again on request: Instance gives null and logs
    // the warning checked next.
    EXPECT_EQ(GameController::Instance(), nullptr);
    EXPECT_TRUE(Logged("[Singleton] Instance 'GameController' already destroyed on application quit. Won't create "
                       "again - returning null."));
    // No Gameplay line appears although StartMenu put the game into play, so StartMenu changes the
    // state without going through SetGameState.
    EXPECT_THAT(StateLines(), ElementsAre("SetGameState: Init", "SetGameState: Restart"));

    // The loading scene after a restart clears the guard and starts afresh.
    StartGame();
    engine().Step(0.1f);
    ASSERT_NE(controller(), nullptr);
    EXPECT_EQ(state(), GameState::Init);
}

TEST_F(GameControllerTest, InitClearsTheManagersGuardsThenInitialisesTheGateway) {
    auto& context = GameContext::Current();
    context.MakeCrossScene<FontController>();
    // Destroying a manager at once sets its quit guard, which is the condition a restart leaves
    // behind and Init has to undo.
    engine::DestroyImmediate(&PlayerController::Get().gameObject());
    engine::DestroyImmediate(&TableController::Get().gameObject());
    engine::DestroyImmediate(&FontController::Get().gameObject());
    engine::DestroyImmediate(&RTDBConnection::Get().gameObject());
    ASSERT_TRUE(context.QuitGuardSet<RTDBConnection>());
    // The Init in SetUp prepared the gateway destroyed above. The flag belongs to each object, so
    // the new gateway starts uninitialised.
    RTDBConnection& gateway = context.MakeCrossScene<RTDBConnection>();  // as a restart makes one
    ASSERT_FALSE(gateway.isInit);
    // Emptied after the destruction and before Init, so the final check sees only lines written
    // from here on.
    log.clear();
    c->SetGameState(GameState::Init);
    EXPECT_FALSE(context.QuitGuardSet<PlayerController>());
    EXPECT_FALSE(context.QuitGuardSet<TableController>());
    EXPECT_FALSE(context.QuitGuardSet<FontController>());
    EXPECT_TRUE(gateway.isInit);
    // A cleared guard reads as a manager not made yet: no quit warning.
    EXPECT_EQ(PlayerController::Instance(), nullptr);
    // Runs after the Instance call above, since that is the call that would have logged the
    // warning had the guard still been set.
    for (const auto& line : log) EXPECT_EQ(line.find("already destroyed"), std::string::npos) << line;
}
