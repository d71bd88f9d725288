/*
 * Runs HostedService against a loopback server that plays the identity provider, the sign-in
 * service and one function. Install puts its own objects behind the default instances of
 * GoogleSignIn, Auth and Functions, so the tests talk to those defaults, and TearDown uninstalls
 * before it stops the server. One name can be followed through the chain: account "ann" yields the
 * token "provider-token-for-ann", then the user "g-ann", whose session token arrives as the bearer
 * of the function call.
 */
#include "backend/Auth.hpp"
#include "backend/Functions.hpp"
#include "backend/GoogleSignIn.hpp"
#include "backend/HostedService.hpp"
#include "engine/core/Paths.hpp"
#include "engine/platform/CredentialStore.hpp"
#include "tests/support/AwaitTask.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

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

/// A loopback server with the emulated Google provider and the sign-in service.
class HostedServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("atoll_hosted_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                std::to_string(++runs_));
        // A process id can come round again, so a folder left by an aborted run is cleared before
        // use.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // Set before a test can call Install, so that sign-ins are kept in this test's folder and
        // not in the user's own data directory.
        engine::Paths::SetDataDirOverride(dir_);
        server_.set_tcp_nodelay(true);
        server_.Post("/auth/emulator/idToken", [](const httplib::Request& req, httplib::Response& res) {
            Json body = Json::parse(req.body);
            res.set_content(Json{{"idToken", "provider-token-for-" + body.value("subject", "")}}.dump(),
                            "application/json");
        });
        server_.Post("/auth/signInWithIdp", [](const httplib::Request& req, httplib::Response& res) {
            Json body = Json::parse(req.body);
            // Undoes the naming of the handler above: "provider-token-for-ann" without its
            // 19-character prefix gives "ann", and so the user id "g-ann". A token shorter than
            // the prefix would make substr throw.
            std::string subject = body.value("idToken", "").substr(std::string("provider-token-for-").size());
            res.set_content(Json{{"localId", "g-" + subject},
                                 {"idToken", "session"},
                                 {"refreshToken", "refresh"},
                                 {"expiresIn", 3600},
                                 {"providerData", {{{"providerId", "google.com"}}}}}
                                .dump(),
                            "application/json");
        });
        server_.Post("/functions/loginFromServer", [this](const httplib::Request& req, httplib::Response& res) {
            // The handler runs on a server thread while the test reads bearer_ on its own, so both
            // sides take the mutex.
            std::lock_guard lock(mutex_);
            bearer_ = req.get_header_value("Authorization");
            res.set_content(R"({"result":{"resultcode":1}})", "application/json");
        });
        // Binding comes before the listening thread starts, so the port is known and Base() is
        // usable as soon as SetUp returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }

    void TearDown() override {
        HostedService::Uninstall();
        // Listening blocks its thread until stop is called, so a join placed first would wait
        // forever.
        server_.stop();
        thread_.join();
        engine::Paths::SetDataDirOverride({});
        std::filesystem::remove_all(dir_);
    }

    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // Each run gets its own folder: the default credential store caches by path.
    static inline int runs_ = 0;
    std::filesystem::path dir_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::string bearer_;
};

TEST_F(HostedServiceTest, BadAddressIsRefusedAndInstallsNothing) {
    // Holding the instance from before the attempts lets the last check compare identity: a
    // refused Install must leave the same object in place.
    auto before = Functions::DefaultInstance();
    // The four shapes are an empty address, a scheme other than HTTP, a missing scheme and a space
    // inside the host.
    for (const char* url : {"", "ftp://host", "127.0.0.1:8080", "http://a b"}) {
        std::string error;
        HostedServiceSettings settings;
        settings.baseUrl = url;
        EXPECT_FALSE(HostedService::Install(settings, &error)) << url;
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(Functions::DefaultInstance(), before);
}

TEST_F(HostedServiceTest, DesktopGoogleSignInSignsInTheConfiguredAccountAndCallsCarryItsToken) {
    HostedServiceSettings settings;
    settings.baseUrl = Base();
    settings.googleAccount = "ann";
    ASSERT_TRUE(HostedService::Install(settings));
    auto google = GoogleSignIn::DefaultInstance();

    // The order of the three sign-ins matters: the silent one fails first, the interactive one
    // then leaves a record for this account, and the second silent one succeeds from that record.
    EXPECT_TRUE(Await(google->SignInSilently())->IsFaulted()) << "ann never signed in on this device";
    auto interactive = Await(google->SignIn());
    ASSERT_TRUE(interactive->IsCompleted()) << interactive->ErrorText();
    EXPECT_EQ(interactive->Result().idToken, "provider-token-for-ann");
    auto silent = Await(google->SignInSilently());
    ASSERT_TRUE(silent->IsCompleted()) << silent->ErrorText();

    auto user = Await(Auth::DefaultInstance()->SignInWithCredentialAsync(
        Credential::Google(silent->Result().idToken, "")));
    ASSERT_TRUE(user->IsCompleted()) << user->ErrorText();
    EXPECT_EQ(user->Result().userId, "g-ann");
    auto call = Await(Functions::DefaultInstance()->GetHttpsCallable("loginFromServer").Call({{"authaccount", "g-ann"}}));
    ASSERT_TRUE(call->IsCompleted());
    std::lock_guard lock(mutex_);
    // "session" is the token issued by the sign-in service. The provider's token is exchanged for
    // it and must not be what function calls carry.
    EXPECT_EQ(bearer_, "Bearer session");

    // Another account configured on the same device cannot sign in silently.
    settings.googleAccount = "bob";
    // Installs over the running service without an Uninstall and with the same data folder, so
    // ann's record is still there and must not vouch for bob.
    ASSERT_TRUE(HostedService::Install(settings));
    EXPECT_TRUE(Await(GoogleSignIn::DefaultInstance()->SignInSilently())->IsFaulted());
}

} // namespace
} // namespace atl::backend
