// atoll-server and atoll as whole programs: purchases racing over HTTP, a
// kill in the middle of a load, and the game's start-up on its embedded
// server.

#include "Child.hpp"
#include "ProgramFixture.hpp"

#include "records/tables/GlobalDefine.hpp"
#include "server/auth/AuthService.hpp"
#include "server/core/Router.hpp"
#include "server/game/OpenGameService.hpp"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <atomic>
#include <barrier>
#include <filesystem>
#include <future>
#include <random>
#include <fstream>
#include <regex>

namespace atl::server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace fs = std::filesystem;
using tcp = asio::ip::tcp;
using Json = nlohmann::json;
using namespace std::chrono_literals;
using atl::testing::Child;
using atl::testing::kServer;
using atl::testing::kGame;
using atl::testing::kTables;
using TempDir = atl::testing::Folder;

/// Item 1 of the merchandise table: 10 seeds for 20 amber.
constexpr int kItemPrice = 20;

/// One keep-alive connection; a failed exchange reports status 0.
class Connection {
public:
    // A failed connect does not throw. It is kept in failed_, so that the first exchange on this
    // object reports status 0 and the caller's status check fails there.
    explicit Connection(std::uint16_t port) : socket_(io_) {
        beast::error_code ec;
        socket_.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), ec);
        if (ec) failed_ = true;
    }
    // Sends one request and blocks for its answer, so a connection carries one exchange at a time;
    // callers that race need one each. After a transport error failed_ stays set, and every later
    // call returns status 0 without touching the socket. An empty token leaves the Authorization
    // header out.
    std::pair<int, Json> Post(const std::string& target, const Json& body, const std::string& token = {}) {
        if (failed_) return {0, {}};
        http::request<http::string_body> request(http::verb::post, target, 11);
        request.set(http::field::host, "127.0.0.1");
        request.set(http::field::content_type, "application/json");
        if (!token.empty()) request.set(http::field::authorization, "Bearer " + token);
        request.body() = body.dump();
        // Sets Content-Length from the body, so it has to come after the body is assigned.
        request.prepare_payload();
        beast::error_code ec;
        http::write(socket_, request, ec);
        http::response<http::string_body> response;
        if (!ec) http::read(socket_, buffer_, response, ec);
        if (ec) {
            failed_ = true;
            return {0, {}};
        }
        // With exceptions turned off, a body that is not JSON gives a discarded value instead of a
        // throw, and the caller still gets the HTTP status.
        return {response.result_int(), Json::parse(response.body(), nullptr, false)};
    }

    /// Status and body of a GET.
    std::pair<int, std::string> Get(const std::string& target) {
        if (failed_) return {0, {}};
        http::request<http::empty_body> request(http::verb::get, target, 11);
        request.set(http::field::host, "127.0.0.1");
        beast::error_code ec;
        http::write(socket_, request, ec);
        http::response<http::string_body> response;
        if (!ec) http::read(socket_, buffer_, response, ec);
        if (ec) {
            failed_ = true;
            return {0, {}};
        }
        return {response.result_int(), response.body()};
    }

private:
    // Must stay declared before socket_: the socket is built on this context and has to be
    // destroyed before it.
    asio::io_context io_;
    tcp::socket socket_;
    // Kept across exchanges because a read may take in bytes beyond the end of one response; the
    // next read on the same connection needs them.
    beast::flat_buffer buffer_;
    bool failed_ = false;
};

// The two halves of a signed-in account: uid travels in the request body as authaccount, token in
// the Authorization header.
struct Player {
    std::string uid;
    std::string token;
};

// Makes a new anonymous account and then logs it in to the game with the token just issued. The
// order matters, since the login needs both localId and idToken from the first answer. A
// resultcode of 1 is the success the tests look for.
Player SignIn(Connection& connection) {
    auto [status, session] = connection.Post("/auth/signInAnonymously", Json::object());
    EXPECT_EQ(status, 200);
    Player player{session["localId"], session["idToken"]};
    auto [loginStatus, login] =
        connection.Post("/functions/loginFromServer",
                        {{"data", {{"authaccount", player.uid}, {"language", "10"}, {"deeplinksource", "0"},
                                   {"recommendationsource", "0"}}}},
                        player.token);
    EXPECT_EQ(loginStatus, 200) << login.dump();
    EXPECT_EQ(login["result"]["resultcode"], 1) << login.dump();
    return player;
}

// Fetches the player's record afresh from the server, so a test compares what the server now holds
// and not an earlier answer. When the answer is empty or lacks one of the keys, the lookups yield
// null, which is why the test that restarts after a kill checks is_object() first.
Json PlayerInfo(Connection& connection, const Player& player) {
    auto [status, answer] =
        connection.Post("/functions/refreshUserFromServer", {{"data", {{"authaccount", player.uid}}}}, player.token);
    EXPECT_EQ(status, 200);
    return answer["result"]["data"]["playerinfo"];
}

// The item id goes as a string, and it must remain the item whose price is kItemPrice, because the
// amber sums below are worked out from that constant.
Json BuyItem(const Player& player) { return {{"data", {{"authaccount", player.uid}, {"itemid", "1"}}}}; }

/// What the tests give atoll-server unless they say otherwise.
const std::vector<std::string> kTestOptions = {"--emulate-providers", "--no-access-log", "--rate-limit", "0"};

// Port 0 lets the system choose a free port, so servers of tests running side by side do not
// collide. The real port is then known only from the server's output, where Server reads it.
std::vector<std::string> ServerArgs(const fs::path& dataDir, const std::vector<std::string>& options) {
    std::vector<std::string> args = {"--listen", "127.0.0.1:0", "--data-dir", dataDir.string(), "--tables", kTables};
    args.insert(args.end(), options.begin(), options.end());
    return args;
}

/// atoll-server on a free port of the loopback.
class Server {
public:
    explicit Server(const fs::path& dataDir, const std::vector<std::string>& options = kTestOptions)
        : child_(kServer, ServerArgs(dataDir, options)) {
        if (!child_.WaitForOutput(" (data ", 20s)) return;
        std::smatch match;
        const std::string output = child_.Output();
        if (std::regex_search(output, match, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)"))) {
            port_ = static_cast<std::uint16_t>(std::stoi(match[1]));
        }
    }
    [[nodiscard]] std::uint16_t port() const { return port_; }
    Child& child() { return child_; }

private:
    Child child_;
    std::uint16_t port_ = 0;
};

std::string IntegrityCheck(const fs::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite may hand out a handle even when the open fails, and that handle still has to be
        // closed.
        sqlite3_close(db);
        return "cannot open";
    }
    std::string result;
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) += values[0] ? values[0] : "";
            // A value other than 0 would make sqlite3_exec abort before the remaining rows.
            return 0;
        },
        &result, nullptr);
    sqlite3_close(db);
    return result;
}

TEST(ServerProcessTest, RacingPurchasesOverHttpSpendExactlyTheAmberThereIs) {
    TempDir dir;
    Server server(dir.path());
    ASSERT_NE(server.port(), 0) << server.child().Output();
    Connection setup(server.port());
    const Player player = SignIn(setup);
    const int amber = PlayerInfo(setup, player)["amber"];
    constexpr int kBuyers = 50;
    // 50 buyers at 20 amber ask for 1000. With that much amber or more, every purchase could be
    // paid for and the race would have no refusals to show.
    ASSERT_GT(kBuyers * kItemPrice, amber) << "the purchases must exceed the amber";

    std::vector<std::unique_ptr<Connection>> connections;
    // Connected before the race begins, so the threads meet at the barrier with open sockets and
    // contend over the purchases, not over connecting.
    for (int i = 0; i < kBuyers; ++i) connections.push_back(std::make_unique<Connection>(server.port()));
    std::barrier start(kBuyers);
    std::vector<std::future<int>> results;
    for (int i = 0; i < kBuyers; ++i) {
        results.push_back(std::async(std::launch::async, [&, i] {
            start.arrive_and_wait();
            auto [status, answer] = connections[i]->Post("/functions/buyItem", BuyItem(player), player.token);
            return status == 200 ? answer["result"]["resultcode"].get<int>() : -status;
        }));
    }
    int bought = 0, refused = 0;
    for (auto& result : results) {
        const int code = result.get();
        bought += code == 1;
        refused += code == 0;
    }
    // Integer division gives the purchases the amber can pay for. With 110 amber, 5 of the 50
    // succeed, 45 are refused and 10 amber remain. More successes would mean that two purchases
    // spent the same amber; fewer, that one was turned away while there was still enough.
    EXPECT_EQ(bought, amber / kItemPrice);
    EXPECT_EQ(refused, kBuyers - bought);
    const Json after = PlayerInfo(setup, player);
    EXPECT_EQ(after["amber"], amber - bought * kItemPrice);
    EXPECT_GE(after["amber"].get<int>(), 0);
}

// Runs the same race without sockets: the threads call the router directly, so the purchases are
// not spaced out by the network, and a lost update here lies in the game code rather than in the
// HTTP layer.
TEST(ServerProcessTest, RacingPurchasesInProcessSpendExactlyTheAmberThereIs) {
    TempDir dir;
    GameServiceSettings settings;
    settings.dataDir = dir.path();
    settings.tablesDir = kTables;
    std::string error;
    auto game = OpenGameService(settings, &error);
    ASSERT_TRUE(game) << error;
    AuthSettings authSettings;
    authSettings.dataDir = dir.path();
    auto auth = AuthService::Open(authSettings, &error);
    ASSERT_TRUE(auth) << error;
    // The router is given the two services by dereference, so game and auth are declared before it
    // and outlive it.
    Router router(*game, *auth, nullptr);
    // Called from all the buyer threads at once. Its strings are local to each call and stay alive
    // until Handle returns; the threads share only the router and what lies behind it.
    auto post = [&](const std::string& target, const Json& body, const std::string& token) {
        const std::string text = body.dump();
        const std::string authorization = "Bearer " + token;
        auto response = router.Handle({.method = "POST", .target = target, .authorization = authorization, .body = text});
        return std::pair{response.status, Json::parse(response.body)};
    };
    const Json session = Json::parse(auth->Handle("signInAnonymously", "{}").body);
    const Player player{session["localId"], session["idToken"]};
    post("/functions/loginFromServer",
         {{"data", {{"authaccount", player.uid}, {"language", "10"}, {"deeplinksource", "0"}, {"recommendationsource", "0"}}}},
         player.token);
    auto amberNow = [&] {
        return post("/functions/refreshUserFromServer", {{"data", {{"authaccount", player.uid}}}}, player.token)
            .second["result"]["data"]["playerinfo"]["amber"]
            .get<int>();
    };
    const int amber = amberNow();
    constexpr int kBuyers = 50;
    std::barrier start(kBuyers);
    std::atomic<int> bought{0};
    std::vector<std::thread> buyers;
    for (int i = 0; i < kBuyers; ++i) {
        buyers.emplace_back([&] {
            start.arrive_and_wait();
            auto [status, answer] = post("/functions/buyItem", BuyItem(player), player.token);
            if (status == 200 && answer["result"]["resultcode"] == 1) ++bought;
        });
    }
    // All threads must be joined before the sums below, or purchases still running would be
    // missing from bought or from the amber.
    for (auto& buyer : buyers) buyer.join();
    EXPECT_EQ(bought.load(), amber / kItemPrice);
    EXPECT_EQ(amberNow(), amber - bought.load() * kItemPrice);
}

// Each player has one thread that sends a call, waits for the answer and notes it in the player's
// Record. The server is killed under this load, both database files are checked, and a second
// server on the same directory must show what the Records say was answered.
TEST(ServerProcessTest, AKillDuringALoadLosesNoAnsweredCall) {
    TempDir dir;
    constexpr int kPlayers = 8;
    // Written by one load thread and read by the test thread after the join. What is being
    // attempted is noted before a request goes out, and what was achieved only after its answer,
    // so the difference between the two is the one call the kill may have cut off. The atomics
    // make it immovable, hence the unique_ptr in the vector.
    struct Record {
        Player player;
        int startAmber = 0;
        std::atomic<int> bought{0};
        std::atomic<bool> buyInFlight{false};
        // -1 means that no language change has been answered yet, and then there is no language to
        // hold the store to.
        std::atomic<int> lastLanguage{-1};
        std::atomic<int> pendingLanguage{-1};
    };
    std::vector<std::unique_ptr<Record>> records;
    {
        Server server(dir.path());
        ASSERT_NE(server.port(), 0) << server.child().Output();
        Connection setup(server.port());
        for (int i = 0; i < kPlayers; ++i) {
            records.push_back(std::make_unique<Record>());
            records.back()->player = SignIn(setup);
            records.back()->startAmber = PlayerInfo(setup, records.back()->player)["amber"];
        }
        std::atomic<bool> stop{false};
        std::atomic<int> answered{0};
        std::vector<std::thread> load;
        for (auto& record : records) {
            // The raw pointer is captured by value because the loop variable changes with each
            // turn, while the Record itself stays put in records, which outlives the threads.
            load.emplace_back([&, r = record.get()] {
                Connection connection(server.port());
                const auto& languages = game::GlobalDefine::Languages;
                for (std::size_t i = 0; !stop; ++i) {
                    // Purchases while the amber lasts, then language changes:
                    // both leave a mark the restarted store must show.
                    if (r->bought * kItemPrice + kItemPrice <= r->startAmber) {
                        // Raised before the request leaves. When the kill breaks the exchange, the
                        // return below leaves it raised, and that tells the check after the
                        // restart that one more purchase may have been stored.
                        r->buyInFlight = true;
                        auto [status, answer] = connection.Post("/functions/buyItem", BuyItem(r->player), r->player.token);
                        if (status != 200) return;
                        if (answer["result"]["resultcode"] == 1) ++r->bought;
                        r->buyInFlight = false;
                    } else {
                        const int language = static_cast<int>(languages[i % languages.size()]);
                        r->pendingLanguage = language;
                        auto [status, answer] = connection.Post(
                            "/functions/updateLanguage",
                            {{"data", {{"authaccount", r->player.uid}, {"language", std::to_string(language)}}}},
                            r->player.token);
                        if (status != 200) return;
                        if (answer["result"]["resultcode"] == 1) r->lastLanguage = language;
                    }
                    ++answered;
                }
            });
        }
        // Kill it once the load is well under way.
        while (answered < 300) std::this_thread::sleep_for(1ms);
        // SIGKILL cannot be caught, so the server gets no chance to finish or flush anything; what
        // survives is what it had already written.
        server.child().Signal(SIGKILL);
        // Wait reports death by a signal as 128 plus its number, here 128 + 9 = 137.
        EXPECT_EQ(server.child().Wait(10s), 128 + SIGKILL);
        stop = true;
        // The threads refer to stop, answered and server, which end with this block, and their
        // Records must be at rest before they are compared.
        for (auto& thread : load) thread.join();
    }
    EXPECT_EQ(IntegrityCheck(dir.path() / "game.sqlite3"), "ok");
    EXPECT_EQ(IntegrityCheck(dir.path() / "auth.sqlite3"), "ok");

    Server restarted(dir.path());
    ASSERT_NE(restarted.port(), 0) << restarted.child().Output();
    Connection check(restarted.port());
    for (const auto& record : records) {
        const Json info = PlayerInfo(check, record->player);
        ASSERT_TRUE(info.is_object()) << "the token and the player survive the kill";
        const int spent = record->startAmber - info["amber"].get<int>();
        // Every answered purchase is kept; one sent but unanswered may be too.
        const int answeredSpend = record->bought * kItemPrice;
        // With 3 answered purchases the player must have spent 60, or 80 if a fourth was in
        // flight. The doubt is never more than one purchase, because each player has a single
        // thread that waits for every answer.
        EXPECT_TRUE(spent == answeredSpend || (record->buyInFlight && spent == answeredSpend + kItemPrice))
            << "spent " << spent << ", answered " << answeredSpend;
        if (record->lastLanguage >= 0) {
            const int language = info["langguage"];
            EXPECT_TRUE(language == record->lastLanguage || language == record->pendingLanguage)
                << language << " vs " << record->lastLanguage;
        }
    }
    restarted.child().Signal(SIGTERM);
    EXPECT_EQ(restarted.child().Wait(10s), 0);
    EXPECT_NE(restarted.child().Output().find("atoll-server: stopped"), std::string::npos);
}

TEST(ServerProcessTest, ASigtermWhileAnotherProcessHoldsTheWriteLockStopsInTimeAndAnswersEveryCall) {
    using Clock = std::chrono::steady_clock;
    TempDir dir;
    Server server(dir.path());
    ASSERT_NE(server.port(), 0) << server.child().Output();
    Connection setup(server.port());
    const Player player = SignIn(setup);
    const Json before = PlayerInfo(setup, player);
    EXPECT_EQ(setup.Get("/healthz"), (std::pair<int, std::string>{200, "ok"}));

    // This test process takes the game store's write lock, as an operator's
    // tool could, and keeps it.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "game.sqlite3").c_str(), &holder), SQLITE_OK);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would put it off until the first
    // write, and the server could go on committing.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Past the second in which the sign-in's commits still vouch for the store.
    std::this_thread::sleep_for(1200ms);
    const auto [idleStatus, idleBody] = setup.Get("/healthz");
    EXPECT_EQ(idleStatus, 503) << idleBody;
    EXPECT_NE(idleBody.find("write lock"), std::string::npos) << idleBody;

    constexpr int kCalls = 5;
    std::vector<std::unique_ptr<Connection>> connections;
    // One connection for each call, as each will block until it is answered; setup stays free to
    // ask for the health check meanwhile.
    for (int i = 0; i < kCalls; ++i) connections.push_back(std::make_unique<Connection>(server.port()));
    std::vector<std::future<std::pair<int, Json>>> calls;
    // Picks a language other than the player's present one. If the target were the current
    // language, a write that slipped through would leave the record unchanged and the last check
    // could not see it.
    const int language = static_cast<int>(game::GlobalDefine::Languages[1]) == before["langguage"].get<int>()
                             ? static_cast<int>(game::GlobalDefine::Languages[2])
                             : static_cast<int>(game::GlobalDefine::Languages[1]);
    for (int i = 0; i < kCalls; ++i) {
        calls.push_back(std::async(std::launch::async, [&, i] {
            return connections[i]->Post(
                "/functions/updateLanguage",
                {{"data", {{"authaccount", player.uid}, {"language", std::to_string(language)}}}}, player.token);
        }));
    }
    // The writes wait; once one has waited over a second the health check says so.
    std::this_thread::sleep_for(1500ms);
    const auto [stuckStatus, stuckBody] = setup.Get("/healthz");
    EXPECT_EQ(stuckStatus, 503) << stuckBody;
    EXPECT_NE(stuckBody.find("waited"), std::string::npos) << stuckBody;

    const auto signalled = Clock::now();
    server.child().Signal(SIGTERM);
    // The wait is far longer than the allowed 11 seconds, so a slow stop shows up as a measured
    // time in the check below.
    const int exit = server.child().Wait(30s);
    const auto took = Clock::now() - signalled;
    EXPECT_EQ(exit, 0) << server.child().Output();
    EXPECT_LT(took, 11s) << "the stop is bounded by its grace of ten seconds";
    for (auto& call : calls) {
        const auto [status, answer] = call.get();
        EXPECT_EQ(status, 503) << "every call in flight is answered: " << answer.dump();
        // An answer without an error object yields an empty code, so the comparison fails with the
        // answer printed instead of throwing.
        const std::string code = answer.is_object() && answer.contains("error") ? answer["error"].value("status", "") : "";
        EXPECT_EQ(code, "UNAVAILABLE") << answer.dump();
    }
    // The lock is held until every call has been answered, so none of them could have got through
    // by the lock coming free. It is released before the restart, as the new server opens the same
    // store.
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);

    Server restarted(dir.path());
    ASSERT_NE(restarted.port(), 0) << restarted.child().Output();
    Connection check(restarted.port());
    EXPECT_EQ(PlayerInfo(check, player)["langguage"], before["langguage"]) << "nothing was written";
}

/// `atoll --headless` on its embedded server until it is in play. The wait is
/// counted in game time, which runs far ahead of the server's real time when
/// frames are fast and the machine is busy: hence the long bound.
std::string RunGame(const fs::path& dataDir, const std::string& signIn) {
    // The script lives in the data directory of the run. The inner block closes the stream before
    // the game starts, so the whole script is on disk when it is read.
    const fs::path script = dataDir / "until-play.script";
    {
        std::ofstream out(script);
        out << "wait-for state Gameplay timeout 300\nwait 1\nquit\n";
    }
    Child game(kGame,
               {"--headless", "--fast", "--dt", "0.05", "--script", script.string(), "--sign-in", signIn,
                "--account", "tester", "--data-dir", dataDir.string()},
               {"SDL_AUDIODRIVER=dummy", "ATOLL_ASSETS_DIR=" + std::string(ATOLL_SOURCE_DIR) + "/assets"});
    const int status = game.Wait(60s);
    const std::string output = game.Output();
    EXPECT_EQ(status, 0) << output;
    return output;
}

// Takes the first userid in the output, or an empty string when there is none. The caller must
// rule out the empty result, since two runs without an id would compare as equal.
std::string UserIdOf(const std::string& log) {
    std::smatch match;
    return std::regex_search(log, match, std::regex("\"userid\":\"([A-Za-z0-9]+)\"")) ? match[1].str() : "";
}

// Each way of signing in gets a fresh directory and two runs on it. The first has to create the
// account and bring the island's data; the second must reach play with the same user id, which it
// can only take from what the first run left in that directory.
TEST(ServerProcessTest, TheGameStartsOnItsEmbeddedServerAndKeepsTheIslandAcrossRuns) {
    for (const std::string signIn : {"anonymous", "google"}) {
        TempDir dir;
        const std::string first = RunGame(dir.path(), signIn);
        EXPECT_NE(first.find("embedded game server on"), std::string::npos) << signIn;
        EXPECT_EQ(first.find("no game server is configured"), std::string::npos) << signIn;
        EXPECT_NE(first.find("SetGameState: Gameplay"), std::string::npos) << signIn << "\n" << first;
        // The player's tiles, animal and the design tables arrived.
        EXPECT_NE(first.find("\"playertile\":[{"), std::string::npos) << signIn;
        EXPECT_NE(first.find("\"playeranimal\":[{"), std::string::npos) << signIn;
        EXPECT_NE(first.find("\"constanttile\":[{"), std::string::npos) << signIn;
        const std::string user = UserIdOf(first);
        ASSERT_FALSE(user.empty()) << signIn;

        const std::string second = RunGame(dir.path(), signIn);
        EXPECT_NE(second.find("SetGameState: Gameplay"), std::string::npos) << signIn;
        EXPECT_EQ(UserIdOf(second), user) << signIn << ": the same account on the second run";
    }
}

/// Runs an operator command of atoll-server on `dataDir` to its end.
int Operator(const fs::path& dataDir, const std::vector<std::string>& command) {
    std::vector<std::string> args = {"--data-dir", dataDir.string(), "--tables", kTables};
    args.insert(args.end(), command.begin(), command.end());
    Child child(kServer, args);
    const int status = child.Wait(20s);
    EXPECT_EQ(status, 0) << child.Output();
    return status;
}

/// The resultcode of a login of a new anonymous player.
int LoginCode(std::uint16_t port) {
    // Every call signs up a new account on its own connection. An HTTP error is returned negated,
    // such as 503 as -503, which cannot be mistaken for the 1 or 999 the tests expect.
    Connection connection(port);
    auto [status, session] = connection.Post("/auth/signInAnonymously", Json::object());
    if (status != 200) return -status;
    auto [loginStatus, login] = connection.Post(
        "/functions/loginFromServer",
        {{"data", {{"authaccount", session["localId"]}, {"language", "10"}, {"deeplinksource", "0"},
                   {"recommendationsource", "0"}}}},
        session["idToken"]);
    return loginStatus == 200 ? login["result"]["resultcode"].get<int>() : -loginStatus;
}

void WriteFile(const fs::path& file, const std::string& text, fs::perms perms = fs::perms::owner_read |
                                                                               fs::perms::owner_write) {
    // The temporary stream is closed at the end of this statement, so the text is written before
    // the permissions change. Setting them explicitly replaces whatever the process's umask gave
    // the file.
    std::ofstream(file) << text;
    fs::permissions(file, perms);
}

TEST(ServerProcessTest, TheSettingsFileHoldsWhereverTheCommandLineIsSilent) {
    TempDir dir;
    const fs::path config = dir.path() / "server.toml";
    WriteFile(config, "maintenance = true\nemulate_providers = true\n[http]\naccess_log = true\n");
    const fs::path data = dir.path() / "data";
    struct Case {
        const char* name;
        std::vector<std::string> options;
        bool maintenance, emulated, accessLog;
    };
    // The file sets all three settings to true, so the three false values in the third case can
    // only come from the command line. The first case names no file and so gives the built-in
    // defaults.
    const Case cases[] = {
        {"nothing given: the defaults", {}, false, false, true},
        {"the file alone", {"--config", config.string()}, true, true, true},
        {"the command line over the file",
         {"--config", config.string(), "--no-maintenance", "--no-emulate-providers", "--no-access-log"},
         false, false, false},
        {"the command line alone", {"--maintenance", "--emulate-providers"}, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Server server(data, c.options);
        ASSERT_NE(server.port(), 0) << server.child().Output();
        // 999 is the resultcode of a login turned away for maintenance, 1 that of a normal one.
        // This login also produces the access-log line looked for below.
        EXPECT_EQ(LoginCode(server.port()), c.maintenance ? 999 : 1);
        Connection connection(server.port());
        const auto [emulatorStatus, emulator] =
            connection.Post("/auth/emulator/idToken", {{"providerId", "google.com"}, {"subject", "ann"}});
        EXPECT_EQ(emulatorStatus, c.emulated ? 200 : 404);
        server.child().Signal(SIGTERM);
        EXPECT_EQ(server.child().Wait(10s), 0);
        const std::string output = server.child().Output();
        // Compares two truths, so the line must be present when the log is on and absent when it
        // is off. The output is read after the server has exited and is therefore complete.
        EXPECT_EQ(output.find("access: 127.0.0.1 POST /functions/loginFromServer") != std::string::npos, c.accessLog)
            << output;
    }
}

TEST(ServerProcessTest, TheMaintenanceOptionWinsOverTheStoredSwitchAndTheSwitchStillWorks) {
    TempDir dir;
    ASSERT_EQ(Operator(dir.path(), {"maintenance", "off"}), 0);
    {
        Server server(dir.path(), {"--maintenance"});
        ASSERT_NE(server.port(), 0) << server.child().Output();
        EXPECT_EQ(LoginCode(server.port()), 999) << "the option wins over the stored off";
        // The operator's switch still reaches the running server.
        ASSERT_EQ(Operator(dir.path(), {"maintenance", "off"}), 0);
        int code = 0;
        // The switch is thrown by another process, so the running server may take a moment to
        // notice. The loop asks up to 100 times, 50 ms apart, and ends at the first successful
        // login.
        for (int tries = 0; tries < 100 && (code = LoginCode(server.port())) != 1; ++tries) std::this_thread::sleep_for(50ms);
        EXPECT_EQ(code, 1);
    }
    ASSERT_EQ(Operator(dir.path(), {"maintenance", "on"}), 0);
    {
        Server server(dir.path(), {"--no-maintenance"});
        ASSERT_NE(server.port(), 0) << server.child().Output();
        EXPECT_EQ(LoginCode(server.port()), 1) << "the option wins over the stored on";
    }
    {
        // Without the option, the switch as the last run left it.
        Server server(dir.path(), {});
        ASSERT_NE(server.port(), 0) << server.child().Output();
        // The stored switch was set to on before the previous server ran with --no-maintenance. A
        // normal login here shows that the option was written to the store and not merely applied
        // to that one run.
        EXPECT_EQ(LoginCode(server.port()), 1);
    }
}

TEST(ServerProcessTest, ASigningKeyFileOthersCanReadIsRefusedHoweverItIsGiven) {
    TempDir dir;
    const fs::path key = dir.path() / "signing.secret";
    const fs::path config = dir.path() / "server.toml";
    // Mode 0604: the owner's usual rights plus reading for others, the one bit this test is about.
    WriteFile(key, std::string(40, 'k') + "\n", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    WriteFile(config, "[auth]\nsigning_key_file = \"" + key.string() + "\"\n");
    const std::vector<std::string> ways[] = {{"--signing-key-file", key.string()}, {"--config", config.string()}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way[0]);
        // Uses Child directly because the program is expected to exit with 1 and not to listen.
        // The message must name the key file and the remedy, whichever way the path was given.
        Child refused(kServer, ServerArgs(dir.path() / "data", way));
        EXPECT_EQ(refused.Wait(20s), 1);
        const std::string output = refused.Output();
        EXPECT_NE(output.find(key.string()), std::string::npos) << output;
        EXPECT_NE(output.find("chmod 600"), std::string::npos) << output;
        EXPECT_EQ(output.find("listening"), std::string::npos) << output;
    }
    // Only the mode changes, from 0604 to 0600. The same file, given in the same two ways, must
    // now be accepted, which shows that the permissions alone caused the refusal.
    fs::permissions(key, fs::perms::owner_read | fs::perms::owner_write);
    for (const auto& way : ways) {
        SCOPED_TRACE(way[0]);
        Server server(dir.path() / "data", way);
        ASSERT_NE(server.port(), 0) << server.child().Output();
        EXPECT_EQ(LoginCode(server.port()), 1);
    }
}

TEST(ServerProcessTest, OneAddressCannotMakeAccountsWithoutEnd) {
    TempDir dir;
    constexpr int kTries = 60;
    struct Case {
        std::vector<std::string> options;
        int made;
    };
    // Without an option the limit is 30 accounts, an explicit 5 replaces it, and 0 turns the limit
    // off, so all 60 tries succeed.
    const Case cases[] = {{{}, 30}, {{"--signups-per-hour", "5"}, 5}, {{"--signups-per-hour", "0"}, kTries}};
    for (const auto& c : cases) {
        // The expected count is part of the directory name (data30, data5, data60), so each case
        // starts with an empty store and no accounts from the one before.
        Server server(dir.path() / ("data" + std::to_string(c.made)), c.options);
        ASSERT_NE(server.port(), 0) << server.child().Output();
        Connection connection(server.port());
        int made = 0, limited = 0;
        for (int i = 0; i < kTries; ++i) {
            auto [status, answer] = connection.Post("/auth/signInAnonymously", Json::object());
            if (status == 200) ++made;
            if (status == 429) {
                ++limited;
                EXPECT_EQ(answer["error"]["status"], "RESOURCE_EXHAUSTED");
            }
        }
        EXPECT_EQ(made, c.made);
        // Together with the check above, this accounts for all 60 tries: with a limit of 5 there
        // must be 5 made and 55 refused, and an answer with any other status would leave one of
        // the sums short.
        EXPECT_EQ(limited, kTries - c.made);
    }
}

} // namespace
} // namespace atl::server
