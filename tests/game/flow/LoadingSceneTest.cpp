// The loading scene: terms of use, sign-in choice, maintenance and failed logins.

#include "game/flow/LoadingTexts.hpp"
#include "game/tables/GlobalDefine.hpp"
#include "tests/game/flow/FlowFixture.hpp"

#include <gmock/gmock.h>

using namespace atl;
using namespace atl::game;
using ::testing::ElementsAre;

namespace {

using LoadingSceneTest = test::FlowTest;

} // namespace

TEST_F(LoadingSceneTest, TermsAndMaintenanceTextFollowTheDeviceLanguage) {
    struct Case {
        SystemLanguage device;
        bool chinese;
    };
    for (Case k : {Case{SystemLanguage::Chinese, true}, Case{SystemLanguage::ChineseTraditional, true},
                   Case{SystemLanguage::ChineseSimplified, false}, Case{SystemLanguage::English, false},
                   Case{SystemLanguage::Japanese, false}}) {
        DeviceLanguage::Set(k.device);
        StartGame();
        Frames(1);
        LoadingSceneHandler* h = handler();
        ASSERT_NE(h, nullptr);
        EXPECT_TRUE(Active(h->TermOfUse));
        EXPECT_EQ(Active(h->Agree_Zh), k.chinese) << static_cast<int>(k.device);
        EXPECT_EQ(Active(h->Agree_EN), !k.chinese) << static_cast<int>(k.device);

        h->GeneralErrorHandle(R"({"resultcode":999})");
        ASSERT_TRUE(popup()->IsOpen());
        EXPECT_EQ(popup()->Text(), k.chinese ? "伺服器維護中，請稍候登入。"
                                             : "Game server is under maintance. Please login later.");
        // The maintenance form: one button, closes on press, not on the background.
        EXPECT_TRUE(Active(popup()->OneButton));
        EXPECT_TRUE(popup()->AutoClose);
        EXPECT_FALSE(popup()->backgroundClose);
        popup()->Close();
    }
}

TEST_F(LoadingSceneTest, OtherAnswersShowNoPopup) {
    StartGame();
    Frames(1);
    for (const char* answer : {R"({"resultcode":1})", R"({"resultcode":0})", "", "[999]"}) {
        handler()->GeneralErrorHandle(answer);
        EXPECT_FALSE(popup()->IsOpen()) << answer;
    }
}

TEST_F(LoadingSceneTest, ConfirmedTermsAreStoredAndNotShownAgain) {
    StartGame();
    Frames(1);
    handler()->OnClickConfrimTermOfUse();
    EXPECT_FALSE(Active(handler()->TermOfUse));

    engine::Prefs::Reload(); // read back from the file, as after a restart
    EXPECT_EQ(engine::Prefs::GetInt("AgreeTermOfUse"), 1);
    StartGame();
    Frames(1);
    EXPECT_FALSE(Active(handler()->TermOfUse));
}

TEST_F(LoadingSceneTest, RememberedGoogleStartsTheSignInWithoutButtons) {
    engine::Prefs::SetString(GlobalDefine::LoginMethodName, "Google");
    StartGame();
    ASSERT_TRUE(RunUntil([&] { return !signIns.empty(); }));
    LoadingSceneHandler* h = handler();
    // The switch to ChooseLogin outlives the BackendLogin made inside it.
    EXPECT_EQ(h->loadingState, LoadingState::ChooseLogin);
    EXPECT_FALSE(Active(h->LoginButtons));
    EXPECT_FALSE(Active(h->HintMessage));
    EXPECT_THAT(signIns, ElementsAre("google-silent"));
    FinishSignIn();
    EXPECT_EQ(h->loadingState, LoadingState::BackendLogin_Complete);
    EXPECT_EQ(state(), GameState::LoginRTDB);
}

TEST_F(LoadingSceneTest, RememberedMethodsAndUnknownValues) {
    struct Case {
        const char* stored;
        bool buttons;
        bool anonymous;
    };
    for (Case k : {Case{"Anonymous", false, true}, Case{"Google", false, false}, Case{"google", true, false},
                   Case{"", true, false}}) {
        signIns.clear();
        engine::Prefs::SetString(GlobalDefine::LoginMethodName, k.stored);
        StartGame();
        ASSERT_TRUE(RunUntil([&] { return handler()->loadingState == LoadingState::ChooseLogin; }));
        EXPECT_EQ(Active(handler()->LoginButtons), k.buttons) << k.stored;
        EXPECT_EQ(signIns.size(), k.buttons ? 0u : 1u) << k.stored;
        EXPECT_EQ(handler()->isAnonymousLogin, k.anonymous) << k.stored;
        // The next scene start begins from a fresh controller.
        engine::DestroyImmediate(&controller()->gameObject());
    }
}

TEST_F(LoadingSceneTest, RememberedAppleRunsTheAppleSignInThenTheBackendSignIn) {
    std::vector<std::string> order;
    FlowConnections::Current().runAppleSignIn = [&](auto onFinish, auto) {
        order.push_back("apple");
        onFinish();
    };
    engine::Prefs::SetString(GlobalDefine::LoginMethodName, "Apple");
    StartGame();
    ASSERT_TRUE(RunUntil([&] { return !signIns.empty(); }));
    EXPECT_THAT(order, ElementsAre("apple"));
    EXPECT_TRUE(handler()->isAppleLogin);
    FinishSignIn();
    EXPECT_EQ(state(), GameState::LoginRTDB);
}

TEST_F(LoadingSceneTest, FailedSignInOffersTheButtonsAgain) {
    StartGame();
    ASSERT_TRUE(RunUntil([&] { return handler()->loadingState == LoadingState::ChooseLogin; }));
    handler()->OnClickGoogleSignIn();
    FailSignIn();
    EXPECT_TRUE(Active(handler()->LoginButtons));
    EXPECT_FALSE(Active(handler()->HintMessage));
    EXPECT_TRUE(transport->Calls().empty());
    handler()->OnClickGoogleSignIn();
    EXPECT_EQ(signIns.size(), 2u);
    FinishSignIn();
    EXPECT_EQ(state(), GameState::LoginRTDB);
}

TEST_F(LoadingSceneTest, DeveloperSignInLogsInAsTheDeveloperAccount) {
    userId.reset();
    GameController::EditorAcount = "dev-account";
    StartGame();
    ASSERT_TRUE(RunUntil([&] { return handler()->loadingState == LoadingState::ChooseLogin; }));
    handler()->OnClickEditorSignIn();
    GameController::EditorAcount.clear();
    EXPECT_TRUE(signIns.empty());
    EXPECT_EQ(state(), GameState::LoginRTDB);
    ASSERT_EQ(transport->Calls().size(), 1u);
    EXPECT_EQ(transport->Calls()[0].data->front().second, "dev-account");
}

TEST_F(LoadingSceneTest, WithoutAGameServerThePopupSaysSoAndRetries) {
    // As the program runs today: the gateway is never initialised and the
    // sign-in is the stand-in that reports success a frame later.
    auto defaults = FlowConnections::Defaults();
    auto& flow = FlowConnections::Current();
    flow.runBackendSignIn = defaults.runBackendSignIn;
    int initialised = 0;
    flow.initGateway = [&] { ++initialised; };
    engine::Prefs::SetString(GlobalDefine::LoginMethodName, "Google");
    StartGame();
    ASSERT_TRUE(RunUntil([&] { return popup()->IsOpen(); }, 20));
    EXPECT_EQ(initialised, 1);
    EXPECT_EQ(state(), GameState::LoginRTDB);
    EXPECT_EQ(popup()->Text(), LoadingTexts::kNoServerEn);
    EXPECT_TRUE(Active(popup()->OneButton));
    EXPECT_TRUE(transport->Calls().empty());

    // A server appears; the retry button sends the login for real.
    RTDBConnection::Instance()->Init();
    popup()->OneButton->Press();
    EXPECT_FALSE(popup()->IsOpen());
    ASSERT_EQ(transport->Calls().size(), 1u);
    EXPECT_EQ(transport->Calls()[0].function, "loginFromServer");
    EXPECT_THAT(StateLines(), ElementsAre("SetGameState: Init", "SetGameState: LoginAccount",
                                          "SetGameState: LoginRTDB", "SetGameState: LoginRTDB"));

    // A faulted call offers the retry too, with its own text.
    transport->Finish(0, test::CallOutcome::Fault({}));
    Frames(1);
    ASSERT_TRUE(popup()->IsOpen());
    EXPECT_EQ(popup()->Text(), LoadingTexts::kLoginFailedEn);
}
