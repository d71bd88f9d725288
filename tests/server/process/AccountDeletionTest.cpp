// Account deletion on the real game and sign-in services in this process:
// logins racing the deletion, restarts after it, and a stop in the middle.

#include "server/auth/AuthService.hpp"
#include "server/core/Router.hpp"
#include "server/game/OpenGameService.hpp"
#include "server/store/Store.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <barrier>
#include <filesystem>
#include <thread>

namespace atl::server {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Drives the router directly, with no network, over a game service and a sign-in service that
// share one temporary folder. Start opens both services and puts a new router on them; Stop drops
// all three, so Stop followed by Start is a restart that keeps only what was stored in the folder.
// The tests sign a user in, pass the resulting Session to Login and Delete, and then check both
// sides: HasGameAccount reads the game's store, and auth_->State asks the sign-in service.
class AccountDeletionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer and not a
        // constant string.
        std::string pattern = (fs::temp_directory_path() / "atoll-deletion-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        Start();
    }
    void TearDown() override {
        // The services are closed before their folder is removed. The error_code overload keeps a
        // failed removal from throwing.
        Stop();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    void Start() {
        GameServiceSettings settings;
        settings.dataDir = dir_;
        settings.tablesDir = fs::path(ATOLL_SOURCE_DIR) / "assets/tables";
        std::string error;
        game_ = OpenGameService(settings, &error);
        ASSERT_TRUE(game_) << error;
        AuthSettings auth;
        auth.dataDir = dir_;
        auth.signUpsPerHour = 0;
        auth.signInsPerMinute = 0;
        auth_ = AuthService::Open(auth, &error);
        ASSERT_TRUE(auth_) << error;
        router_ = std::make_unique<Router>(*game_, *auth_, nullptr);
    }
    void Stop() {
        // The router was built on references to both services, so it goes first. Resetting an
        // empty pointer does nothing, so this also works after a Start that failed halfway.
        router_.reset();
        auth_.reset();
        game_.reset();
    }

    struct Session {
        std::string uid, idToken, refreshToken;
    };
    Session SignIn() {
        const Json session = Json::parse(Post("/auth/signInAnonymously", "{}").body);
        return {session["localId"], session["idToken"], session["refreshToken"]};
    }
    RouteResponse Post(const std::string& target, const std::string& body, const std::string& token = {}) {
        const std::string authorization = token.empty() ? std::string() : "Bearer " + token;
        return router_->Handle({.method = "POST", .target = target, .authorization = authorization, .body = body});
    }
    RouteResponse Login(const Session& session) {
        return Post("/functions/loginFromServer",
                    Json{{"data",
                          {{"authaccount", session.uid}, {"language", "10"}, {"deeplinksource", "0"},
                           {"recommendationsource", "0"}}}}
                        .dump(),
                    session.idToken);
    }
    RouteResponse Delete(const Session& session) {
        return Post("/functions/deleteAccount", Json{{"data", {{"authaccount", session.uid}}}}.dump(), session.idToken);
    }
    // Reads the store itself, because a Login could create the very account being looked for. A
    // failed read also returns false, but the EXPECT_TRUE then fails the test, so an error cannot
    // pass for a missing account.
    bool HasGameAccount(const std::string& uid) {
        bool found = false;
        std::string error;
        EXPECT_TRUE(game_->ReadStore([&](StoreTransaction& tx) { found = tx.LoadPlayer(uid).has_value(); }, &error))
            << error;
        return found;
    }

    fs::path dir_;
    std::unique_ptr<GameService> game_;
    std::unique_ptr<AuthService> auth_;
    std::unique_ptr<Router> router_;
};

TEST_F(AccountDeletionTest, LoginsRacingADeletionNeverLeaveAGameAccountBehind) {
    constexpr int kRounds = 20;
    constexpr int kLoginThreads = 4;
    constexpr int kLoginsEach = 6;
    int orphans = 0;
    for (int round = 0; round < kRounds; ++round) {
        const Session session = SignIn();
        ASSERT_EQ(Login(session).resultcode, 1);
        // Five parties: four login threads and the deletion. All wait here, so each round's 24
        // logins overlap the deletion as closely as possible.
        std::barrier start(kLoginThreads + 1);
        std::atomic<int> deleted{-1};
        std::atomic<int> unexpected{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kLoginThreads; ++t) {
            threads.emplace_back([&] {
                start.arrive_and_wait();
                for (int i = 0; i < kLoginsEach; ++i) {
                    const auto response = Login(session);
                    // Served before the deletion, or refused: being deleted
                    // (503) or deleted (401). Never anything else.
                    if (response.status != 200 && response.status != 503 && response.status != 401) ++unexpected;
                }
            });
        }
        threads.emplace_back([&] {
            start.arrive_and_wait();
            deleted = Delete(session).resultcode;
        });
        // The threads hold references to this round's locals, so they must end within the round.
        // An ASSERT placed before the joins could return early and destroy joinable threads, which
        // terminates the program.
        for (auto& thread : threads) thread.join();
        EXPECT_EQ(unexpected.load(), 0) << "round " << round;
        ASSERT_EQ(deleted.load(), 1) << "round " << round;
        // Read after the joins, so a login admitted before the deletion has had its chance to
        // write late, and before the extra Login below, which must not influence the count.
        if (HasGameAccount(session.uid)) ++orphans;
        EXPECT_EQ(Login(session).status, 401) << "round " << round;
        EXPECT_EQ(auth_->State(session.uid), UserState::Missing) << "round " << round;
    }
    EXPECT_EQ(orphans, 0) << "game accounts made again for deleted users, of " << kRounds;
}

TEST_F(AccountDeletionTest, ADeletedAccountStaysDeletedAfterARestart) {
    const Session gone = SignIn();
    // The control: this user takes the same restart without being deleted.
    const Session stays = SignIn();
    ASSERT_EQ(Login(gone).resultcode, 1);
    ASSERT_EQ(Login(stays).resultcode, 1);
    ASSERT_EQ(Delete(gone).resultcode, 1);
    Stop();
    Start();
    // The ID token is unexpired and correctly signed; the service no longer
    // has its user, so the login is refused before the game makes an account.
    const auto login = Login(gone);
    EXPECT_EQ(login.status, 401);
    EXPECT_FALSE(HasGameAccount(gone.uid));
    EXPECT_EQ(Post("/auth/refresh", Json{{"refreshToken", gone.refreshToken}}.dump()).status, 401);
    // A token from before the restart still works here, so the refusals above come from the
    // deletion and not from the restart.
    EXPECT_EQ(Login(stays).resultcode, 1);
}

TEST_F(AccountDeletionTest, ADeletionCutShortByAStopIsFinishedAtTheNextStart) {
    const Session session = SignIn();
    ASSERT_EQ(Login(session).resultcode, 1);
    // Killed right after the sign-in user was marked, before the game side
    // went: the next start finishes the deletion on both sides.
    ASSERT_EQ(auth_->BeginDeletion(session.uid), DeletionStart::Began);
    // Only the mark has been made at this point, so the game account is still in the store when
    // the services close.
    Stop();
    Start();
    // Read before any request is sent, so the start itself did the work, for the one marked user.
    EXPECT_EQ(router_->interruptedDeletions().finished, 1);
    EXPECT_FALSE(HasGameAccount(session.uid));
    EXPECT_EQ(auth_->State(session.uid), UserState::Missing);
    EXPECT_EQ(Login(session).status, 401);
    // Checked again because the refused login must not have created the account anew.
    EXPECT_FALSE(HasGameAccount(session.uid));
}

} // namespace
} // namespace atl::server
