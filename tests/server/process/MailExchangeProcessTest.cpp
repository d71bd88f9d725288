// The game and another program at once: the operator's `atoll-server mail`
// reaching a game that is running against the server, and the exchange
// meeting an allowance that was spent behind the game's back.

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
using atl::testing::kFixture;
using atl::testing::kTables;
using atl::testing::kEth;
using atl::testing::Folder;
using atl::testing::GameEnvironment;


/// The lines every first play begins with: the terms, then the tutorial's three pages.
const char* kFirstPlay = R"(wait-for text "Confirm / 確認" timeout 300
tap-text "Confirm / 確認"
wait-for state Gameplay timeout 300
wait-for text "Tap to continue" timeout 300
tap-text "Tap to continue"
wait 0.2
tap-text "Tap to continue"
wait 0.2
tap-text "Tap to start playing"
wait-for answered * timeout 300
)";

Json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return Json::parse(in, nullptr, false);
}

/// The subjects the mailbox lists in a dump.
std::vector<std::string> Titles(const Json& dump) {
    std::vector<std::string> titles;
    for (const auto& entry : dump["mail"]["list"]["entries"]) titles.push_back(entry["title"]);
    return titles;
}

/// Runs an operator command of atoll-server on `dataDir` to its end; its exit status.
int Operator(const fs::path& dataDir, const std::vector<std::string>& command) {
    std::vector<std::string> args = {"--data-dir", dataDir.string(), "--tables", kTables};
    args.insert(args.end(), command.begin(), command.end());
    Child child(kServer, args);
    const int status = child.Wait(60s);
    EXPECT_EQ(status, 0) << child.Output();
    return status;
}

// The operator's message is sent while the game plays against the server
// over HTTP; the mailbox, opened again, asks for the messages and the texts
// and lists it with its own subject and body.
TEST(MailExchangeProcessTest, AnOperatorMailSentWhileTheGameRunsArrivesWithTheNextRefresh) {
    Folder serverData;
    Folder gameData;
    Child server(kServer, {"--listen", "127.0.0.1:0", "--data-dir", serverData.path().string(), "--tables", kTables,
                           "--emulate-providers", "--no-access-log", "--rate-limit", "0"});
    ASSERT_TRUE(server.WaitForOutput(" (data ", 30s)) << server.Output();
    std::smatch match;
    const std::string serverLog = server.Output();
    ASSERT_TRUE(std::regex_search(serverLog, match, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)"))) << serverLog;
    const std::string address = "http://127.0.0.1:" + match[1].str();

    const fs::path dir = gameData.path();
    const fs::path script = dir / "operator-mail.script";
    std::ofstream(script) << kFirstPlay << R"(tap-text "Mail"
wait-for screen UIMail timeout 300
wait-for answered * timeout 300
wait 0.3
dump )" << (dir / "before.json").string()
                          << R"(
key Escape
wait 0.3
wait-for file )" << (dir / "sent.flag").string()
                          << R"( timeout 300
tap-text "Mail"
wait-for screen UIMail timeout 300
wait-for answered * timeout 300
wait-for text "Storm tonight" timeout 300
wait 0.3
dump )" << (dir / "after.json").string()
                          << R"(
tap-text "Storm tonight"
wait-for screen UIMailText timeout 300
wait-for answered * timeout 300
dump )" << (dir / "opened.json").string()
                          << "\nquit\n";
    // Real time (no --fast): the operator's command runs beside the game's frames.
    Child game(kGame,
               {"--headless", "--dt", "0.05", "--backend", address, "--sign-in", "anonymous", "--data-dir",
                (dir / "client").string(), "--script", script.string()},
               GameEnvironment());
    ASSERT_TRUE(game.WaitForOutput("state dump written to " + (dir / "before.json").string(), 300s)) << game.Output();
    const Json before = ReadJson(dir / "before.json");
    EXPECT_EQ(Titles(before), std::vector<std::string>{"Welcome to the island!"});
    const std::string user = before["player"]["user"]["userid"];
    ASSERT_FALSE(user.empty());

    ASSERT_EQ(Operator(serverData.path(), {"mail", "send", "--to", user, "--title", "Storm tonight", "--body",
                                           "Stay inside, we will be back soon.", "--reward", "Seed:20"}),
              0);
    std::ofstream(dir / "sent.flag") << "sent";
    ASSERT_EQ(game.Wait(300s), 0) << game.Output();

    const Json after = ReadJson(dir / "after.json");
    EXPECT_EQ(Titles(after), (std::vector<std::string>{"Welcome to the island!", "Storm tonight"}));
    const Json& entry = after["mail"]["list"]["entries"][1];
    EXPECT_EQ(entry["read"], false);
    EXPECT_EQ(entry["reward"]["type"], "Seed");
    EXPECT_EQ(entry["reward"]["quantity"], 20);
    // The texts came with that opening: the game had never seen them before.
    EXPECT_EQ(before["gateway"]["sent"]["getConstantLocalization"].get<int>() + 1,
              after["gateway"]["sent"]["getConstantLocalization"].get<int>());
    const Json opened = ReadJson(dir / "opened.json");
    EXPECT_EQ(opened["mail"]["message"]["subject"], "Storm tonight");
    EXPECT_EQ(opened["mail"]["message"]["content"], "Stay inside, we will be back soon.");
    EXPECT_EQ(opened["mail"]["message"]["claim"]["quantity"], 20);
}

// The game offers the day's whole allowance; before it asks, the allowance
// is spent elsewhere (the store is changed by another program, as a second
// device would). The server answers "over the limit" (resultcode 2), the game
// says so, takes the server's record and offers what is left.
TEST(MailExchangeProcessTest, AWithdrawalPastTheAllowanceTheServerHoldsIsRefusedAndTheScreenOffersWhatIsLeft) {
    Folder folder;
    const fs::path dir = folder.path();
    const fs::path data = dir / "data";
    {
        const fs::path first = dir / "first.script";
        std::ofstream(first) << kFirstPlay << "quit\n";
        Child game(kGame, {"--headless", "--fast", "--dt", "0.05", "--sign-in", "anonymous", "--data-dir", data.string(),
                           "--script", first.string()},
                   GameEnvironment());
        ASSERT_EQ(game.Wait(300s), 0) << game.Output();
    }
    auto fixture = [&](const Json& change) {
        const fs::path file = dir / "change.json";
        std::ofstream(file) << change.dump();
        Child child(kFixture, {data.string(), file.string()});
        EXPECT_EQ(child.Wait(60s), 0) << child.Output();
    };
    fixture({{"record", {{"amber", 1600}}}, {"user", {{"ethaddress", kEth}}}});

    const fs::path script = dir / "exchange.script";
    std::ofstream(script) << R"(wait-for state Gameplay timeout 300
wait 0.5
wait-for answered * timeout 300
tap-text "Exchange"
wait-for screen UITrade timeout 300
wait-for answered * timeout 300
dump )" << (dir / "offered.json").string()
                          << R"(
wait-for file )" << (dir / "spent.flag").string()
                          << R"( timeout 300
tap 640 166
wait-for screen UITextPopUp timeout 300
wait-for answered * timeout 300
wait 0.3
dump )" << (dir / "over.json").string()
                          << "\nquit\n";
    Child game(kGame,
               {"--headless", "--dt", "0.05", "--sign-in", "anonymous", "--data-dir", data.string(), "--script",
                script.string()},
               GameEnvironment());
    ASSERT_TRUE(game.WaitForOutput("state dump written to " + (dir / "offered.json").string(), 300s)) << game.Output();
    const Json offered = ReadJson(dir / "offered.json");
    EXPECT_EQ(offered["trade"]["amount"], 1000);
    EXPECT_EQ(offered["trade"]["canTrade"], true);
    // Spent elsewhere: 100 of the day's 1000 are left in the store.
    fixture({{"record", {{"withdrawdailybalance", 100}}}});
    std::ofstream(dir / "spent.flag") << "spent";
    ASSERT_EQ(game.Wait(300s), 0) << game.Output();
    // The account came with the sign-in and with every refresh: its address
    // reaches the game's log only masked.
    const std::string log = game.Output();
    EXPECT_EQ(log.find(kEth.substr(6, 32)), std::string::npos);
    EXPECT_NE(log.find("0x5aAe\xE2\x80\xA6" "eAed"), std::string::npos);

    const Json over = ReadJson(dir / "over.json");
    EXPECT_EQ(over["trade"]["answer"]["resultcode"], 2);
    bool told = false;
    for (const auto& screen : over["screens"]["open"])
        if (screen["class"] == "UITextPopUp") told = screen["labels"][0] == "That is more than your exchange limit.";
    EXPECT_TRUE(told) << over["screens"].dump();
    EXPECT_EQ(over["server"]["record"]["amber"], 1600) << "nothing was taken";
    EXPECT_EQ(over["server"]["record"]["withdrawdailybalance"], 100);
    EXPECT_EQ(over["player"]["record"]["withdrawdailybalance"], 100) << "the server's record, asked for again";
    EXPECT_EQ(over["trade"]["amount"], 100) << "the screen offers what is left";
    EXPECT_EQ(over["trade"]["amberText"], "100");
    EXPECT_EQ(over["gateway"]["sent"]["withdrawKRVFromAmberFromServer"], 1);
    EXPECT_EQ(over["gateway"]["sent"]["refreshUserFromServer"].get<int>(),
              offered["gateway"]["sent"].value("refreshUserFromServer", 0) + 1);
}

} // namespace
} // namespace atl::server
