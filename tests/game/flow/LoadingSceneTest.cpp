// The loading scene: terms of use, sign-in choice, maintenance and failed logins.

#include "backend/AppleAuthManager.hpp"
#include "engine/platform/CredentialStore.hpp"
#include "game/flow/LoadingTexts.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "tests/game/flow/FlowFixture.hpp"

#include <gmock/gmock.h>

using namespace atl;
using namespace atl::game;
using ::testing::ElementsAre;

namespace {

using LoadingSceneTest = test::FlowTest;

/// A device with Sign in with Apple: every request is answered from the next
/// pump with `credential` (or, for a credential-state question, `state`).
class AnsweringAppleManager final : public backend::AppleAuthManager {
public:
    AnsweringAppleManager(std::vector<std::string>& requests, backend::AppleCredentialState state)
        : requests_(requests), state_(state) {}
    // The waiting answers are moved out before they run, so an answer that makes a new request
    // appends to the emptied answers_ and not to the vector being walked; that request is answered
    // by the next Update. The clear() matters because a moved-from vector is not promised to be
    // empty.
    void Update() override {
        auto ready = std::move(answers_);
        answers_.clear();
        for (auto& answer : ready) answer();
    }
    // The callback is dropped, so a test with this manager can't bring about a revocation.
    void SetCredentialsRevokedCallback(std::function<void(const std::string&)>) override {}
    // Quick and full login give the same credential and differ in the word they note, which is how
    // a test tells which way the scene took. Neither uses its error callback, so an Apple login
    // can't fail here.
    void QuickLogin(const std::string&, CredentialCallback c, ErrorCallback) override { Credential("quick", c); }
    void LoginWithAppleId(const std::string&, CredentialCallback c, ErrorCallback) override { Credential("full", c); }
    // The state is copied into the answer, which therefore needs nothing from the manager when it
    // runs.
    void GetCredentialState(const std::string&, StateCallback s, ErrorCallback) override {
        requests_.push_back("state");
        answers_.push_back([s, state = state_] { s(state); });
    }

private:
    // The request is noted at once but answered from the next Update, so the list shows what was
    // asked even before a reply. The token goes out as bytes, and a test that finds the same text
    // as idToken has shown that the scene turned them back into a string unchanged.
    void Credential(const char* kind, const CredentialCallback& c) {
        requests_.push_back(kind);
        answers_.push_back([c] {
            const std::string token = "apple-identity-token";
            c({true, "apple-user", std::vector<std::uint8_t>(token.begin(), token.end()), {}});
        });
    }
    // Borrowed from the ApplePlatform that made this manager, which must outlive it. In return a
    // test can read the requests from the platform without holding the manager.
    std::vector<std::string>& requests_;
    backend::AppleCredentialState state_;
    std::vector<std::function<void()>> answers_;
};

// Stands in for a device that supports Sign in with Apple. The managers it makes note their
// requests in its one list, so the order holds even across several managers.
class ApplePlatform final : public backend::AppleAuthPlatform {
public:
    bool IsCurrentPlatformSupported() const override { return true; }
    // The manager gets a reference to requests but a copy of state, so a test that wants another
    // credential state must set it before the scene asks for its manager.
    std::unique_ptr<backend::AppleAuthManager> CreateManager() override {
        return std::make_unique<AnsweringAppleManager>(requests, state);
    }
    std::vector<std::string> requests;
    backend::AppleCredentialState state = backend::AppleCredentialState::Authorized;
};

// The fallback "(none)" stands for a missing key, so a test can expect in plain words that no
// method was remembered.
std::string StoredMethod() { return engine::Prefs::GetString(GlobalDefine::LoginMethodName, "(none)"); }

} // namespace

TEST_F(LoadingSceneTest, TermsAndMaintenanceTextFollowTheDeviceLanguage) {
    struct Case {
        SystemLanguage device;
        bool chinese;
    };
    // ChineseSimplified is expected to go with English: the Chinese terms and maintenance text are
    // for Chinese and ChineseTraditional alone.
    for (Case k : {Case{SystemLanguage::Chinese, true}, Case{SystemLanguage::ChineseTraditional, true},
                   Case{SystemLanguage::ChineseSimplified, false}, Case{SystemLanguage::English, false},
                   Case{SystemLanguage::Japanese, false}}) {
        // Set before the start, so that the scene already finds this language when it picks which
        // terms to show.
        DeviceLanguage::Set(k.device);
        StartGame();
        Frames(1);
        LoadingSceneHandler* h = handler();
        ASSERT_NE(h, nullptr);
        EXPECT_TRUE(Active(h->TermOfUse));
        EXPECT_EQ(Active(h->Agree_Zh), k.chinese) << static_cast<int>(k.device);
        EXPECT_EQ(Active(h->Agree_EN), !k.chinese) << static_cast<int>(k.device);

        // The handler is given the answer directly, so the maintenance text can be checked without
        // playing through a sign-in and a login call.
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
    // Result codes other than 999, an empty answer and JSON of the wrong shape must all be passed
    // over quietly. "[999]" holds the maintenance number but is an array with no resultcode, so a
    // mere search for the number would fail here.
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
    // The key is written out and not taken from the handler's constant: a changed constant would
    // make players who agreed before see the terms again, and this line would catch it.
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
    // Finishing goes through both steps: the silent Google sign-in yields an id token, which is
    // then handed to the hosted sign-in as a google.com credential. That is why signIns grows from
    // one entry to two.
    FinishSignIn();
    EXPECT_THAT(signIns, ElementsAre("google-silent", "credential:google.com"));
    ASSERT_EQ(auth->credentials.size(), 1u);
    EXPECT_EQ(auth->credentials[0].idToken, "google-id-token");
    EXPECT_EQ(h->loadingState, LoadingState::BackendLogin_Complete);
    EXPECT_EQ(state(), GameState::LoginRTDB);
    // An ASSERT, because the lines after it index the first call. They also pin the order of the
    // payload: the account must be its first pair, not just be somewhere in it.
    ASSERT_EQ(transport->Calls().size(), 1u);
    EXPECT_EQ(transport->Calls()[0].data->front().first, "authaccount");
    EXPECT_EQ(transport->Calls()[0].data->front().second, "user-42");
}

TEST_F(LoadingSceneTest, RememberedMethodsAndUnknownValues) {
    struct Case {
        const char* stored;
        bool buttons;
        // The entry expected in signIns, or null where the stored value must start nothing and the
        // buttons must show. The match is exact: "Google" starts a silent sign-in while "google"
        // counts as unknown.
        const char* started;
    };
    for (Case k : {Case{"Anonymous", false, "anonymous"}, Case{"Google", false, "google-silent"},
                   Case{"google", true, nullptr}, Case{"", true, nullptr}}) {
        // The rounds share one fixture, so the sign-ins of the round before are cleared to keep
        // ElementsAre about this start alone.
        signIns.clear();
        engine::Prefs::SetString(GlobalDefine::LoginMethodName, k.stored);
        StartGame();
        ASSERT_TRUE(RunUntil([&] { return handler()->loadingState == LoadingState::ChooseLogin; }));
        // RunUntil stops as soon as the state is seen; one more frame lets the choice settle
        // before the buttons are checked.
        Frames(1);
        EXPECT_EQ(Active(handler()->LoginButtons), k.buttons) << k.stored;
        if (k.started) EXPECT_THAT(signIns, ElementsAre(k.started)) << k.stored;
        else EXPECT_TRUE(signIns.empty()) << k.stored;
        // The next scene start begins from a fresh controller.
        engine::DestroyImmediate(&controller()->gameObject());
    }
}

TEST_F(LoadingSceneTest, SuccessfulSignInIsRememberedAndRerunWithoutClicks) {
    struct Case {
        void (LoadingSceneHandler::*press)();
        const char* remembered;
        // The whole list expected by the end of the sign-in, used for both the pressed run and the
        // remembered one. Google takes the silent way first even when its button was pressed.
        std::vector<std::string> started;
    };
    const Case cases[] = {
        {&LoadingSceneHandler::OnClickGoogleSignIn, "Google", {"google-silent", "credential:google.com"}},
        {&LoadingSceneHandler::OnClickAnonymousSignIn, "Anonymous", {"anonymous"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.remembered);
        // The row before left its method stored, and with that this start would sign in by itself
        // and not wait for the press.
        engine::Prefs::DeleteKey(GlobalDefine::LoginMethodName);
        signIns.clear();
        StartGame();
        ASSERT_TRUE(RunUntil([&] { return handler()->loadingState == LoadingState::ChooseLogin; }));
        (handler()->*k.press)();
        FinishSignIn();
        EXPECT_EQ(signIns, k.started);
        EXPECT_EQ(state(), GameState::LoginRTDB);
        engine::Prefs::Reload(); // kept on disk, not only in memory
        EXPECT_EQ(StoredMethod(), k.remembered);

        // The next start signs in the same way with no press.
        engine::DestroyImmediate(&controller()->gameObject());
        signIns.clear();
        StartGame();
        ASSERT_TRUE(RunUntil([&] { return !signIns.empty(); }));
        EXPECT_FALSE(Active(handler()->LoginButtons));
        FinishSignIn();
        EXPECT_EQ(signIns, k.started);
        EXPECT_EQ(state(), GameState::LoginRTDB);
        // The last call and not the first, because both starts of both rows send their logins
        // through the same transport.
        EXPECT_EQ(transport->Calls().back().data->front().second, "user-42");
        engine::DestroyImmediate(&controller()->gameObject());
    }
}

TEST_F(LoadingSceneTest, FailedSignInOffersTheButtonsAgainAndRemembersNothing) {
    struct Case {
        void (LoadingSceneHandler::*press)();
        std::vector<std::string> started;
        // Whether the guest button is expected after the failure: hidden after a failed Google
        // sign-in, shown after a failed guest one.
        bool guestButton;
    };
    const Case cases[] = {
        // A silent sign-in that fails leads to the interactive one, here canceled.
        {&LoadingSceneHandler::OnClickGoogleSignIn, {"google-silent", "google"}, false},
        {&LoadingSceneHandler::OnClickAnonymousSignIn, {"anonymous"}, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.started.front());
        signIns.clear();
        StartGame();
        ASSERT_TRUE(RunUntil([&] { return handler()->loadingState == LoadingState::ChooseLogin; }));
        (handler()->*k.press)();
        // The buttons go away while the sign-in is out, so their being active further down shows
        // that the failure brought them back.
        EXPECT_FALSE(Active(handler()->LoginButtons));
        FailSignIn();
        EXPECT_EQ(signIns, k.started);
        LoadingSceneHandler* h = handler();
        EXPECT_TRUE(Active(h->LoginButtons));
        EXPECT_TRUE(Active(h->GoogleSignInButton));
        // The way that failed is offered again too.
        EXPECT_EQ(Active(h->AnonymouseSignInButton), k.guestButton);
        EXPECT_FALSE(Active(h->HintMessage));
        EXPECT_EQ(state(), GameState::LoginAccount);
        // A sign-in that failed has no account to log in with, so nothing may have reached the
        // game server.
        EXPECT_TRUE(transport->Calls().empty());
        EXPECT_EQ(StoredMethod(), "(none)");

        // Retry: the same way runs again and this time succeeds.
        signIns.clear();
        (h->*k.press)();
        FinishSignIn();
        EXPECT_EQ(state(), GameState::LoginRTDB);
        engine::DestroyImmediate(&controller()->gameObject());
        // The retry sent a login, and the next row expects an empty call list after its failure,
        // so it needs a new transport. The default Functions must be made again from it, or the
        // scene would go on calling the old one.
        transport = std::make_shared<test::ScriptedTransport>();
        backend::Functions::SetDefaultInstance(test::ScriptedTransport::MakeFunctions(transport));
        // The successful retry stored its method; without this the next row would start signed in
        // and not at the buttons.
        engine::Prefs::DeleteKey(GlobalDefine::LoginMethodName);
    }
}

TEST_F(LoadingSceneTest, RememberedAppleOnADesktopWithoutSignInWithAppleOffersTheButtons) {
    engine::Prefs::SetString(GlobalDefine::LoginMethodName, "Apple");
    StartGame();
    // Both conditions are waited for, since ChooseLogin is also the state in which a remembered
    // sign-in is tried, before the buttons are offered in its place.
    ASSERT_TRUE(RunUntil(
        [&] { return handler()->loadingState == LoadingState::ChooseLogin && Active(handler()->LoginButtons); }, 20));
    LoadingSceneHandler* h = handler();
    EXPECT_EQ(h->loadingState, LoadingState::ChooseLogin);
    EXPECT_TRUE(Active(h->GoogleSignInButton));
    EXPECT_FALSE(Active(h->AppleSignInButton)) << "this device has no Sign in with Apple";
    EXPECT_FALSE(Active(h->HintMessage));
    EXPECT_TRUE(signIns.empty());
    EXPECT_TRUE(transport->Calls().empty());
}

TEST_F(LoadingSceneTest, AppleSignInThenTheHostedSignInWithItsToken) {
    auto platform = std::make_shared<ApplePlatform>();
    backend::AppleAuthPlatform::SetCurrent(platform);
    engine::Prefs::SetString(GlobalDefine::LoginMethodName, "Apple");
    StartGame();
    ASSERT_TRUE(RunUntil([&] { return !signIns.empty(); }));
    // With no Apple user stored, the quick login is asked for first, and as it succeeds the full
    // one must not follow.
    EXPECT_THAT(platform->requests, ElementsAre("quick"));
    EXPECT_TRUE(handler()->isAppleLogin);
    EXPECT_THAT(signIns, ElementsAre("credential:apple.com"));
    ASSERT_EQ(auth->credentials.size(), 1u);
    EXPECT_EQ(auth->credentials[0].idToken, "apple-identity-token");
    EXPECT_FALSE(auth->credentials[0].rawNonce.empty());
    FinishSignIn();
    EXPECT_EQ(state(), GameState::LoginRTDB);
    EXPECT_EQ(StoredMethod(), "Apple");
    // Neither the identity token nor the raw nonce may show up in a log line. The nonce was
    // checked above not to be empty, as an empty string is found in every line and would make this
    // loop fail for the wrong reason.
    for (const auto& line : log) {
        EXPECT_EQ(line.find("apple-identity-token"), std::string::npos) << line;
        EXPECT_EQ(line.find(auth->credentials[0].rawNonce), std::string::npos) << line;
    }
}

TEST_F(LoadingSceneTest, AppleUserStillSignedInLogsInAtOnceAndMaintenanceStillOffersTheButtons) {
    // The hosted sign-in answers at once, from inside the scene's own state
    // switch: the scene must still end in BackendLogin_Complete.
    auto platform = std::make_shared<ApplePlatform>();
    backend::AppleAuthPlatform::SetCurrent(platform);
    // The stored Apple user is what makes the scene ask for the credential state and not for a
    // quick login; compare the "quick" expected in the test above, which stores none.
    ASSERT_TRUE(engine::CredentialStore::Default().Set("AppleKey", "apple-user"));
    auth->user = backend::User{"apple-player", {{"apple.com"}}};
    engine::Prefs::SetString(GlobalDefine::LoginMethodName, "Apple");
    StartGame();
    ASSERT_TRUE(RunUntil([&] { return state() == GameState::LoginRTDB; }, 20));
    EXPECT_THAT(platform->requests, ElementsAre("state"));
    EXPECT_TRUE(signIns.empty()) << "no new hosted sign-in";
    EXPECT_EQ(handler()->loadingState, LoadingState::BackendLogin_Complete);
    ASSERT_EQ(transport->Calls().size(), 1u);
    // The account sent is the id of the hosted user, "apple-player", and not the Apple user id
    // "apple-user" from the credential store.
    EXPECT_EQ(transport->Calls()[0].data->front().second, "apple-player");

    Answer(0, R"({"resultcode":999})");
    Frames(2);
    EXPECT_EQ(state(), GameState::ServerMaintain);
    EXPECT_TRUE(Active(handler()->LoginButtons));
    handler()->OnClickAppleSignIn();
    EXPECT_EQ(transport->Calls().size(), 2u) << "the press resends the login";
    // Still the one request from the start: in maintenance the Apple button goes straight to the
    // login and asks Apple nothing.
    EXPECT_THAT(platform->requests, ElementsAre("state"));
}

TEST_F(LoadingSceneTest, DeveloperSignInOnlyWhenEnabled) {
    // With no hosted user id left in the fixture, the account in the login can come from
    // EditorAcount alone.
    userId.reset();
    GameController::EditorAcount = "dev-account";
    StartGame();
    ASSERT_TRUE(RunUntil([&] { return handler()->loadingState == LoadingState::ChooseLogin; }));
    EXPECT_FALSE(Active(handler()->EditorSignInButton));
    handler()->OnClickEditorSignIn();
    EXPECT_EQ(state(), GameState::LoginAccount) << "a hidden developer sign-in does nothing";
    EXPECT_TRUE(transport->Calls().empty());
    engine::DestroyImmediate(&controller()->gameObject());

    // The first half showed the button hidden and its handler without effect; the same steps now
    // run on a new controller with the switch on.
    LoadingSceneHandler::SetDeveloperSignIn(true);
    StartGame();
    ASSERT_TRUE(RunUntil([&] { return handler()->loadingState == LoadingState::ChooseLogin; }));
    EXPECT_TRUE(Active(handler()->EditorSignInButton));
    EXPECT_TRUE(Active(handler()->GoogleSignInButton));
    Press(handler()->EditorSignInButton);
    // EditorAcount is static and would carry over into later tests. Clearing it here is early
    // enough, as the press has already used it: the payload below still holds "dev-account".
    GameController::EditorAcount.clear();
    EXPECT_TRUE(signIns.empty());
    EXPECT_EQ(state(), GameState::LoginRTDB);
    ASSERT_EQ(transport->Calls().size(), 1u);
    EXPECT_EQ(transport->Calls()[0].data->front().second, "dev-account");
    // A developer sign-in must leave no remembered method, or the next start would try to repeat
    // it.
    EXPECT_EQ(StoredMethod(), "(none)");
}

TEST_F(LoadingSceneTest, WithoutAGameServerThePopupSaysSoAndNoSignInRuns) {
    // As the program runs when its embedded server cannot start: the gateway
    // is never initialised.
    engine::Prefs::SetString(GlobalDefine::LoginMethodName, "Google");
    StartGame();
    // Set after StartGame because the controller must exist first. The reason given here is
    // expected in the log, while the pop-up shows its own fixed text.
    controller()->NoGameServer = "the embedded server cannot start";
    ASSERT_TRUE(RunUntil([&] { return popup()->IsOpen(); }, 20));
    EXPECT_FALSE(RTDBConnection::Get().isInit);
    EXPECT_TRUE(Logged("atoll: no game server is configured: the embedded server cannot start"));
    EXPECT_EQ(popup()->Text(), LoadingTexts::kNoServerEn);
    EXPECT_TRUE(Active(popup()->OneButton));
    EXPECT_TRUE(signIns.empty());
    EXPECT_TRUE(transport->Calls().empty());

    // The pop-up's button offers the sign-in again; once a server is there it runs.
    popup()->OneButton->Press();
    EXPECT_FALSE(popup()->IsOpen());
    EXPECT_TRUE(Active(handler()->LoginButtons));
    // The gateway comes up while the scene is still running, so the same scene must get through
    // without a new start.
    RTDBConnection::Get().Init();
    Press(handler()->GoogleSignInButton);
    FinishSignIn();
    EXPECT_EQ(state(), GameState::LoginRTDB);
    ASSERT_EQ(transport->Calls().size(), 1u);
    EXPECT_EQ(transport->Calls()[0].function, "loginFromServer");

    // A faulted login call offers a retry with its own text.
    transport->Finish(0, test::CallOutcome::Fault({}));
    Frames(1);
    ASSERT_TRUE(popup()->IsOpen());
    EXPECT_EQ(popup()->Text(), LoadingTexts::kLoginFailedEn);
    popup()->OneButton->Press();
    // After a fault the pop-up's button resends the login by itself, as the account is already
    // known. A refused login leads back to the sign-in buttons instead.
    EXPECT_EQ(transport->Calls().size(), 2u);
}

TEST_F(LoadingSceneTest, RefusedLoginOffersTheSignInAgainAndItsSuccessSendsTheLogin) {
    // Two result codes that are neither success nor maintenance, and text that is no JSON at all,
    // must all count as the same refusal.
    for (const char* answer : {R"({"resultcode":0})", R"({"resultcode":2})", "not json"}) {
        SCOPED_TRACE(answer);
        engine::Prefs::DeleteKey(GlobalDefine::LoginMethodName);
        // A new transport for each answer, so that index 0 is this round's first login and index 1
        // the one sent again.
        transport = std::make_shared<test::ScriptedTransport>();
        backend::Functions::SetDefaultInstance(test::ScriptedTransport::MakeFunctions(transport));
        PlayToLogin();
        Answer(0, answer);
        Frames(1);
        // The refusal does not move the game back to LoginAccount: it waits in LoginRTDB under the
        // pop-up, and the new sign-in sends the login from there.
        EXPECT_EQ(state(), GameState::LoginRTDB);
        ASSERT_TRUE(popup()->IsOpen());
        EXPECT_EQ(popup()->Text(), LoadingTexts::kLoginRefusedEn);
        popup()->OneButton->Press();
        EXPECT_TRUE(Active(handler()->LoginButtons));
        EXPECT_FALSE(Active(handler()->HintMessage));

        // Signing in (here as a guest) sends the login again.
        handler()->OnClickAnonymousSignIn();
        FinishSignIn();
        ASSERT_EQ(transport->Calls().size(), 2u);
        EXPECT_EQ(transport->Calls()[1].function, "loginFromServer");
        // A resultcode of 1 with player data is what lets the game go on, which shows that the
        // earlier refusal left nothing behind that blocks it.
        Answer(1, R"({"resultcode":1,"data":{"playerinfo":{"amber":1}}})");
        Frames(1);
        EXPECT_EQ(state(), GameState::InitPlayerData);
        engine::DestroyImmediate(&controller()->gameObject());
    }
}

TEST_F(LoadingSceneTest, BackgroundTapKeepsTheWayOnOfAFailedLoginPopup) {
    // The pop-ups after a failed login are the player's only way on: a tap
    // beside the panel must not leave the scene waiting with nothing to press.
    struct Case {
        test::CallOutcome outcome;
        const char* text;
    };
    const Case cases[] = {
        {test::CallOutcome::Fault({}), LoadingTexts::kLoginFailedEn},
        {test::CallOutcome::Success(R"({"resultcode":0})"), LoadingTexts::kLoginRefusedEn},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        engine::Prefs::DeleteKey(GlobalDefine::LoginMethodName);
        transport = std::make_shared<test::ScriptedTransport>();
        backend::Functions::SetDefaultInstance(test::ScriptedTransport::MakeFunctions(transport));
        PlayToLogin();
        // Finish takes the whole outcome, so a call that faulted and one that was answered with a
        // refusal can share these steps.
        transport->Finish(0, k.outcome);
        Frames(1);
        ASSERT_TRUE(popup()->IsOpen());
        EXPECT_EQ(popup()->Text(), k.text);

        // The background is the Button on the pop-up's own object, apart from OneButton, so
        // pressing it is a tap beside the panel.
        auto* background = popup()->gameObject().GetComponent<engine::Button>();
        ASSERT_NE(background, nullptr);
        background->Press();
        EXPECT_TRUE(popup()->IsOpen()) << "opened with backgroundClose false";
        popup()->OneButton->Press();
        EXPECT_FALSE(popup()->IsOpen());
        // The rows part here. The fault's button has already resent the login, which makes two
        // calls; the refusal's has sent nothing, so there is still one and a sign-in is needed.
        if (transport->Calls().size() < 2) {
            // The refusal offers the sign-in again; signing in resends the login.
            EXPECT_TRUE(Active(handler()->LoginButtons));
            handler()->OnClickGoogleSignIn();
            FinishSignIn();
        }
        ASSERT_EQ(transport->Calls().size(), 2u);
        EXPECT_EQ(transport->Calls()[1].function, "loginFromServer");
        engine::DestroyImmediate(&controller()->gameObject());
    }
}

// After a maintenance answer every sign-in button is a retry of the login:
// the same account and sources again, no sign-in started, the remembered
// method left as it was; a retry answered 999 again offers the buttons again.
TEST_F(LoadingSceneTest, InMaintenanceEverySignInButtonOnlySendsTheLoginAgain) {
    // Needed for the Developer row, as the developer sign-in does nothing while it is switched
    // off.
    LoadingSceneHandler::SetDeveloperSignIn(true);
    PlayToLogin();
    // Set after the first login went out, so the "12" expected below shows that a retry reads the
    // deep link anew and does not repeat the old payload.
    controller()->deepLinkResponse = 12;
    // A copy taken before the first press; each row compares against it, so a sign-in started by
    // any of the buttons would show.
    const auto signedIn = signIns;
    const std::string method = StoredMethod();
    struct Case {
        const char* button;
        void (LoadingSceneHandler::*press)();
    };
    const Case cases[] = {
        {"Google", &LoadingSceneHandler::OnClickGoogleSignIn},
        {"Anonymous", &LoadingSceneHandler::OnClickAnonymousSignIn},
        {"Apple", &LoadingSceneHandler::OnClickAppleSignIn},
        {"Developer", &LoadingSceneHandler::OnClickEditorSignIn},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.button);
        // The login still unanswered is the last call. In the first row there is one call, so
        // index is 0 and the press makes the count 2, or index + 2; the next row then answers that
        // retry as index 1. This counts on PlayToLogin having sent a login, since the size is
        // unsigned and 0 - 1 would wrap.
        const auto index = transport->Calls().size() - 1;
        Answer(index, R"({"resultcode":999})");
        Frames(2);
        ASSERT_EQ(state(), GameState::ServerMaintain);
        EXPECT_TRUE(Active(handler()->LoginButtons));
        EXPECT_FALSE(Active(handler()->HintMessage));
        (handler()->*k.press)();
        const auto calls = transport->Calls();
        ASSERT_EQ(calls.size(), index + 2);
        EXPECT_EQ(calls.back().function, "loginFromServer");
        // The whole payload is compared, and it is the same for every button: even the Developer
        // and Apple presses must send the account already signed in, "user-42".
        const backend::CallPayload expected = {
            {"authaccount", "user-42"}, {"language", "10"}, {"deeplinksource", "12"}, {"recommendationsource", "0"}};
        EXPECT_EQ(calls.back().data, expected);
        EXPECT_EQ(state(), GameState::LoginRTDB);
        EXPECT_EQ(signIns, signedIn) << "no new sign-in";
        EXPECT_EQ(PendingSignIns(), 0u);
        EXPECT_EQ(StoredMethod(), method);
        // The Anonymous and Apple handlers must turn into a retry before they mark their own way
        // of signing in, so both flags stay false in every row.
        EXPECT_FALSE(handler()->isAnonymousLogin);
        EXPECT_FALSE(handler()->isAppleLogin);
        // A second press while the login is out sends nothing more.
        (handler()->*k.press)();
        // The first press moved the state from ServerMaintain back to LoginRTDB, so this one no
        // longer counts as a retry. The count stays at index + 2, which also leaves the next row
        // exactly one login to answer.
        EXPECT_EQ(transport->Calls().size(), index + 2);
    }
}
