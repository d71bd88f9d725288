// The loading scene's sign-in through the real hosted service: emulated
// desktop Google provider, sign-in service and login call over HTTP to a
// loopback server in the test, with the whole log checked for secrets.

#include "backend/HostedService.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "tests/game/flow/FlowFixture.hpp"

#include <gmock/gmock.h>
#include <httplib.h>

#include <mutex>
#include <thread>

using namespace atl;
using namespace atl::game;
using namespace std::chrono_literals;

namespace {

constexpr const char* kProviderToken = "provider-secret-7f3a";
constexpr const char* kSessionToken = "session-secret-91bc";
constexpr const char* kRefreshToken = "refresh-secret-c4d2";

class SignInOverHttp : public test::FlowTest {
protected:
    // The routes are registered and the port is bound before the listening thread starts, because
    // the settings below need the real port number for their base URL. The service is installed
    // last, when the server already answers.
    void SetUp() override {
        FlowTest::SetUp();
        server_.set_tcp_nodelay(true);
        // The handlers run on the server's own threads, so they touch the fixture's state only
        // through Note.
        server_.Post("/auth/emulator/idToken", [this](const httplib::Request& req, httplib::Response& res) {
            Note("emulator " + req.body);
            res.set_content(std::string(R"({"idToken":")") + kProviderToken + "\"}", "application/json");
        });
        server_.Post("/auth/signInWithIdp", [this](const httplib::Request& req, httplib::Response& res) {
            Note("idp " + req.body);
            res.set_content(std::string(R"({"localId":"g-ann","idToken":")") + kSessionToken +
                                R"(","refreshToken":")" + kRefreshToken +
                                R"(","expiresIn":"3600","providerData":[{"providerId":"google.com"}]})",
                            "application/json");
        });
        server_.Post("/functions/loginFromServer", [this](const httplib::Request& req, httplib::Response& res) {
            Note("login " + req.get_header_value("Authorization") + " " + req.body);
            // Result code 999 is what brings the game to GameState::ServerMaintain, the state the
            // test waits for after a completed sign-in.
            res.set_content(R"({"result":{"resultcode":999}})", "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);

        backend::HostedServiceSettings settings;
        settings.baseUrl = "http://127.0.0.1:" + std::to_string(port_);
        settings.googleAccount = "ann";
        settings.timeout = 5s;
        ASSERT_TRUE(backend::HostedService::Install(settings));
    }

    void TearDown() override {
        // The gateway's functions client goes with its engine, which closes the
        // kept-alive connection, so the server stops at once.
        FlowTest::TearDown();
        backend::HostedService::Uninstall();
        server_.stop();
        // stop() makes listen_after_bind return, so the join ends; a std::thread destroyed while
        // still joinable would terminate the whole test program.
        thread_.join();
    }

    void Note(std::string line) {
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(line));
    }
    // Returns a copy made under the lock, so the test can index it while a server thread adds
    // another line.
    std::vector<std::string> Requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

    /// Frames until `done`, letting the HTTP worker answer between them.
    template <class Pred>
    bool RunUntilAnswered(Pred done) {
        // At most 2000 rounds: 40 seconds of game time at 0.02 each, and at least 4 seconds of
        // real time for the HTTP answers to arrive.
        for (int i = 0; i < 2000; ++i) {
            if (done()) return true;
            engine().Step(0.02f);
            std::this_thread::sleep_for(2ms);
        }
        // The last Step may have met the condition, so it is tested once more.
        return done();
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> requests_;
};

} // namespace

TEST_F(SignInOverHttp, RememberedGoogleSignsInAndLogsInAsTheHostedUserWithoutLoggingSecrets) {
    // Must be stored before StartGame: the remembered method lets the start sign in with no button
    // pressed.
    engine::Prefs::SetString(GlobalDefine::LoginMethodName, "Google");
    StartGame();
    ASSERT_TRUE(RunUntilAnswered([&] { return state() == GameState::ServerMaintain; }));

    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_THAT(requests[0], ::testing::HasSubstr(R"("subject":"ann")"));
    EXPECT_THAT(requests[1], ::testing::HasSubstr(kProviderToken));
    // Note puts the Authorization header right after the word "login", so this match proves that
    // the bearer is the session token from the second answer and not the provider's token.
    EXPECT_THAT(requests[2], ::testing::HasSubstr(std::string("login Bearer ") + kSessionToken));
    EXPECT_THAT(requests[2], ::testing::HasSubstr(R"("authaccount":"g-ann")"));
    EXPECT_EQ(engine::Prefs::GetString(GlobalDefine::LoginMethodName), "Google");

    // Maintenance: the buttons come back and a press sends the login again.
    ASSERT_TRUE(RunUntilAnswered([&] { return Active(handler()->LoginButtons); }));
    Press(handler()->GoogleSignInButton);
    // The fourth request is already the login. A repeated token exchange would have put an
    // "emulator" line at index 3, and the check below would fail.
    ASSERT_TRUE(RunUntilAnswered([&] { return Requests().size() == 4u; }));
    EXPECT_THAT(Requests()[3], ::testing::HasSubstr(R"("authaccount":"g-ann")"));

    // With an empty log the loop below would pass without checking anything.
    ASSERT_FALSE(log.empty());
    for (const auto& line : log) {
        for (const char* secret : {kProviderToken, kSessionToken, kRefreshToken})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}
