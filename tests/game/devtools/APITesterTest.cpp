// The API tester over the real thing: the embedded game server (its sign-in
// service with the emulated providers, its router and game rules), the
// backend's HTTP clients on its in-process sender, the game's sign-in and
// the gateway, all as `atoll --api-tester` wires them. Each test drives the
// tester's own buttons.

#include "game/ui/APITester.hpp"
#include "backend/Auth.hpp"
#include "backend/HostedService.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Paths.hpp"
#include "engine/core/Prefs.hpp"
#include "engine/platform/CredentialStore.hpp"
#include "engine/ui/Button.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "game/tables/TableController.hpp"
#include "game/wiring/WireGame.hpp"
#include "records/tables/DesignTables.hpp"
#include "server/embedded/EmbeddedServer.hpp"
#include "server/game/OpenGameService.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace atl::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace std::chrono_literals;

// Runs the tester's scene through sign-in, login and the request for the tables, then checks the
// codes it keeps, the text it shows and the calls the gateway counted. A test calls StartServer
// first and Open second, because the engine signs in through the hosted service that StartServer
// installs. Answers come from worker threads, so the helpers press a button and then step frames
// until the tester holds a result. The last test needs neither server nor engine: it feeds made-up
// answers to the function that prepares the shown text.
constexpr const char* kTestAccount = "qa-tester";

// The defaults describe a server where everything works. A test names just the member it changes,
// as in {.maintenance = true}, and the other keeps its default.
struct ServerOptions {
    bool maintenance = false;
    bool emulateProviders = true;
};

// Holds the layers that rest on one another: folder, credentials, server, hosted service, engine.
// They are built in that direction and taken down from the engine backwards.
class APITesterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Lines can come from the server's workers as well as from the test's thread, so the list
        // is filled and searched under one mutex.
        engine::Log::SetSink([this](engine::LogLevel, std::string_view line) {
            std::lock_guard lock(logMutex_);
            log_.emplace_back(line);
        });
        // Process id and test name together give each test its own folder, so no account or
        // credential carries over from another test.
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("atoll_apitester_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        engine::Paths::SetDataDirOverride(dataDir_);
        engine::Prefs::Reload();
    }

    void TearDown() override {
        // The order matters. The engine uses the hosted service, and the hosted service holds the
        // server's sender and a pointer to the credentials, so each user goes before what it uses.
        Stop();
        backend::HostedService::Uninstall();
        server_.reset();
        credentials_.reset();
        engine::Paths::SetDataDirOverride({});
        engine::Prefs::Reload();
        std::filesystem::remove_all(dataDir_);
        // The sink captures this fixture and has to be gone before the fixture is. Removing it
        // last keeps the lines written during teardown.
        engine::Log::SetSink({});
    }

    /// The embedded server on the test's folder and the hosted service on it,
    /// with the tester's sign-in kept in a store of its own, as the program
    /// does for --api-tester.
    void StartServer(ServerOptions options = {}) {
        server::GameServiceSettings settings;
        settings.dataDir = dataDir_;
        settings.tablesDir = std::filesystem::path(ATOLL_SOURCE_DIR) / "assets" / "tables";
        settings.maintenance = options.maintenance;
        std::string error;
        // The callback takes its own copy of the settings, so it does not depend on this
        // function's local variable.
        server_ = server::EmbeddedServer::Start(
            dataDir_, [settings](std::string* why) { return server::OpenGameService(settings, why); },
            &error);
        // A failed ASSERT in a helper returns from the helper, not from the test that called it.
        ASSERT_TRUE(server_) << error;
        credentials_.emplace(dataDir_ / "api-tester-credentials.json");
        backend::HostedServiceSettings hosted;
        hosted.baseUrl = server::EmbeddedServer::BaseUrl;
        hosted.emulateProviders = options.emulateProviders;
        hosted.googleAccount = kTestAccount;
        // Points into the optional, so credentials_ must not be emplaced again or reset while the
        // service is installed.
        hosted.credentials = &*credentials_;
        hosted.timeout = 10s;
        ASSERT_TRUE(backend::HostedService::Install(hosted, server_->sender(), &error)) << error;
    }

    /// A new engine wired as the game's, on the tester's scene.
    void Open() {
        engine_ = std::make_unique<engine::Engine>();
        game::WiringSettings wiring;
        // The same constant goes to the hosted service as its Google account, so both sides name
        // one account.
        wiring.testAccount = kTestAccount;
        ASSERT_TRUE(game::WireGame(*engine_, wiring));
        ASSERT_TRUE(engine_->LoadScene(game::APITester::kScenePath));
    }
    // Ends one run of the program while server, folder and credentials stay. Call it before a
    // second Open: that assignment builds the new engine before it destroys the old one, and both
    // would be alive for a moment.
    void Stop() { engine_.reset(); }

    /// Frames until `done`, the server's workers answering between them.
    template <class Pred> bool RunUntil(Pred done) {
        // At most 3000 frames of 0.02 s, which is 60 s of game time but can be little more than 3
        // s of real time.
        for (int i = 0; i < 3000; ++i) {
            if (done()) return true;
            engine_->Step(0.02f);
            // Game time alone does not help the worker threads. Without the pause, the frames
            // could be used up before the server has answered.
            std::this_thread::sleep_for(1ms);
        }
        // Asked once more, so that a result brought by the last frame still counts.
        return done();
    }

    // Needs the tester's scene to be loaded, so it is called after Open. The tester is looked up
    // each time, which keeps it right when a test opens a second engine.
    game::APITester& Tester() {
        auto* tester = engine::FindObjectOfType<game::APITester>();
        EXPECT_NE(tester, nullptr);
        return *tester;
    }
    // An unassigned text gives an empty string, so a wait on the shown text goes on instead of
    // failing.
    std::string Shown() {
        const auto* text = Tester().AuthText.Get();
        return text ? text->text() : std::string();
    }
    // Finds the button by its object's name and presses the first match. A name that matches
    // nothing is recorded as a failure, since the test would otherwise wait for an answer to a
    // press that never happened.
    void Press(const std::string& name) {
        for (auto* button : engine_->FindObjectsOfType<engine::Button>()) {
            if (button->gameObject().name() == name) {
                button->Press();
                return;
            }
        }
        ADD_FAILURE() << "no button " << name;
    }
    // Counts are kept by function name in the gateway. The reference belongs to the running engine
    // and must not be used after Stop.
    const game::RTDBConnection::CallCounts& Sent() { return game::RTDBConnection::Get().SentCalls(); }

    // Presses nothing: the sign-in begins with the scene, and this waits for it to finish.
    void SignIn() {
        ASSERT_TRUE(RunUntil([&] { return Tester().signedIn(); })) << Shown();
    }
    /// Logs in and waits for the answer; the answer's JSON.
    nlohmann::json LogIn() {
        Press("LoginButton");
        EXPECT_TRUE(RunUntil([&] { return Tester().loginCode().has_value(); })) << Shown();
        // Parsing without exceptions gives a discarded value for text that is not JSON, so the
        // caller's own checks report it. This works while the box holds the whole answer; one that
        // was cut would not parse.
        return nlohmann::json::parse(Shown(), nullptr, false);
    }
    // Waits for any code, failure codes included, so tests of a refused request can use it too.
    void AskTables() {
        Press("ConstantButton");
        ASSERT_TRUE(RunUntil([&] { return Tester().constantsCode().has_value(); })) << Shown();
    }

    // Compares whole lines, not parts of them.
    bool Logged(const std::string& line) {
        std::lock_guard lock(logMutex_);
        return std::find(log_.begin(), log_.end(), line) != log_.end();
    }

    std::filesystem::path dataDir_;
    std::unique_ptr<server::EmbeddedServer> server_;
    std::optional<engine::CredentialStore> credentials_;
    std::unique_ptr<engine::Engine> engine_;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

TEST_F(APITesterTest, SignsInAsTheTestAccountAndLogsInItsOwnGameAccountInTraditionalChinese) {
    StartServer();
    Open();
    // A single frame lets the tester start. The sign-in need not be finished for the gateway to be
    // initialised.
    engine_->Step(0.02f);
    EXPECT_TRUE(game::RTDBConnection::Get().isInit) << "the tester initialises the gateway when it starts";
    SignIn();
    const auto user = backend::Auth::DefaultInstance()->CurrentUser();
    ASSERT_TRUE(user);

    const nlohmann::json answer = LogIn();
    // Compares an optional with a value: no code at all is unequal to Success and fails as well.
    ASSERT_EQ(Tester().loginCode(), game::ServerRespondCode::Success) << Shown();
    ASSERT_TRUE(answer.is_object()) << Shown();
    // A new account, made by the login as for any player: the signed-in
    // user's own, in the language the tester asks for.
    EXPECT_EQ(answer["data"]["gameuser"]["userid"], user->userId);
    EXPECT_EQ(answer["data"]["playerinfo"]["langguage"], 41);
    EXPECT_EQ(game::RTDBConnection::Get().AuthAccount, user->userId);
    // One press, one call: at throws if the function was never sent, and a repeated request would
    // count 2.
    EXPECT_EQ(Sent().at("loginFromServer"), 1);

    // The player's own sign-in is never touched by the tester's.
    EXPECT_FALSE(std::filesystem::exists(engine::CredentialStore::DefaultFile()));
    // A missing entry becomes an empty string, which fails the match with a readable message.
    EXPECT_THAT(credentials_->Get("BackendUser").value_or(""), HasSubstr(user->userId));
}

TEST_F(APITesterTest, TheTestAccountIsTheSameGameAccountOnEveryRun) {
    StartServer();
    std::vector<std::string> accounts;
    // Each pass has a new engine on the same server, folder and credential store, as if the
    // program were started twice.
    for (int run = 0; run < 2; ++run) {
        Open();
        SignIn();
        const nlohmann::json answer = LogIn();
        ASSERT_EQ(Tester().loginCode(), game::ServerRespondCode::Success) << Shown();
        accounts.push_back(answer["data"]["gameuser"]["userid"].get<std::string>());
        Stop();
    }
    EXPECT_EQ(accounts[0], accounts[1]);
}

TEST_F(APITesterTest, ConstantsFillTheTablesShowTheAnswerAndWriteItsCode) {
    StartServer();
    Open();
    SignIn();
    (void)LogIn();
    AskTables();
    EXPECT_EQ(Tester().constantsCode(), game::ServerRespondCode::Success);
    EXPECT_TRUE(Logged("CODESuccess"));

    // Loaded from the same folder the server was given, so the client's tables are measured
    // against a reading that did not pass through the server.
    const auto shipped = game::DesignTables::Load(std::filesystem::path(ATOLL_SOURCE_DIR) / "assets/tables");
    ASSERT_TRUE(shipped.ok()) << shipped.error;
    const auto& tables = game::TableController::Get();
    EXPECT_TRUE(tables.IsInit);
    EXPECT_EQ(tables.DNATable.size(), shipped.respond->data->constantdna.size());
    EXPECT_EQ(tables.EggTable.size(), shipped.respond->data->constantegg.size());
    // The tables' answer is far longer than the box: its start and its size.
    EXPECT_THAT(Shown(), ::testing::StartsWith(R"({"resultcode":1,"data":{)"));
    EXPECT_THAT(Shown(), ::testing::MatchesRegex(R"(.*\.\.\. \([0-9]+ bytes\)$)"));
    // The ending takes 12 characters besides its digits, so 40 leaves ample room while still
    // catching a text that was not cut.
    EXPECT_LT(Shown().size(), game::APITester::kShownBytes + 40);
    EXPECT_EQ(Sent().at("getAllConstantFromServer"), 1);
}

TEST_F(APITesterTest, ConstantsBeforeTheLoginAreRefusedByTheServerAndFillNothing) {
    // The gateway has no account before a login, and the server takes no
    // call that names none.
    StartServer();
    Open();
    SignIn();
    AskTables();
    // The refusal reaches the tester as a failed call, not as a code in an answer body; the box
    // therefore shows the status line checked below.
    EXPECT_EQ(Tester().constantsCode(), game::ServerRespondCode::Faulted);
    EXPECT_TRUE(Logged("CODEFaulted"));
    EXPECT_THAT(Shown(), HasSubstr("TASK FAULTED OR CANCELED"));
    EXPECT_FALSE(game::TableController::Get().IsInit);
}

TEST_F(APITesterTest, UnderMaintenanceBothAnswersSayServerMaintain) {
    StartServer({.maintenance = true});
    Open();
    // Maintenance stops the game's calls, not the sign-in, so the tester still gets as far as the
    // buttons.
    SignIn();
    const nlohmann::json answer = LogIn();
    EXPECT_EQ(Tester().loginCode(), game::ServerRespondCode::ServerMaintain);
    // Compared as parsed JSON and as a whole: the answer carries the code and no data beside it.
    EXPECT_EQ(answer, nlohmann::json::parse(R"({"resultcode":999})"));
    AskTables();
    // No login has succeeded here either, yet the answer is ServerMaintain and not the Faulted of
    // the test above.
    EXPECT_EQ(Tester().constantsCode(), game::ServerRespondCode::ServerMaintain);
    EXPECT_TRUE(Logged("CODEServerMaintain"));
    EXPECT_FALSE(game::TableController::Get().IsInit);
}

TEST_F(APITesterTest, WithoutASignInTheButtonsSendNothingAndSayWhy) {
    // A server that takes no emulated Google sign-in (a real one): the test
    // account cannot sign in, and a call without its token would be refused.
    StartServer({.emulateProviders = false});
    Open();
    // A sign-in that fails leaves no code to wait for, so the test waits for the message.
    ASSERT_TRUE(RunUntil([&] { return Shown().find("cannot sign in") != std::string::npos; })) << Shown();
    EXPECT_FALSE(Tester().signedIn());
    for (const char* button : {"LoginButton", "ConstantButton"}) {
        Press(button);
        engine_->Step(0.02f);
        EXPECT_THAT(Shown(), HasSubstr("Nothing sent")) << button;
    }
    // Read from the gateway's own counts, so it proves that no call went out and not merely that
    // the box says so.
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(Tester().loginCode().has_value());
}

TEST(APITesterShown, WhatTheAnswerBoxShowsOfAnAnswer) {
    // Mixes upper-case and lower-case hex digits, so the masking has to recognise both.
    const std::string address = "0x00112233445566778899aAbBcCdDeEfF00112233";
    // 24 characters before the x's and 2 after them make 4026 bytes, so the box is expected to end
    // in "... (4026 bytes)".
    const std::string longText = R"({"resultcode":1,"data":")" + std::string(4000, 'x') + R"("})";
    struct Case {
        const char* name;
        game::GeneralEventArgs args;
        std::string shows; // a part the box shows
        std::string hides; // a part it must not show; empty: none
    };
    // Fills both the answer and the status line, as a finished call does. The first case then
    // shows that the answer is preferred and "SUCCESS" stays hidden.
    const auto success = [](std::string text) {
        game::GeneralEventArgs args;
        args.Code = static_cast<std::int32_t>(game::RTDBResult::Success);
        args.Result = std::move(text);
        args.ErrorMessage = "Task 3: SUCCESS";
        return args;
    };
    game::GeneralEventArgs failed;
    failed.Code = static_cast<std::int32_t>(game::RTDBResult::FaultedOrCanceled);
    failed.ErrorMessage = "Task 4: TASK FAULTED OR CANCELED";
    // Leaves Code and Result at their defaults, so the message is all there is to show.
    game::GeneralEventArgs notInit;
    notInit.ErrorMessage = "Login: NOT INIT";
    for (const Case& c : {
             Case{"a short answer whole", success(R"({"resultcode":1})"), R"({"resultcode":1})", "SUCCESS"},
             Case{"a failed call's status line", failed, "Task 4: TASK FAULTED OR CANCELED", ""},
             Case{"a request before the gateway is ready", notInit, "Login: NOT INIT", ""},
             Case{"an address masked", success(R"({"ethaddress":")" + address + R"("})"), "0x0011", address},
             Case{"a long answer cut, with its size", success(longText),
                  "... (" + std::to_string(longText.size()) + " bytes)",
                  std::string(game::APITester::kShownBytes, 'x')},
         }) {
        const std::string shown = game::APITester::Shown(c.args);
        EXPECT_THAT(shown, HasSubstr(c.shows)) << c.name;
        // Every string contains the empty string, so an empty "hides" would fail the negated match
        // and has to be skipped.
        if (!c.hides.empty()) {
            EXPECT_THAT(shown, Not(HasSubstr(c.hides))) << c.name;
        }
    }
}

} // namespace
} // namespace atl::test
