// The API tester (`atoll --api-tester`) against an atoll-server process over
// HTTP: with the emulated sign-in providers it signs in as the test account
// and its two buttons get the server's answers; on a server that takes no
// emulated sign-in it cannot sign in and sends nothing. Either way the
// player's own kept sign-in in the game's data folder is left alone.

#include "Child.hpp"
#include "ProgramFixture.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace atl::server {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using namespace std::chrono_literals;
using atl::testing::Child;
using atl::testing::kServer;
using atl::testing::kGame;
using atl::testing::kTables;
using atl::testing::Folder;


// One kind of server and what the tester must show against it. Each row starts a server with its
// providers option, waits in the tester for signedInText, taps both buttons and then checks the
// dump and the credential files.
struct Case {
    const char* name;
    const char* providers; // the server's option
    // Goes between double quotes in the script, so it must not contain one.
    const char* signedInText;
    // Stands for the whole outcome: signed in, both buttons answered, and the tester's own
    // credentials file written, or none of these.
    bool answered;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing test would print the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class APITesterProcess : public ::testing::TestWithParam<Case> {};

TEST_P(APITesterProcess, TheTesterSignsInOnlyWhereTheServerLetsItAndLeavesThePlayersSignInAlone) {
    const Case c = GetParam();
    // Locals are destroyed in reverse order, so folders declared before the child processes
    // outlive them.
    Folder serverData;
    Folder game;
    // Port 0 lets the system pick a free one, so runs side by side do not collide; the real port
    // is read from the log below.
    Child server(kServer, {"--listen", "127.0.0.1:0", "--data-dir", serverData.path().string(), "--tables",
                           kTables, c.providers, "--no-access-log", "--rate-limit", "0"});
    ASSERT_TRUE(server.WaitForOutput(" (data ", 30s)) << server.Output();
    std::smatch match;
    // Kept in a named string because the match holds iterators into it and is used after the
    // search.
    const std::string serverLog = server.Output();
    ASSERT_TRUE(std::regex_search(serverLog, match, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)")))
        << serverLog;
    const std::string address = "http://127.0.0.1:" + match[1].str();

    const fs::path dir = game.path();
    // The player's own kept sign-in, as a run of the game would leave it.
    const fs::path data = dir / "data";
    fs::create_directories(data);
    const std::string kept = R"({"BackendUser":"the player's own"})";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // tester starts.
    std::ofstream(data / "credentials.json") << kept;

    const fs::path script = dir / "tester.script";
    // Both buttons are tapped in either case, so with a server that refuses the sign-in the script
    // still gives the tester the chance to send something. The closing quit lets the process end
    // by itself with code 0.
    std::ofstream(script) << "wait-for text \"" << c.signedInText << "\" timeout 120\n"
                          << "tap-text \"Login\"\nwait 0.5\nwait-for answered * timeout 120\n"
                          << "tap-text \"Constants\"\nwait 0.5\nwait-for answered * timeout 120\n"
                          << "dump " << (dir / "end.json").string() << "\nquit\n";
    // The tester gets the same data folder that holds the player's sign-in, which is what puts
    // that file at risk. The dummy audio driver lets SDL run without a sound device.
    Child tester(kGame,
                 {"--headless", "--fast", "--dt", "0.05", "--api-tester", "--backend", address, "--data-dir",
                  data.string(), "--script", script.string()},
                 {"SDL_AUDIODRIVER=dummy", "ATOLL_ASSETS_DIR=" + std::string(ATOLL_SOURCE_DIR) + "/assets"});
    ASSERT_EQ(tester.Wait(180s), 0) << tester.Output();

    std::ifstream in(dir / "end.json");
    // With exceptions off, a missing or broken dump gives a discarded value, which is not an
    // object, so the next check fails instead of the parser throwing.
    const Json dump = Json::parse(in, nullptr, false);
    ASSERT_TRUE(dump.is_object());
    const Json& section = dump["apiTester"];
    EXPECT_EQ(section["signedIn"], c.answered);
    if (c.answered) {
        EXPECT_EQ(section["loginCode"], "Success");
        EXPECT_EQ(section["constantsCode"], "Success");
        EXPECT_EQ(section["tablesLoaded"], true);
        // One tap sends one request: signing in to the provider must not send a login of its own.
        EXPECT_EQ(dump["gateway"]["sent"]["loginFromServer"], 1);
    } else {
        // The codes stay null when no answer came, which differs from an answer with an error
        // code.
        EXPECT_EQ(section["loginCode"], nullptr);
        EXPECT_EQ(section["constantsCode"], nullptr);
        EXPECT_TRUE(dump["gateway"]["sent"].empty()) << dump["gateway"].dump();
        EXPECT_NE(section["authText"].get<std::string>().find("Nothing sent"), std::string::npos);
    }
    std::ifstream keptFile(data / "credentials.json");
    const std::string after((std::istreambuf_iterator<char>(keptFile)), std::istreambuf_iterator<char>());
    EXPECT_EQ(after, kept) << "the tester signed the player out of their own account";
    // The tester keeps its sign-in in a separate file, which exists only after a sign-in that
    // worked.
    EXPECT_EQ(fs::exists(data / "api-tester-credentials.json"), c.answered);
}

// The last argument names each test after its row. GoogleTest allows only letters, digits and
// underscores there, so the name field must not hold spaces.
INSTANTIATE_TEST_SUITE_P(
    Servers, APITesterProcess,
    ::testing::Values(
        Case{"EmulatedProviders", "--emulate-providers",
             "Signed in as the test account api-tester. Login sends loginFromServer, Constants sends "
             "getAllConstantFromServer.",
             true},
        Case{"RealProvidersOnly", "--no-emulate-providers",
             "The test account cannot sign in: the game server refused the emulated Google sign-in "
             "(HTTP 404)",
             false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace atl::server
