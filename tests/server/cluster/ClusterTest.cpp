// Three atoll-server processes behind HAProxy on one PostgreSQL database:
// racing calls of one player spread over the servers, and a load of many
// players while one server is killed and started again.

#include "ClusterRig.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <map>
#include <mutex>
#include <regex>
#include <set>

namespace atl::server::testing {
namespace {

using namespace std::chrono_literals;

/// Item 1 of the merchandise table: 10 seeds for 20 amber.
constexpr int kItemPrice = 20;
constexpr int kItemSeeds = 10;

struct Player {
    std::string uid;
    std::string token;
};

/// An anonymous player with its account made; empty when a step failed.
Player SignIn(HttpConnection& connection) {
    auto [status, session] = connection.Post("/auth/signInAnonymously", Json::object());
    if (status != 200 || !session.contains("localId")) return {};
    Player player{session["localId"], session["idToken"]};
    auto [loginStatus, login] =
        connection.Post("/functions/loginFromServer",
                        {{"data", {{"authaccount", player.uid}, {"language", "10"}, {"deeplinksource", "0"},
                                   {"recommendationsource", "0"}}}},
                        player.token);
    if (loginStatus != 200 || login["result"]["resultcode"] != 1) return {};
    return player;
}

Json Call(HttpConnection& connection, const Player& player, const std::string& function, Json data = Json::object()) {
    data["authaccount"] = player.uid;
    auto [status, answer] = connection.Post("/functions/" + function, {{"data", data}}, player.token);
    return status == 200 ? answer["result"] : Json();
}

/// The calls of `function` a server has received, from its /metrics.
int CallsServed(std::uint16_t port, const std::string& function) {
    HttpConnection connection(port);
    auto [status, text] = connection.Get("/metrics");
    std::smatch match;
    const std::regex line("atoll_calls_total\\{function=\"" + function + "\"\\} ([0-9]+)");
    return status == 200 && std::regex_search(text, match, line) ? std::stoi(match[1]) : 0;
}

class ClusterTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        bool noWay = false;
        if (!rig_.Start({.servers = 3, .name = "cluster"}, &why, &noWay)) {
            if (noWay) GTEST_SKIP() << why;
            FAIL() << why;
        }
    }

    std::vector<std::vector<std::string>> Query(const std::string& sql) {
        std::string error;
        auto rows = rig_.Query(sql, &error);
        EXPECT_TRUE(error.empty()) << error << "\n" << sql;
        return rows;
    }
    /// A whole number of the player's stored info.
    int Stored(const Player& player, const std::string& field) {
        auto rows = Query("SELECT (info::jsonb->>'" + field + "')::int FROM players WHERE uid = '" + player.uid + "'");
        return rows.size() == 1 ? std::stoi(rows[0][0]) : -1;
    }
    void SetStored(const Player& player, const std::string& field, int value) {
        Query("UPDATE players SET info = jsonb_set(info::jsonb, '{" + field + "}', '" + std::to_string(value) +
              "')::text WHERE uid = '" + player.uid + "'");
    }

    /// `calls` copies of one call of `player`, each on its own connection to
    /// the front, let go at once; the resultcode of each (-1: no answer).
    std::vector<int> Race(const Player& player, int calls, const std::string& function, const Json& data) {
        // Connected (and through HAProxy to a server) beforehand, so that
        // the calls leave together instead of one connection set-up apart.
        std::vector<std::unique_ptr<HttpConnection>> connections;
        for (int i = 0; i < calls; ++i) {
            connections.push_back(std::make_unique<HttpConnection>(rig_.front()));
            EXPECT_EQ(connections.back()->Get("/healthz").first, 200);
        }
        std::barrier start(calls);
        std::vector<int> codes(calls, -1);
        std::vector<std::thread> threads;
        for (int i = 0; i < calls; ++i) {
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                const Json result = Call(*connections[i], player, function, data);
                if (result.is_object() && result.contains("resultcode")) codes[i] = result["resultcode"];
            });
        }
        for (auto& thread : threads) thread.join();
        return codes;
    }

    ClusterRig rig_;
};

TEST_F(ClusterTest, FiftyPurchasesOverThreeServersWithAmberForOneBuyOne) {
    HttpConnection setup(rig_.front());
    const Player player = SignIn(setup);
    ASSERT_FALSE(player.uid.empty());
    std::vector<int> before;
    for (int i = 0; i < 3; ++i) before.push_back(CallsServed(rig_.serverPort(i), "buyItem"));
    for (int round = 0; round < 3; ++round) {
        SetStored(player, "amber", kItemPrice);
        const int seeds = Stored(player, "seed");
        const auto codes = Race(player, 50, "buyItem", {{"itemid", "1"}});
        EXPECT_EQ(std::count(codes.begin(), codes.end(), 1), 1) << Json(codes).dump();
        EXPECT_EQ(std::count(codes.begin(), codes.end(), 0), 49) << "every other purchase is refused, none lost";
        EXPECT_EQ(Stored(player, "amber"), 0);
        EXPECT_EQ(Stored(player, "seed"), seeds + kItemSeeds);
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(CallsServed(rig_.serverPort(i), "buyItem"), before[i]) << "server " << i + 1 << " took none";
    }
}

TEST_F(ClusterTest, ARewardClaimedFiftyTimesOverThreeServersIsGivenOnce) {
    HttpConnection setup(rig_.front());
    const Player player = SignIn(setup);
    ASSERT_FALSE(player.uid.empty());
    std::string output;
    ASSERT_EQ(rig_.Operator({"mail", "send", "--to", player.uid, "--title", "Gift", "--body", "For you",
                             "--reward", "Amber:100"},
                            &output),
              0)
        << output;
    // The newest message: the operator's (the welcome mail came first).
    const auto mails = Query("SELECT id FROM mails WHERE uid = '" + player.uid + "' ORDER BY id DESC LIMIT 1");
    ASSERT_EQ(mails.size(), 1u);
    const int amber = Stored(player, "amber");
    const int dailyDay = Stored(player, "dailybonuscounter");

    struct Claim {
        const char* function;
        Json data;
    };
    const Claim claims[] = {
        {"claimMessageReward", {{"messageid", mails[0][0]}}},
        {"getDailyBonusRewardFromServer", Json::object()},
    };
    for (const auto& claim : claims) {
        const auto codes = Race(player, 50, claim.function, claim.data);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), 1), 1) << claim.function << " " << Json(codes).dump();
        EXPECT_EQ(std::count(codes.begin(), codes.end(), 0), 49) << claim.function;
    }
    const int bonus = Stored(player, "amber") - amber - 100;
    EXPECT_GE(bonus, 0) << "the mail's 100 amber, once";
    EXPECT_EQ(Stored(player, "dailybonuscounter"), dailyDay + 1) << "one day of the calendar, once";
    const auto after = Query("SELECT record::jsonb->>'isreward' FROM mails WHERE id = " + mails[0][0]);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0][0], "false");
}

TEST(ClusterSignInTest, SignUpsAreCountedByTheAddressHAProxyForwardsNotOneTheClientWrites) {
    ClusterRig rig;
    std::string why;
    bool noWay = false;
    if (!rig.Start({.servers = 3, .name = "cluster-limits", .serverArgs = {"--signups-per-hour", "2"}}, &why, &noWay)) {
        if (noWay) GTEST_SKIP() << why;
        FAIL() << why;
    }
    auto signUp = [&](HttpConnection& connection, const std::string& forged = {}) {
        http::request<http::string_body> request(http::verb::post, "/auth/signInAnonymously", 11);
        request.set(http::field::content_type, "application/json");
        if (!forged.empty()) request.set("X-Forwarded-For", forged);
        request.body() = "{}";
        request.prepare_payload();
        return connection.Send(request);
    };
    HttpConnection first(rig.front(), "127.0.0.2");
    int made = 0;
    for (int i = 0; i < 15; ++i) made += signUp(first) == 200;
    // Each server counts on its own: two each, six in all.
    EXPECT_GE(made, 2);
    EXPECT_LE(made, 6);
    // An address written by the client is not believed: still the same
    // client, and still over its limit on every server.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(signUp(first, "198.51.100." + std::to_string(i)), 429) << i;
    HttpConnection second(rig.front(), "127.0.0.3");
    EXPECT_EQ(signUp(second), 200) << "another address has an allowance of its own";
}

/// Each bot's own loopback address, as players come from addresses of
/// their own: the servers' per-address sign-in limits see them apart
/// through HAProxy.
std::string BotAddress(int bot) {
    return "127.0." + std::to_string(1 + bot / 250) + "." + std::to_string(1 + bot % 250);
}

/// One bot's ledger of what it was told.
struct Bot {
    Player player;
    int buys = 0;
    int uncertainBuys = 0;
    std::set<std::string> withdrawals;
    int uncertainWithdrawals = 0;
    int finished = 0;
};

TEST_F(ClusterTest, AServerKilledUnderLoadLosesNoAnsweredCall) {
    constexpr int kBots = 200;
    constexpr int kCalls = 24;
    constexpr int kWithdrawAmber = 5;
    constexpr int kStartAmber = 1000;
    std::vector<Bot> bots(kBots);
    {
        // Every bot signs in and binds a wallet before the fault.
        std::vector<std::thread> threads;
        std::atomic<int> next{0};
        for (int t = 0; t < 16; ++t) {
            threads.emplace_back([&] {
                for (int i = next++; i < kBots; i = next++) {
                    HttpConnection connection(rig_.front(), BotAddress(i));
                    bots[i].player = SignIn(connection);
                    if (bots[i].player.uid.empty()) continue;
                    Call(connection, bots[i].player, "importETHWalletFromServer",
                         {{"walletaddress", "0x" + std::string(40, 'a')}});
                }
            });
        }
        for (auto& thread : threads) thread.join();
    }
    for (const auto& bot : bots) ASSERT_FALSE(bot.player.uid.empty()) << "a bot could not sign in";
    Query("UPDATE players SET info = jsonb_set(jsonb_set(info::jsonb, '{amber}', '" + std::to_string(kStartAmber) +
          "'), '{seed}', '0')::text");

    std::atomic<int> answered{0};
    std::barrier start(kBots + 1);
    std::vector<std::thread> threads;
    for (auto& bot : bots) {
        threads.emplace_back([&, b = &bot] {
            HttpConnection connection(rig_.front(), BotAddress(static_cast<int>(b - bots.data())));
            start.arrive_and_wait();
            for (int i = 0; i < kCalls; ++i) {
                const bool withdraw = i % 3 == 2;
                const Json result =
                    withdraw ? Call(connection, b->player, "withdrawKRVFromAmberFromServer",
                                    {{"requestamber", std::to_string(kWithdrawAmber)}})
                             : Call(connection, b->player, "buyItem", {{"itemid", "1"}});
                if (!result.is_object()) {
                    // No answer (the server died under it): done or not.
                    (withdraw ? b->uncertainWithdrawals : b->uncertainBuys)++;
                    continue;
                }
                ++answered;
                if (result["resultcode"] != 1) continue;
                if (withdraw) {
                    b->withdrawals.insert(result["data"]["withdraw"]["txid"].get<std::string>());
                } else {
                    b->buys++;
                }
            }
            // The bot's last look: through whichever server is up.
            for (int attempt = 0; attempt < 50 && !b->finished; ++attempt) {
                if (Call(connection, b->player, "refreshUserFromServer").is_object()) b->finished = 1;
                else std::this_thread::sleep_for(100ms);
            }
        });
    }
    start.arrive_and_wait();
    // SIGKILL the second server once a third of the calls are answered,
    // and start it again a second later on its port.
    while (answered < kBots * kCalls / 3) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(rig_.KillServer(1), 128 + SIGKILL);
    std::this_thread::sleep_for(1s);
    std::string why;
    EXPECT_TRUE(rig_.StartServer(1, &why)) << why;
    for (auto& thread : threads) thread.join();

    int uncertain = 0, buys = 0;
    for (const auto& bot : bots) {
        EXPECT_TRUE(bot.finished) << bot.player.uid << " never got an answer again";
        uncertain += bot.uncertainBuys + bot.uncertainWithdrawals;
        buys += bot.buys;
    }
    // Every answered purchase and withdrawal is stored; an unanswered one
    // may be, or not.
    std::map<std::string, int> seeds;
    for (const auto& row : Query("SELECT uid, (info::jsonb->>'seed')::int FROM players")) seeds[row[0]] = std::stoi(row[1]);
    std::map<std::string, std::set<std::string>> stored;
    for (const auto& row : Query("SELECT uid, txid FROM withdrawals")) stored[row[0]].insert(row[1]);
    for (const auto& bot : bots) {
        const int bought = seeds[bot.player.uid] / kItemSeeds;
        EXPECT_GE(bought, bot.buys) << bot.player.uid;
        EXPECT_LE(bought, bot.buys + bot.uncertainBuys) << bot.player.uid;
        const auto& kept = stored[bot.player.uid];
        for (const auto& txid : bot.withdrawals) EXPECT_TRUE(kept.contains(txid)) << bot.player.uid << " " << txid;
        EXPECT_LE(kept.size(), bot.withdrawals.size() + bot.uncertainWithdrawals) << bot.player.uid;
    }

    // The database agrees with itself: no negative balance, the counts of
    // each account match its rows, and the amber ledger adds up.
    EXPECT_EQ(Query("SELECT count(*) FROM players WHERE (info::jsonb->>'amber')::int < 0 OR "
                    "(info::jsonb->>'seed')::int < 0 OR (info::jsonb->>'withdrawdailybalance')::int < 0")[0][0],
              "0");
    EXPECT_EQ(Query("SELECT count(*) FROM players p WHERE (info::jsonb->>'tilenumber')::int <> "
                    "(SELECT count(*) FROM tiles t WHERE t.uid = p.uid) OR (info::jsonb->>'animalnumber')::int <> "
                    "(SELECT count(*) FROM animals a WHERE a.uid = p.uid)")[0][0],
              "0");
    EXPECT_EQ(Query("SELECT count(*) FROM players p WHERE (info::jsonb->>'amber')::int + " +
                    std::to_string(kItemPrice / kItemSeeds) +
                    " * (info::jsonb->>'seed')::int + coalesce((SELECT sum((record::jsonb->>'fromamber')::int) "
                    "FROM withdrawals w WHERE w.uid = p.uid), 0) <> " +
                    std::to_string(kStartAmber))[0][0],
              "0");
    EXPECT_EQ(Query("SELECT count(*) FROM players")[0][0], std::to_string(kBots));
    EXPECT_EQ(Query("SELECT count(*) FROM withdrawals w WHERE NOT EXISTS (SELECT 1 FROM players p WHERE p.uid = w.uid)")
                  [0][0],
              "0");
    std::cout << "load: " << kBots << " bots, " << answered.load() << " calls answered, " << buys
              << " purchases, " << uncertain << " calls unanswered around the kill\n";
}

} // namespace
} // namespace atl::server::testing
