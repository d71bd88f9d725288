/*
 * Runs HttpAuth against an HTTP server on the loopback address and checks who is signed in, what
 * the service was sent and which bearer token each function call carried. The fixture's handlers
 * number the users and tokens they hand out and record requests under one mutex, so a test can
 * predict a token's name and compare the records afterwards. A later run of the game is imitated
 * by building another HttpAuth over the same credential store. Token expiry is driven by a manual
 * clock, so no test waits for real time to pass. A test must let go of the mutex before it awaits
 * a call, because the handler that answers needs it.
 */
#include "backend/Functions.hpp"
#include "backend/HttpAuth.hpp"
#include "backend/HttpClient.hpp"
#include "backend/HttpTransport.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/CredentialStore.hpp"
#include "tests/support/AwaitTask.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace atl::backend {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;

using test::Await;

/// A loopback sign-in service with just enough behaviour: numbered users and
/// tokens, refresh tokens that can be revoked.
class HttpAuthTest : public ::testing::Test {
protected:
    // The order matters: the store and the manual clock are in place before a test can build an
    // HttpAuth, and the server is answering before the first request goes out.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("atoll_auth_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                std::to_string(++runs_));
        // The process id in the name can come round again, so a folder left by an earlier process
        // is emptied first; a kept user found there would change what the first sign-in does.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        store_ = std::make_unique<engine::CredentialStore>(dir_ / "credentials.json");
        clock_ = std::make_shared<engine::ManualClock>(std::chrono::system_clock::time_point(1'000'000s));
        // The clock is set for the whole process, not for this fixture alone, which is why
        // TearDown has to put a system clock back.
        engine::Clock::Set(clock_);

        server_.set_tcp_nodelay(true);
        server_.Post("/auth/signInAnonymously", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            paths_.push_back(req.path);
            int n = ++users_;
            res.set_content(Session("anon" + std::to_string(n), {}).dump(), "application/json");
        });
        server_.Post("/auth/signInWithIdp", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            paths_.push_back(req.path);
            // Stored before the token is looked at, so the body of a refused sign-in is kept as
            // well.
            lastIdpBody_ = req.body;
            Json body = Json::parse(req.body);
            if (body.value("idToken", "") == "bad") {
                res.status = 400;
                res.set_content(R"({"error":{"status":"INVALID_ARGUMENT","message":"bad provider token"}})",
                                "application/json");
                return;
            }
            std::string provider = body.value("providerId", "");
            res.set_content(Session("user-" + provider, {provider}).dump(), "application/json");
        });
        server_.Post("/auth/refresh", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            paths_.push_back(req.path);
            // A refused refresh leaves both tokens_ and refreshBodies_ untouched; only its path is
            // recorded.
            if (revoked_) {
                res.status = 400;
                res.set_content(R"({"error":{"status":"UNAUTHENTICATED","message":"unknown refresh token"}})",
                                "application/json");
                return;
            }
            refreshBodies_.push_back(Json::parse(req.body));
            // The count is raised once and used for both names: after one sign-in, the first
            // refresh answers id-token-2 and, with rotate_ set, rotated-2. The lifetime here is a
            // fixed hour, whatever expiresIn_ says.
            Json answer = {{"idToken", "id-token-" + std::to_string(++tokens_)}, {"expiresIn", "3600"}};
            if (rotate_) answer["refreshToken"] = "rotated-" + std::to_string(tokens_);
            res.set_content(answer.dump(), "application/json");
        });
        server_.Post("/auth/signOut", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            paths_.push_back(req.path);
            signOutBodies_.push_back(Json::parse(req.body));
            res.set_content("{}", "application/json");
            // Wakes a test waiting for the sign-out to arrive; the body is already recorded, under
            // the same mutex, when the waiter looks.
            signedOut_.notify_all();
        });
        server_.Post("/functions/whoami", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            paths_.push_back(req.path);
            bearers_.push_back(req.get_header_value("Authorization"));
            res.set_content(R"({"result":{}})", "application/json");
        });
        // Binding happens on the test's own thread, before the listening thread starts, so port_
        // is settled by the time MakeAuth builds an address from it. Any free port will do, which
        // lets several test processes run side by side.
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
        client_ = std::make_shared<HttpClient>(5s);
    }

    void TearDown() override {
        client_.reset();
        // Stopping makes listen_after_bind return; without it the join below would wait forever.
        server_.stop();
        thread_.join();
        engine::Clock::Set(std::make_shared<engine::SystemClock>());
        store_.reset();
        std::filesystem::remove_all(dir_);
    }

    // Called with mutex_ held.
    Json Session(const std::string& id, std::vector<std::string> providers) {
        // The refresh token depends on the user alone, while the id token takes the next number:
        // the first anonymous user gets refresh-anon1 and id-token-1.
        Json answer = {{"localId", id},
                       {"idToken", "id-token-" + std::to_string(++tokens_)},
                       {"refreshToken", "refresh-" + id},
                       {"expiresIn", expiresIn_}};
        // An anonymous answer names its provider in a single field and has no providerData list;
        // the tests expect such a user to end up with no providers.
        if (providers.empty()) {
            answer["providerId"] = "anonymous";
        } else {
            Json data = Json::array();
            for (auto& p : providers) data.push_back({{"providerId", p}});
            answer["providerData"] = data;
        }
        return answer;
    }

    // Each call gives a new HttpAuth with nothing in memory from the one before; what it knows
    // about an earlier sign-in comes through the shared store_.
    std::shared_ptr<HttpAuth> MakeAuth() {
        return std::make_shared<HttpAuth>(client_, "http://127.0.0.1:" + std::to_string(port_), *store_);
    }

    // Returns a copy, so the caller can compare it without holding the mutex while handlers may
    // still append.
    std::vector<std::string> Paths() {
        std::lock_guard lock(mutex_);
        return paths_;
    }

    // Each run gets its own folder: the default credential store caches by path.
    static inline int runs_ = 0;
    std::filesystem::path dir_;
    std::unique_ptr<engine::CredentialStore> store_;
    std::shared_ptr<engine::ManualClock> clock_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::shared_ptr<HttpClient> client_;
    // Guards the records, counters and switches below, which the handlers use on the server's
    // threads while the test's thread reads or sets them.
    std::mutex mutex_;
    std::vector<std::string> paths_;
    std::vector<std::string> bearers_;
    std::string lastIdpBody_;
    int users_ = 0;
    // Shared by sign-ins and refreshes, so the number in an id token tells its place in the order
    // of issue across both.
    int tokens_ = 0;
    bool revoked_ = false;
    /// Refreshes answer a new refresh token, as atoll-server does.
    bool rotate_ = false;
    std::vector<Json> refreshBodies_;
    std::vector<Json> signOutBodies_;
    std::condition_variable signedOut_;
    /// The lifetime the sign-in answers give their tokens.
    std::string expiresIn_ = "3600";
};

TEST_F(HttpAuthTest, AnonymousUserIsKeptAcrossRunsAndReusedByTheNextAnonymousSignIn) {
    auto first = MakeAuth();
    auto task = Await(first->SignInAnonymouslyAsync());
    ASSERT_TRUE(task->IsCompleted()) << task->ErrorText();
    EXPECT_EQ(task->Result().userId, "anon1");
    EXPECT_TRUE(task->Result().providerData.empty());
    // Dropped before the second one is built, so only the store can carry the user over.
    first.reset();

    // The next run: still signed in, and signing in anonymously keeps the island.
    auto second = MakeAuth();
    ASSERT_TRUE(second->CurrentUser());
    EXPECT_EQ(second->CurrentUser()->userId, "anon1");
    auto again = Await(second->SignInAnonymouslyAsync());
    ASSERT_TRUE(again->IsCompleted()) << again->ErrorText();
    EXPECT_EQ(again->Result().userId, "anon1");
    // The second sign-in renewed the kept user with a refresh; a second signInAnonymously would
    // have made anon2 and lost the player's island.
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/auth/signInAnonymously", "/auth/refresh"}));
}

TEST_F(HttpAuthTest, KeptAnonymousUserThatTheServiceNoLongerKnowsIsReplaced) {
    ASSERT_TRUE(Await(MakeAuth()->SignInAnonymouslyAsync())->IsCompleted());
    {
        std::lock_guard lock(mutex_);
        revoked_ = true;
    }
    auto auth = MakeAuth();
    auto task = Await(auth->SignInAnonymouslyAsync());
    ASSERT_TRUE(task->IsCompleted()) << task->ErrorText();
    // The refresh is refused, so the sign-in falls back to a new anonymous user, the second the
    // service has counted. The checks below want the same user in memory and in the store.
    EXPECT_EQ(task->Result().userId, "anon2");
    EXPECT_EQ(auth->CurrentUser()->userId, "anon2");
    EXPECT_EQ(MakeAuth()->CurrentUser()->userId, "anon2");
}

TEST_F(HttpAuthTest, CredentialSignInsSendTheProviderFieldsAndKeepTheProviders) {
    struct Case {
        Credential credential;
        Json expectedBody;
    };
    const Case cases[] = {
        {Credential::Google("g-id", ""), {{"providerId", "google.com"}, {"idToken", "g-id"}}},
        {Credential::OAuth("apple.com", "a-id", "raw-nonce", ""),
         {{"providerId", "apple.com"}, {"idToken", "a-id"}, {"rawNonce", "raw-nonce"}}},
    };
    // Both cases share one store, so the second starts with the first case's user signed in and
    // also shows that a new sign-in replaces the kept one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.credential.providerId);
        auto auth = MakeAuth();
        auto task = Await(auth->SignInWithCredentialAsync(c.credential));
        ASSERT_TRUE(task->IsCompleted()) << task->ErrorText();
        {
            std::lock_guard lock(mutex_);
            // The whole body is compared, so a field too many fails the test just as a missing one
            // does.
            EXPECT_EQ(Json::parse(lastIdpBody_), c.expectedBody);
        }
        User expected{"user-" + c.credential.providerId, {{c.credential.providerId}}};
        EXPECT_EQ(task->Result(), expected);
        EXPECT_EQ(MakeAuth()->CurrentUser(), expected);
    }
}

TEST_F(HttpAuthTest, RefusedSignInFaultsWithTheServiceErrorAndKeepsTheEarlierUser) {
    auto auth = MakeAuth();
    ASSERT_TRUE(Await(auth->SignInWithCredentialAsync(Credential::Google("g", "")))->IsCompleted());
    auto task = Await(auth->SignInWithCredentialAsync(Credential::Google("bad", "")));
    ASSERT_TRUE(task->IsFaulted());
    EXPECT_EQ(task->ErrorText(), "INVALID_ARGUMENT: bad provider token");
    // Read through a new HttpAuth, which shows that the refusal left the stored user alone too.
    EXPECT_EQ(MakeAuth()->CurrentUser()->userId, "user-google.com");
}

TEST_F(HttpAuthTest, BearerTokenIsRefreshedBeforeItExpires) {
    auto auth = MakeAuth();
    auto transport = std::make_shared<HttpTransport>(client_, "http://127.0.0.1:" + std::to_string(port_));
    transport->SetTokenSource(auth);
    Functions functions(transport);

    ASSERT_TRUE(Await(auth->SignInAnonymouslyAsync())->IsCompleted());
    ASSERT_TRUE(Await(functions.GetHttpsCallable("whoami").Call())->IsCompleted());
    // The token lives 60 minutes. After 50 there are ten left and it is used again; six minutes
    // later only four are left, so the third call refreshes first. The fourth finds id-token-2
    // fresh and keeps it.
    clock_->Advance(50min);
    ASSERT_TRUE(Await(functions.GetHttpsCallable("whoami").Call())->IsCompleted());
    clock_->Advance(6min); // within five minutes of expiry
    ASSERT_TRUE(Await(functions.GetHttpsCallable("whoami").Call())->IsCompleted());
    ASSERT_TRUE(Await(functions.GetHttpsCallable("whoami").Call())->IsCompleted());

    std::lock_guard lock(mutex_);
    EXPECT_EQ(bearers_, (std::vector<std::string>{"Bearer id-token-1", "Bearer id-token-1",
                                                  "Bearer id-token-2", "Bearer id-token-2"}));
}

TEST_F(HttpAuthTest, TokenLifetimeFromTheServerIsHeldWithinADay) {
    // The largest figure once overflowed the clock and read as already expired.
    for (const char* lifetime : {"9223372036854775807", "864000"}) {
        SCOPED_TRACE(lifetime);
        {
            std::lock_guard lock(mutex_);
            expiresIn_ = lifetime;
            bearers_.clear();
            // Starting the count again lets both rounds expect the same token names.
            tokens_ = 0;
        }
        auto auth = MakeAuth();
        // The second round finds the first round's user in the store. Without signing out, the
        // anonymous sign-in would renew that user through a refresh, whose answer gives an hour,
        // and the lifetime under test would never be sent.
        auth->SignOut();
        auto transport = std::make_shared<HttpTransport>(client_, "http://127.0.0.1:" + std::to_string(port_));
        transport->SetTokenSource(auth);
        Functions functions(transport);
        ASSERT_TRUE(Await(auth->SignInAnonymouslyAsync())->IsCompleted());
        ASSERT_TRUE(Await(functions.GetHttpsCallable("whoami").Call())->IsCompleted());
        // Held to 24 hours, the token has ten minutes left here and is used again. Six minutes
        // more leave four, so the last call refreshes. Taken at its word, 864000 seconds is ten
        // days and id-token-1 would still be in use.
        clock_->Advance(23h + 50min);
        ASSERT_TRUE(Await(functions.GetHttpsCallable("whoami").Call())->IsCompleted());
        clock_->Advance(6min); // within five minutes of the day's end
        ASSERT_TRUE(Await(functions.GetHttpsCallable("whoami").Call())->IsCompleted());

        std::lock_guard lock(mutex_);
        EXPECT_EQ(bearers_, (std::vector<std::string>{"Bearer id-token-1", "Bearer id-token-1",
                                                      "Bearer id-token-2"}));
    }
}

TEST_F(HttpAuthTest, KeptUserGetsAFreshTokenOnItsFirstCallAndNoSecretIsLogged) {
    std::vector<std::string> lines;
    // A lock of its own, because log lines can come from other threads than the test's.
    std::mutex linesMutex;
    engine::Log::SetSink([&](engine::LogLevel, std::string_view line) {
        std::lock_guard lock(linesMutex);
        lines.emplace_back(line);
    });
    ASSERT_TRUE(Await(MakeAuth()->SignInWithCredentialAsync(Credential::OAuth("apple.com", "a-id", "nonce-x", "")))
                    ->IsCompleted());
    auto auth = MakeAuth();
    auto transport = std::make_shared<HttpTransport>(client_, "http://127.0.0.1:" + std::to_string(port_));
    transport->SetTokenSource(auth);
    ASSERT_TRUE(Await(Functions(transport).GetHttpsCallable("whoami").Call())->IsCompleted());
    {
        std::lock_guard lock(mutex_);
        revoked_ = true;
    }
    // Well past the one-hour lifetime, so the next call has to refresh, and the service now
    // refuses that.
    clock_->Advance(2h);
    Await(Functions(transport).GetHttpsCallable("whoami").Call());
    engine::Log::SetSink({});

    EXPECT_FALSE(auth->CurrentUser()) << "a refused refresh signs the player out";
    {
        std::lock_guard lock(mutex_);
        // Two records mean that the call after the refused refresh still reached the service.
        ASSERT_EQ(bearers_.size(), 2u);
        EXPECT_EQ(bearers_[0], "Bearer id-token-2");
        EXPECT_EQ(bearers_[1], "");
    }
    std::lock_guard lock(linesMutex);
    for (const auto& line : lines) {
        // The hyphen in "refresh-" matters: it matches the refresh tokens but not the path
        // /auth/refresh, which a log line may well name.
        for (const char* secret : {"id-token", "refresh-", "nonce-x", "a-id"}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
}

TEST_F(HttpAuthTest, ARefreshTokenTheServiceReplacedIsKeptAtOnceForTheNextRun) {
    {
        std::lock_guard lock(mutex_);
        rotate_ = true;
    }
    ASSERT_TRUE(Await(MakeAuth()->SignInAnonymouslyAsync())->IsCompleted());
    // Each run renews the kept anonymous user; each renewal shows the token
    // the one before was given, never one the service already replaced.
    for (int run = 0; run < 3; ++run) {
        auto auth = MakeAuth();
        ASSERT_TRUE(Await(auth->SignInAnonymouslyAsync())->IsCompleted());
    }
    std::lock_guard lock(mutex_);
    // The sign-in took token number 1, so the first refresh answers rotated-2 and the second
    // rotated-3. Each must be in the store before its HttpAuth goes away, or the next run would
    // show an older one.
    ASSERT_EQ(refreshBodies_.size(), 3u);
    EXPECT_EQ(refreshBodies_[0], (Json{{"refreshToken", "refresh-anon1"}}));
    EXPECT_EQ(refreshBodies_[1], (Json{{"refreshToken", "rotated-2"}}));
    EXPECT_EQ(refreshBodies_[2], (Json{{"refreshToken", "rotated-3"}}));
}

TEST_F(HttpAuthTest, SignOutAsksTheServiceToRevokeTheSignIn) {
    auto auth = MakeAuth();
    ASSERT_TRUE(Await(auth->SignInWithCredentialAsync(Credential::Google("g", "")))->IsCompleted());
    auth->SignOut();
    EXPECT_FALSE(auth->CurrentUser());
    EXPECT_FALSE(MakeAuth()->CurrentUser()) << "forgotten in the store too";
    // SignOut clears the user at once, but the request may still be on its way. Waiting releases
    // the mutex so the handler can record the body, and the condition also covers a request that
    // arrived before the wait began.
    std::unique_lock lock(mutex_);
    ASSERT_TRUE(signedOut_.wait_for(lock, 10s, [&] { return !signOutBodies_.empty(); }));
    EXPECT_EQ(signOutBodies_, (std::vector<Json>{{{"refreshToken", "refresh-user-google.com"}}}));
}

} // namespace
} // namespace atl::backend
