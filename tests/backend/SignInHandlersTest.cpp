// The sign-in components on a real engine with a scripted Google plug-in, a
// fake Apple manager and a fake authentication service.

#include "backend/Analytics.hpp"
#include "backend/AppleSignInHandler.hpp"
#include "backend/Auth.hpp"
#include "backend/BackendLoginHandler.hpp"
#include "backend/GoogleSignIn.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Paths.hpp"
#include "engine/platform/CredentialStore.hpp"
#include "tests/support/FakeSignIn.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <deque>
#include <filesystem>
#include <thread>

namespace atl::backend {
namespace {

/// Finishes a task on another thread, as a plug-in would.
template <class T, class F>
void FinishElsewhere(const std::shared_ptr<AsyncTask<T>>& task, F finish) {
    // Joining at once keeps the reference captures valid and makes the order fixed: when this
    // returns the task has finished, and whatever has not happened yet is waiting for the main
    // loop.
    std::thread([&] { finish(*task); }).join();
}

// The Google plug-in and the auth service are the shared test doubles.
using test::FakeAuth;
using test::ScriptedGoogle;

/// Answers are queued by the test and delivered from Update, as the plug-in does.
class FakeAppleManager final : public AppleAuthManager {
public:
    // One recorded call. The kind decides which callbacks are set: "state" leaves onCredential
    // empty and the two logins leave onState empty, so an answer must match the kind of its
    // request.
    struct Request {
        std::string kind; // "quick", "full" or "state"
        std::string argument;
        CredentialCallback onCredential;
        StateCallback onState;
        ErrorCallback onError;
    };

    // The queue is moved out before the answers run. A callback may queue another answer without
    // disturbing this loop, and that answer waits for the next Update.
    void Update() override {
        auto ready = std::move(answers);
        answers.clear();
        for (auto& answer : ready) answer();
    }
    void SetCredentialsRevokedCallback(std::function<void(const std::string&)> callback) override {
        revoked = std::move(callback);
    }
    void QuickLogin(const std::string& nonce, CredentialCallback c, ErrorCallback e) override {
        requests.push_back({"quick", nonce, std::move(c), {}, std::move(e)});
    }
    void LoginWithAppleId(const std::string& nonce, CredentialCallback c, ErrorCallback e) override {
        requests.push_back({"full", nonce, std::move(c), {}, std::move(e)});
    }
    // Here the argument is the user id; for the two logins it is the nonce that was passed in.
    void GetCredentialState(const std::string& userId, StateCallback s, ErrorCallback e) override {
        requests.push_back({"state", userId, {}, std::move(s), std::move(e)});
    }

    std::vector<std::string> Kinds() const {
        std::vector<std::string> kinds;
        for (const auto& r : requests) kinds.push_back(r.kind);
        return kinds;
    }
    // Only the index is captured and it is looked up on delivery, so request i must still be in
    // the list when Update runs.
    void AnswerCredential(std::size_t i, AppleCredential c) {
        answers.push_back([this, i, c] { requests[i].onCredential(c); });
    }
    // The fixed text "scripted" ends up in the handler's log lines, where the last test looks for
    // it.
    void AnswerError(std::size_t i, AppleAuthorizationErrorCode code) {
        answers.push_back([this, i, code] { requests[i].onError({code, "scripted"}); });
    }
    void AnswerState(std::size_t i, AppleCredentialState state) {
        answers.push_back([this, i, state] { requests[i].onState(state); });
    }

    std::vector<Request> requests;
    std::vector<std::function<void()>> answers;
    // Kept so that a test can see whether a handler is registered at the moment; it is empty again
    // after an empty callback is set.
    std::function<void(const std::string&)> revoked;
};

class FakeApplePlatform final : public AppleAuthPlatform {
public:
    bool IsCurrentPlatformSupported() const override { return true; }
    std::unique_ptr<AppleAuthManager> CreateManager() override {
        auto manager = std::make_unique<FakeAppleManager>();
        // An observing pointer only: ownership goes to the caller, so it is valid just as long as
        // the caller keeps the manager.
        created = manager.get();
        return manager;
    }
    FakeAppleManager* created = nullptr;
};

// Turns the token text into bytes, the form in which the credential carries it; the tests then
// expect the same text in the credential store.
AppleCredential AppleId(std::string user, std::string token) {
    return {true, std::move(user), std::vector<std::uint8_t>(token.begin(), token.end()), {'c'}};
}

// Gives each test a new engine with both handlers on one object. The Google, auth and Apple
// platform defaults, the log sink and the data folder are global, so SetUp or a test replaces them
// and TearDown puts them back.
class SignInHandlersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side apart, the test name separates
        // tests, and the counter separates repeats within one process.
        dir_ = std::filesystem::temp_directory_path() /
               ("atoll_signin_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                std::to_string(++runs_));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::Paths::SetDataDirOverride(dir_);
        // The sink captures the fixture, so TearDown must remove it before the fixture is
        // destroyed.
        engine::Log::SetSink([this](engine::LogLevel, std::string_view line) { log.emplace_back(line); });
        google = std::make_shared<ScriptedGoogle>();
        auth = std::make_shared<FakeAuth>();
        // The doubles are installed before the engine and its components exist, so the handlers
        // can't meet other instances at any point of their life.
        GoogleSignIn::SetDefaultInstance(google);
        Auth::SetDefaultInstance(auth);
        engine_ = std::make_unique<engine::Engine>();
        auto* object = engine::GameObject::Create("LoginHandlers");
        backend = object->AddComponent<BackendLoginHandler>();
        apple = object->AddComponent<AppleSignInHandler>();
        // Test bodies start after the components have been through one frame.
        Step(0.016f);
    }

    void TearDown() override {
        // The engine goes first, so that the handlers are destroyed while the doubles, the log
        // sink and the data folder are still in place.
        engine_.reset();
        GoogleSignIn::SetDefaultInstance(nullptr);
        Auth::SetDefaultInstance(nullptr);
        AppleAuthPlatform::SetCurrent(nullptr);
        engine::Log::SetSink({});
        engine::Paths::SetDataDirOverride({});
        std::filesystem::remove_all(dir_);
    }

    void Step(float dt) { engine_->Step(dt); }

    // The counter is held by reference and must outlive the sign-in; the tests pass the fixture's
    // own fields.
    BackendLoginHandler::Notification Count(int& counter) {
        return [this, &counter] {
            EXPECT_EQ(std::this_thread::get_id(), mainThread_) << "notifications run on the main loop";
            ++counter;
        };
    }

    // Sets the platform before Init, which asks it for the manager. The returned reference belongs
    // to that manager, not to the test.
    FakeAppleManager& InitApple() {
        auto platform = std::make_shared<FakeApplePlatform>();
        AppleAuthPlatform::SetCurrent(platform);
        apple->Init();
        EXPECT_NE(platform->created, nullptr);
        return *platform->created;
    }

    // Each run gets its own folder: the default credential store caches by path.
    static inline int runs_ = 0;
    std::filesystem::path dir_;
    std::vector<std::string> log;
    std::shared_ptr<ScriptedGoogle> google;
    std::shared_ptr<FakeAuth> auth;
    std::unique_ptr<engine::Engine> engine_;
    BackendLoginHandler* backend = nullptr;
    AppleSignInHandler* apple = nullptr;
    // Taken when the fixture is constructed, on the thread that later calls Step; Count compares
    // against it.
    std::thread::id mainThread_ = std::this_thread::get_id();
    int success = 0, fail = 0;
};

TEST_F(SignInHandlersTest, FailedSilentGoogleSignInLeadsToTheInteractiveOneAndItsCancelFailsOnce) {
    backend->RunBackendWithGoogleSignIn(true, Count(success), Count(fail));
    ASSERT_TRUE(google->configuration);
    EXPECT_TRUE(google->configuration->requestIdToken);
    ASSERT_EQ(google->silent.size(), 1u);

    FinishElsewhere(google->silent[0], [](auto& t) { t.Fault("no earlier sign-in"); });
    EXPECT_TRUE(google->interactive.empty()) << "acted on only from the main loop";
    Step(0.016f); // the completion is handled: the sequence starts waiting
    Step(0.05f);
    EXPECT_TRUE(google->interactive.empty()) << "the interactive sign-in waits 0.1 s";
    // 0.05 + 0.06 = 0.11 s is past the 0.1 s wait; the short frame after it gives the sequence
    // room to go on.
    Step(0.06f);
    Step(0.016f);
    ASSERT_EQ(google->interactive.size(), 1u);

    FinishElsewhere(google->interactive[0], [](auto& t) { t.Cancel(); });
    // The cancel came from another thread, so nothing is reported before the next Step.
    EXPECT_EQ(fail, 0);
    Step(0.016f);
    // A second frame shows that the failure is not reported again.
    Step(0.016f);
    EXPECT_EQ(fail, 1);
    EXPECT_EQ(success, 0);
    EXPECT_TRUE(auth->credentials.empty());
    EXPECT_NE(std::find(log.begin(), log.end(), "silence sign in task is fault: no earlier sign-in"), log.end());
}

TEST_F(SignInHandlersTest, SilentGoogleSignInGoesOnToTheCredentialSignIn) {
    backend->RunBackendWithGoogleSignIn(true, Count(success), Count(fail));
    FinishElsewhere(google->silent[0], [](auto& t) { t.Complete({"ann", "google-id-token"}); });
    Step(0.016f);
    ASSERT_EQ(auth->credentials.size(), 1u);
    EXPECT_EQ(auth->credentials[0].providerId, "google.com");
    EXPECT_EQ(auth->credentials[0].idToken, "google-id-token");
    EXPECT_EQ(auth->credentials[0].accessToken, "");

    // Set before the task finishes, so the current user and the task's result agree when the
    // completion is handled.
    auth->user = User{"player-7", {{"google.com"}}};
    FinishElsewhere(auth->signIns[0], [&](auto& t) { t.Complete(*auth->user); });
    EXPECT_EQ(success, 0);
    Step(0.016f);
    EXPECT_EQ(success, 1);
    EXPECT_EQ(fail, 0);
    EXPECT_EQ(Analytics::UserId(), "player-7");
    // The identity token must not appear in any log line.
    for (const auto& line : log) EXPECT_EQ(line.find("google-id-token"), std::string::npos) << line;
}

TEST_F(SignInHandlersTest, AnonymousSignInReportsItsOutcome) {
    struct Case {
        bool succeed;
        int success, fail;
    };
    // The failure comes first, so the second case also shows that a failed login does not block
    // the next one.
    for (Case c : {Case{false, 0, 1}, Case{true, 1, 0}}) {
        success = fail = 0;
        backend->RunAnonymousLogin(Count(success), Count(fail));
        // signIns keeps growing over the cases, so the newest task is at the back.
        FinishElsewhere(auth->signIns.back(), [&](auto& t) {
            if (c.succeed) t.Complete(User{"anon", {}});
            else t.Fault("UNAVAILABLE: down");
        });
        Step(0.016f);
        EXPECT_EQ(success, c.success);
        EXPECT_EQ(fail, c.fail);
    }
    EXPECT_EQ(auth->anonymous, 2);
}

TEST_F(SignInHandlersTest, AppleBackendSignInSkipsTheCredentialWhenAlreadySignedInWithApple) {
    // Provider order matters: with apple.com last the user counts as signed in with Apple. The
    // next test lists the same two providers the other way round and gets a credential sign-in.
    auth->user = User{"apple-player", {{"google.com"}, {"apple.com"}}};
    backend->RunBackendWithAppleSignIn(Count(success), Count(fail));
    // No Step is needed, because this path reports success inside the call.
    EXPECT_EQ(success, 1);
    EXPECT_TRUE(auth->credentials.empty());
}

TEST_F(SignInHandlersTest, AppleBackendSignInUsesTheStoredTokenAndNonce) {
    auto& store = engine::CredentialStore::Default();
    ASSERT_TRUE(store.Set("AppleToken", "apple-identity"));
    ASSERT_TRUE(store.Set("AppleNonce", "raw-nonce"));
    // apple.com is in the list but not last, so the stored token and nonce are used.
    auth->user = User{"someone", {{"apple.com"}, {"google.com"}}};
    backend->RunBackendWithAppleSignIn(Count(success), Count(fail));
    ASSERT_EQ(auth->credentials.size(), 1u);
    EXPECT_EQ(auth->credentials[0].providerId, "apple.com");
    EXPECT_EQ(auth->credentials[0].idToken, "apple-identity");
    EXPECT_EQ(auth->credentials[0].rawNonce, "raw-nonce");
    FinishElsewhere(auth->signIns[0], [](auto& t) { t.Fault("INVALID_ARGUMENT: stale"); });
    Step(0.016f);
    EXPECT_EQ(fail, 1);
    EXPECT_EQ(success, 0);
}

TEST_F(SignInHandlersTest, WithoutSignInWithAppleTheAppleSignInFailsAtOnce) {
    // No platform is set here, so Init creates no manager and the sign-in below fails inside the
    // call, without a frame.
    apple->Init();
    EXPECT_FALSE(apple->HasManager());
    apple->RunAppleSignIn(Count(success), Count(fail));
    EXPECT_EQ(fail, 1);
    EXPECT_EQ(success, 0);
}

TEST_F(SignInHandlersTest, CredentialStateOfTheStoredAppleUserDecidesTheNextStep) {
    struct Case {
        AppleCredentialState state;
        bool keyKept;
        std::vector<std::string> requests;
        int success, fail;
    };
    // Revoked and NotFound drop the stored key and go straight to the full sign-in; neither
    // counter moves because that request is left unanswered. Authorized succeeds and Transferred
    // fails, both keeping the key and sending no further request.
    const Case cases[] = {
        {AppleCredentialState::Revoked, false, {"state", "full"}, 0, 0},
        {AppleCredentialState::NotFound, false, {"state", "full"}, 0, 0},
        {AppleCredentialState::Authorized, true, {"state"}, 1, 0},
        {AppleCredentialState::Transferred, true, {"state"}, 0, 1},
    };
    auto& manager = InitApple();
    auto& store = engine::CredentialStore::Default();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(AppleCredentialStateName(c.state)));
        // Emptied so that index 0 is this case's state request and not one left from the case
        // before.
        manager.requests.clear();
        success = fail = 0;
        // Stored again for each case, since the first two cases remove it.
        ASSERT_TRUE(store.Set("AppleKey", "apple-user-1"));
        // The stored key is only looked into when apple.com is the last provider; the next test
        // shows the other order.
        auth->user = User{"apple-player", {{"google.com"}, {"apple.com"}}};
        apple->RunAppleSignIn(Count(success), Count(fail));
        ASSERT_EQ(manager.Kinds(), std::vector<std::string>{"state"});
        EXPECT_EQ(manager.requests[0].argument, "apple-user-1");
        manager.AnswerState(0, c.state);
        Step(0.016f);
        EXPECT_EQ(manager.Kinds(), c.requests);
        EXPECT_EQ(store.Get("AppleKey").has_value(), c.keyKept);
        EXPECT_EQ(success, c.success);
        EXPECT_EQ(fail, c.fail);
    }
}

TEST_F(SignInHandlersTest, SignedInWithAnotherProviderGoesToQuickLoginEvenWithAStoredKey) {
    auto& manager = InitApple();
    ASSERT_TRUE(engine::CredentialStore::Default().Set("AppleKey", "apple-user-1"));
    // With google.com last, the stored key is passed over: no state request is sent and quick
    // login starts at once.
    auth->user = User{"player", {{"apple.com"}, {"google.com"}}};
    apple->RunAppleSignIn(Count(success), Count(fail));
    EXPECT_EQ(manager.Kinds(), std::vector<std::string>{"quick"});
}

TEST_F(SignInHandlersTest, CanceledQuickLoginFallsBackToTheFullSignInWhichKeepsTheCredential) {
    auto& manager = InitApple();
    std::vector<int> bytes;
    // All 64 values are below 64, so none is skipped and each byte picks the character at its own
    // index.
    for (int i = 0; i < 64; ++i) bytes.push_back(i % 64);
    // Shared by copies of the source and wrapped at 64, so the bytes go on from the first nonce to
    // the second.
    auto next = std::make_shared<std::size_t>(0);
    AppleSignInHandler::SetRandomByteSource([bytes, next]() -> std::optional<std::uint8_t> {
        return static_cast<std::uint8_t>(bytes[(*next)++ % bytes.size()]);
    });
    apple->RunAppleSignIn(Count(success), Count(fail));
    ASSERT_EQ(manager.Kinds(), std::vector<std::string>{"quick"});
    manager.AnswerError(0, AppleAuthorizationErrorCode::Canceled);
    Step(0.016f);
    // The extra parentheses keep the comma in the braced list from splitting the macro's
    // arguments.
    ASSERT_EQ(manager.Kinds(), (std::vector<std::string>{"quick", "full"}));
    EXPECT_EQ(fail, 0) << "a canceled quick login is not a failure";

    // The second nonce drew bytes 32..63: the raw nonce is the set's second half.
    std::string raw(NonceGenerator::CharacterSet.substr(32, 32));
    // Apple gets the hash of the nonce, while the store below keeps the raw nonce, which the
    // backend sign-in passes on as rawNonce.
    EXPECT_EQ(manager.requests[1].argument, AppleSignInHandler::GenerateSHA256NonceFromRawNonce(raw));
    manager.AnswerCredential(1, AppleId("apple-user-2", "identity-token-xyz"));
    Step(0.016f);
    // The source is static and would otherwise stay in place for later tests.
    AppleSignInHandler::SetRandomByteSource(nullptr);

    EXPECT_EQ(success, 1);
    EXPECT_EQ(fail, 0);
    auto& store = engine::CredentialStore::Default();
    EXPECT_EQ(store.Get("AppleKey"), "apple-user-2");
    EXPECT_EQ(store.Get("AppleToken"), "identity-token-xyz");
    EXPECT_EQ(store.Get("AppleNonce"), raw);
    EXPECT_FALSE(manager.revoked) << "the revoked handler is removed once signed in";
    for (const auto& line : log) {
        EXPECT_EQ(line.find("identity-token-xyz"), std::string::npos) << line;
        EXPECT_EQ(line.find(raw), std::string::npos) << line;
    }
}

TEST_F(SignInHandlersTest, FailedFullAppleSignInReportsFailure) {
    auto& manager = InitApple();
    apple->RunAppleSignIn(Count(success), Count(fail));
    // Failed leads to the full sign-in just as Canceled does in the test before.
    manager.AnswerError(0, AppleAuthorizationErrorCode::Failed);
    Step(0.016f);
    ASSERT_EQ(manager.Kinds(), (std::vector<std::string>{"quick", "full"}));
    // The same code that only caused a fallback after quick login is final here: there is no
    // further step, so the failure is reported.
    manager.AnswerError(1, AppleAuthorizationErrorCode::Canceled);
    Step(0.016f);
    EXPECT_EQ(fail, 1);
    EXPECT_EQ(success, 0);
    // The log line holds the name of the error code followed by the message the fake sent.
    EXPECT_NE(std::find(log.begin(), log.end(), "Quick Login Failed Failed scripted"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "Sign in with Apple failed Canceled scripted"), log.end());
}

} // namespace
} // namespace atl::backend
