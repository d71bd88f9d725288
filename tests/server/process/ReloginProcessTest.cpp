// The game against a running atoll-server while the operator works on the
// server's data folder: a login refused for maintenance, retried from the
// sign-in button once maintenance is over, with no second sign-in at the
// sign-in service; maintenance met again during play; and a player record
// changed behind the game's back, read again when the window regains focus.

#include "Child.hpp"
#include "ProgramFixture.hpp"

#include "records/tables/DesignTables.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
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

/// What the loading scene says to a login refused for maintenance (it has no
/// text table yet, so the text is the scene's own).
const std::string kMaintainAtSignIn = "Game server is under maintance. Please login later.";

/// The English text of the shipped text table's row `id`.
std::string ShippedEnglish(std::int32_t id) {
    static const auto tables = game::DesignTables::Load(kTables);
    if (!tables.respond || !tables.respond->data) return {};
    for (const auto& row : tables.respond->data->constantlocalization)
        if (row.id == id) return row.English;
    return {};
}

Json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return Json::parse(in, nullptr, false);
}

/// Runs an operator command of atoll-server on `dataDir` to its end.
void Operator(const fs::path& dataDir, const std::vector<std::string>& command) {
    std::vector<std::string> args = {"--data-dir", dataDir.string(), "--tables", kTables};
    args.insert(args.end(), command.begin(), command.end());
    Child child(kServer, args);
    EXPECT_EQ(child.Wait(60s), 0) << child.Output();
}

/// A running atoll-server on a free port, its access log on (the test reads
/// from it what the game asked of the sign-in service).
class Server {
public:
    explicit Server(const fs::path& data)
        : child_(kServer, {"--listen", "127.0.0.1:0", "--data-dir", data.string(), "--tables", kTables,
                           "--emulate-providers", "--rate-limit", "0"}) {
        if (!child_.WaitForOutput(" (data ", 30s)) return;
        std::smatch match;
        const std::string log = child_.Output();
        if (std::regex_search(log, match, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)")))
            address_ = "http://127.0.0.1:" + match[1].str();
    }
    [[nodiscard]] const std::string& address() const { return address_; }
    /// Lines of the access log for `method path` (with the status and result code).
    std::vector<std::string> Requests(const std::string& path) {
        std::vector<std::string> lines;
        std::istringstream log(child_.Output());
        for (std::string line; std::getline(log, line);)
            if (line.rfind("access: ", 0) == 0 && line.find(" POST " + path + " ") != std::string::npos)
                lines.push_back(line);
        return lines;
    }
    std::string Output() { return child_.Output(); }

private:
    Child child_;
    std::string address_;
};

/// The labels of the open message pop-up, or none.
std::vector<std::string> PopUpLabels(const Json& dump) {
    for (const auto& screen : dump["screens"]["open"])
        if (screen["class"] == "UITextPopUp") return screen["labels"].get<std::vector<std::string>>();
    return {};
}

std::vector<std::string> Labels(const Json& dump) {
    std::vector<std::string> texts;
    for (const auto& label : dump["labels"]) texts.push_back(label["text"]);
    return texts;
}

bool Shows(const Json& dump, const std::string& text) {
    const auto texts = Labels(dump);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

int Sent(const Json& dump, const std::string& function) { return dump["gateway"]["sent"].value(function, 0); }

/// The first play's tutorial, three pages, then every answer in.
const char* kTutorial = R"(wait-for text "Tap to continue" timeout 300
tap-text "Tap to continue"
wait 0.2
tap-text "Tap to continue"
wait 0.2
tap-text "Tap to start playing"
wait-for answered * timeout 300
)";

// The operator puts the server in maintenance before the player signs in.
// The login is answered 999: the loading scene says so and offers its
// sign-in button again. The operator ends maintenance; the player closes the
// message and presses the button, which sends the login again without a new
// sign-in at the sign-in service, and the game reaches the island. Later the
// operator starts maintenance again: the next call of the game (the refresh
// on regaining focus) is answered 999 and the screen manager says so, with
// the player's record left as it was.
TEST(ReloginProcessTest, ALoginRefusedForMaintenanceIsRetriedFromTheSignInButtonOnceTheOperatorEndsIt) {
    Folder serverData;
    Folder gameData;
    Server server(serverData.path());
    ASSERT_FALSE(server.address().empty()) << server.Output();
    Operator(serverData.path(), {"maintenance", "on"});
    // The running server reads the switch at most a second old.
    std::this_thread::sleep_for(1500ms);

    const fs::path dir = gameData.path();
    const std::string inPlayMaintenance = ShippedEnglish(10066);
    ASSERT_FALSE(inPlayMaintenance.empty());
    const fs::path script = dir / "relogin.script";
    std::ofstream(script) << R"(wait-for text "Confirm / 確認" timeout 300
tap-text "Confirm / 確認"
wait-for text "Sign in with Google" timeout 300
tap-text "Sign in with Google"
wait-for state ServerMaintain timeout 300
wait-for text ")" << kMaintainAtSignIn << R"(" timeout 300
wait 0.3
dump )" << (dir / "maintenance.json").string()
                          << R"(
wait-for file )" << (dir / "off.flag").string()
                          << R"( timeout 300
tap-text "OK"
wait 0.3
tap-text "Sign in with Google"
wait-for state Gameplay timeout 300
)" << kTutorial << "dump " << (dir / "island.json").string()
                          << R"(
wait-for file )" << (dir / "on.flag").string()
                          << R"( timeout 300
focus lost
wait 0.5
focus gained
wait-for answered refreshUserFromServer timeout 300
wait-for text ")" << inPlayMaintenance << R"(" timeout 300
wait 0.3
dump )" << (dir / "in-play.json").string()
                          << "\nquit\n";
    // Real time (no --fast): the operator's commands run beside the frames.
    Child game(kGame,
               {"--headless", "--dt", "0.05", "--backend", server.address(), "--emulate-providers", "true",
                "--account", "relogin-player", "--data-dir", (dir / "client").string(), "--script", script.string()},
               GameEnvironment());
    ASSERT_TRUE(game.WaitForOutput("state dump written to " + (dir / "maintenance.json").string(), 300s))
        << game.Output();
    const Json maintenance = ReadJson(dir / "maintenance.json");
    EXPECT_EQ(maintenance["gameState"], "ServerMaintain");
    EXPECT_TRUE(Shows(maintenance, kMaintainAtSignIn));
    bool offered = false;
    for (const auto& button : maintenance["buttons"]) offered = offered || button["text"] == "Sign in with Google";
    EXPECT_TRUE(offered) << "the sign-in button is offered again: " << maintenance["buttons"].dump();
    EXPECT_EQ(Sent(maintenance, "loginFromServer"), 1);
    EXPECT_EQ(server.Requests("/auth/signInWithIdp").size(), 1u);
    const auto refused = server.Requests("/functions/loginFromServer");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find(" 200 resultcode=999 "), std::string::npos) << refused[0];

    Operator(serverData.path(), {"maintenance", "off"});
    std::this_thread::sleep_for(1500ms);
    std::ofstream(dir / "off.flag") << "off";

    ASSERT_TRUE(game.WaitForOutput("state dump written to " + (dir / "island.json").string(), 300s)) << game.Output();
    const Json island = ReadJson(dir / "island.json");
    EXPECT_EQ(island["gameState"], "Gameplay");
    EXPECT_EQ(Sent(island, "loginFromServer"), 2) << "the button sent the login again";
    // One sign-in in all: the retry asked the sign-in service for nothing.
    EXPECT_EQ(server.Requests("/auth/emulator/idToken").size(), 1u) << server.Output();
    EXPECT_EQ(server.Requests("/auth/signInWithIdp").size(), 1u) << server.Output();
    EXPECT_EQ(server.Requests("/auth/signInAnonymously").size(), 0u);
    const auto logins = server.Requests("/functions/loginFromServer");
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_NE(logins[1].find(" 200 resultcode=1 "), std::string::npos) << logins[1];
    EXPECT_FALSE(island["player"]["user"]["userid"].get<std::string>().empty());
    EXPECT_EQ(island["mainScreen"]["amber"], island["player"]["record"]["amber"]);
    EXPECT_FALSE(island["world"].is_null()) << "the island is built";

    Operator(serverData.path(), {"maintenance", "on"});
    std::this_thread::sleep_for(1500ms);
    std::ofstream(dir / "on.flag") << "on";
    ASSERT_EQ(game.Wait(300s), 0) << game.Output();

    const Json inPlay = ReadJson(dir / "in-play.json");
    EXPECT_EQ(inPlay["gameState"], "Gameplay") << "maintenance during play does not leave play";
    EXPECT_EQ(PopUpLabels(inPlay).empty() ? std::string() : PopUpLabels(inPlay).front(), inPlayMaintenance)
        << inPlay["screens"].dump();
    EXPECT_EQ(Sent(inPlay, "refreshUserFromServer"), Sent(island, "refreshUserFromServer") + 1);
    EXPECT_EQ(inPlay["player"]["record"], island["player"]["record"]) << "a 999 answer changes nothing";
    const auto refreshes = server.Requests("/functions/refreshUserFromServer");
    ASSERT_FALSE(refreshes.empty());
    EXPECT_NE(refreshes.back().find(" 200 resultcode=999 "), std::string::npos) << refreshes.back();
}

// The player's record and account are changed in the server's store by
// another program while the game plays; when the window loses and regains
// the focus, the game asks for them again and shows them, and loads nothing
// else again.
TEST(ReloginProcessTest, ARecordChangedBehindTheGamesBackIsReadAgainWhenTheWindowRegainsFocus) {
    Folder serverData;
    Folder gameData;
    Server server(serverData.path());
    ASSERT_FALSE(server.address().empty()) << server.Output();

    const fs::path dir = gameData.path();
    const fs::path script = dir / "focus.script";
    std::ofstream(script) << R"(wait-for text "Confirm / 確認" timeout 300
tap-text "Confirm / 確認"
wait-for state Gameplay timeout 300
)" << kTutorial << "dump " << (dir / "before.json").string()
                          << R"(
wait-for file )" << (dir / "changed.flag").string()
                          << R"( timeout 300
wait 0.5
dump )" << (dir / "unchanged.json").string()
                          << R"(
focus lost
wait 0.5
focus gained
wait-for answered refreshUserFromServer timeout 300
wait 0.3
dump )" << (dir / "after.json").string()
                          << "\nquit\n";
    Child game(kGame,
               {"--headless", "--dt", "0.05", "--backend", server.address(), "--sign-in", "anonymous", "--data-dir",
                (dir / "client").string(), "--script", script.string()},
               GameEnvironment());
    ASSERT_TRUE(game.WaitForOutput("state dump written to " + (dir / "before.json").string(), 300s)) << game.Output();
    const Json before = ReadJson(dir / "before.json");
    ASSERT_EQ(before["gameState"], "Gameplay");
    const std::int64_t amber = before["player"]["record"]["amber"];
    const std::int64_t food = before["player"]["record"]["food"];

    // As a second device, or the operator's tools, would.
    const Json change = {{"record", {{"amber", amber + 4321}, {"food", food + 17}}}, {"user", {{"ethaddress", kEth}}}};
    std::ofstream(dir / "change.json") << change.dump();
    {
        Child fixture(kFixture, {serverData.path().string(), (dir / "change.json").string()});
        ASSERT_EQ(fixture.Wait(60s), 0) << fixture.Output();
    }
    std::ofstream(dir / "changed.flag") << "changed";
    ASSERT_EQ(game.Wait(300s), 0) << game.Output();

    const Json unchanged = ReadJson(dir / "unchanged.json");
    EXPECT_EQ(unchanged["player"]["record"]["amber"], amber) << "the game does not know yet";
    const Json after = ReadJson(dir / "after.json");
    EXPECT_EQ(after["gameState"], "Gameplay");
    EXPECT_EQ(after["player"]["record"]["amber"], amber + 4321);
    EXPECT_EQ(after["player"]["record"]["food"], food + 17);
    EXPECT_EQ(after["mainScreen"]["amber"], amber + 4321) << "the counter shows it";
    EXPECT_EQ(after["mainScreen"]["food"], food + 17);
    EXPECT_EQ(after["player"]["user"]["ethaddress"], kEth) << "the account is read again too";
    EXPECT_EQ(after["player"]["user"]["userid"], before["player"]["user"]["userid"]);
    // Only the refresh went out: nothing of the start was asked for again.
    Json sent = before["gateway"]["sent"];
    sent["refreshUserFromServer"] = Sent(before, "refreshUserFromServer") + 1;
    Json sentAfter = after["gateway"]["sent"];
    // The clock is asked for every ten minutes of play, whatever happens.
    sent.erase("getServerTimeFromServer");
    sentAfter.erase("getServerTimeFromServer");
    EXPECT_EQ(sentAfter, sent);
    EXPECT_EQ(after["player"]["map"]["tiles"], before["player"]["map"]["tiles"]);
    // The account's address reaches the game's log only masked.
    EXPECT_EQ(game.Output().find(kEth.substr(6, 32)), std::string::npos);
}

} // namespace
} // namespace atl::server
