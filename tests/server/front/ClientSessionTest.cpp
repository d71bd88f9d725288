// The game's sign-in client on the real sign-in service, through the
// in-process sender as in the embedded server: refresh tokens replaced on
// use and kept by the client, and sign-out revoking them.

#include "backend/HttpAuth.hpp"
#include "engine/core/Clock.hpp"
#include "engine/platform/CredentialStore.hpp"
#include "server/auth/AuthService.hpp"
#include "server/core/Router.hpp"
#include "server/embedded/InProcessSender.hpp"
#include "tests/support/AwaitTask.hpp"

#include "FakeGameService.hpp"
#include "TempDir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <future>
#include <thread>

namespace atl::server {
namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;
using testing::FakeGameService;
using testing::TempDir;

class ClientSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock_ = std::make_shared<engine::ManualClock>(std::chrono::system_clock::time_point(1'800'000'000s));
        engine::Clock::Set(clock_);
        AuthSettings settings;
        settings.dataDir = dir_.path();
        settings.emulateProviders = true;
        settings.signUpsPerHour = 0;
        settings.signInsPerMinute = 0;
        settings.now = [this] {
            return std::chrono::duration_cast<std::chrono::seconds>(clock_->UtcNow().time_since_epoch()).count();
        };
        std::string error;
        auth_ = AuthService::Open(std::move(settings), &error);
        ASSERT_TRUE(auth_) << error;
        router_ = std::make_unique<Router>(game_, *auth_, nullptr);
        sender_ = std::make_shared<InProcessSender>(*router_, 2);
        store_ = std::make_unique<engine::CredentialStore>(dir_.path() / "credentials.json");
    }
    void TearDown() override {
        sender_->Close();
        engine::Clock::Set(std::make_shared<engine::SystemClock>());
    }
    std::shared_ptr<backend::HttpAuth> MakeClient() {
        return std::make_shared<backend::HttpAuth>(sender_, "http://embedded.invalid", *store_);
    }
    /// A fresh ID token from the client, refreshing when it must.
    std::optional<std::string> IdToken(backend::HttpAuth& client) {
        std::promise<std::optional<std::string>> promise;
        auto future = promise.get_future();
        client.GetIdTokenAsync([&](std::optional<std::string> token) { promise.set_value(std::move(token)); });
        EXPECT_EQ(future.wait_for(10s), std::future_status::ready);
        return future.get();
    }
    std::string KeptRefreshToken() {
        const auto kept = store_->Get(backend::HttpAuth::StoreKey);
        return kept ? Json::parse(*kept).value("refreshToken", "") : "";
    }

    TempDir dir_;
    std::shared_ptr<engine::ManualClock> clock_;
    FakeGameService game_;
    std::unique_ptr<AuthService> auth_;
    std::unique_ptr<Router> router_;
    std::shared_ptr<InProcessSender> sender_;
    std::unique_ptr<engine::CredentialStore> store_;
};

TEST_F(ClientSessionTest, TheClientKeepsEachReplacedRefreshTokenAcrossRuns) {
    std::string uid;
    {
        auto client = MakeClient();
        auto signedIn = test::Await(client->SignInAnonymouslyAsync());
        ASSERT_TRUE(signedIn->IsCompleted()) << signedIn->ErrorText();
        uid = signedIn->Result().userId;
    }
    const std::string first = KeptRefreshToken();
    std::string seen = first;
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        // Hours later, in a new run: the kept user renews its ID token with
        // the token the last run was given (a spent one would be refused as
        // a stolen copy and end the sign-in).
        clock_->Advance(2h);
        auto client = MakeClient();
        const auto token = IdToken(*client);
        ASSERT_TRUE(token);
        EXPECT_EQ(auth_->VerifyIdToken(*token), uid);
        ASSERT_TRUE(client->CurrentUser());
        const std::string kept = KeptRefreshToken();
        EXPECT_NE(kept, seen);
        seen = kept;
    }
    // The first token, spent long ago, shown again: the sign-in is revoked,
    // the client's current token with it.
    EXPECT_EQ(auth_->Handle("refresh", Json{{"refreshToken", first}}.dump()).status, 401);
    EXPECT_EQ(auth_->Handle("refresh", Json{{"refreshToken", seen}}.dump()).status, 401);
}

TEST_F(ClientSessionTest, SignOutRevokesTheSignInAtTheService) {
    auto client = MakeClient();
    ASSERT_TRUE(test::Await(client->SignInAnonymouslyAsync())->IsCompleted());
    const std::string kept = KeptRefreshToken();
    ASSERT_FALSE(kept.empty());
    client->SignOut();
    EXPECT_FALSE(client->CurrentUser());
    // The sign-out is sent without waiting for its answer: wait until the
    // store holds no refresh token any more.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((dir_.path() / UserStore::FileName).c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    int left = -1;
    for (int tries = 0; tries < 1000 && left != 0; ++tries) {
        sqlite3_stmt* count = nullptr;
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM refresh_tokens", -1, &count, nullptr);
        if (sqlite3_step(count) == SQLITE_ROW) left = sqlite3_column_int(count, 0);
        sqlite3_finalize(count);
        if (left != 0) std::this_thread::sleep_for(5ms);
    }
    sqlite3_close(db);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(auth_->Handle("refresh", Json{{"refreshToken", kept}}.dump()).status, 401)
        << "a copy of the signed-out refresh token opens nothing";
}

} // namespace
} // namespace atl::server
