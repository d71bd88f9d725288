// A server's SQLite data folder moved into PostgreSQL with
// `atoll-server migrate-from-sqlite`: its players carry on behind HAProxy
// with the tokens they hold.

#include "ClusterRig.hpp"

#include <gtest/gtest.h>

#include <regex>

namespace atl::server::testing {
namespace {

using namespace std::chrono_literals;

// The test needs two stores at once: the rig's single server on PostgreSQL, and a separate server
// process that fills a SQLite folder and is stopped before the migration. Both get the rig's
// environment, so a token signed by one verifies on the other.
TEST(MigrateTest, PlayersOfASqliteServerCarryOnOnPostgresWithTheirTokens) {
    ClusterRig rig;
    std::string why;
    bool noWay = false;
    // Start reports through noWay that the machine cannot run the rig, which skips the test; any
    // other failure is a real one.
    if (!rig.Start({.servers = 1, .name = "migrate"}, &why, &noWay)) {
        if (noWay) GTEST_SKIP() << why;
        FAIL() << why;
    }
    // A server of its own on SQLite, with the secret the others sign with.
    const auto dataDir = std::filesystem::path(ATOLL_BINARY_DIR) / "pg-clusters" /
                         ("migrate-sqlite-" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same pid would bring extra players and spoil
    // the count of one row below.
    std::filesystem::remove_all(dataDir);
    std::string idToken, refreshToken, uid;
    int amber = -1;
    {
        // Port 0 lets the system pick a free port, so the real one has to be read from the output
        // before connecting.
        atl::testing::Child sqlite(kServerProgram,
                                   {"--listen", "127.0.0.1:0", "--data-dir", dataDir.string(), "--tables", kTablesDir,
                                    "--emulate-providers", "--no-access-log"},
                                   rig.Environment());
        ASSERT_TRUE(sqlite.WaitForOutput(" (data ", 20s)) << sqlite.Output();
        std::smatch match;
        const std::string output = sqlite.Output();
        ASSERT_TRUE(std::regex_search(output, match, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)")));
        HttpConnection connection(static_cast<std::uint16_t>(std::stoi(match[1])));
        auto [status, session] = connection.Post("/auth/signInAnonymously", Json::object());
        ASSERT_EQ(status, 200);
        uid = session["localId"];
        idToken = session["idToken"];
        refreshToken = session["refreshToken"];
        const Json login = {{"data", {{"authaccount", uid}, {"language", "10"}, {"deeplinksource", "0"},
                                      {"recommendationsource", "0"}}}};
        ASSERT_EQ(connection.Post("/functions/loginFromServer", login, idToken).first, 200);
        // Buying something moves the amber away from a new account's balance, so an equal balance
        // after the migration shows that stored play was copied and not a fresh account made.
        auto [bought, answer] =
            connection.Post("/functions/buyItem", {{"data", {{"authaccount", uid}, {"itemid", "1"}}}}, idToken);
        ASSERT_EQ(bought, 200);
        ASSERT_EQ(answer["result"]["resultcode"], 1) << answer.dump();
        amber = answer["result"]["data"]["playerinfo"]["amber"];
        // The server must have exited cleanly before its folder is read by another process; exit
        // code 0 is part of the test.
        sqlite.Signal(SIGTERM);
        ASSERT_EQ(sqlite.Wait(20s), 0) << sqlite.Output();
    }

    std::string output;
    ASSERT_EQ(rig.Operator({"migrate-from-sqlite", dataDir.string()}, &output), 0) << output;
    // Exactly one player signed in above, hence one row.
    EXPECT_NE(output.find("copied 1 rows of players, checked"), std::string::npos) << output;
    EXPECT_NE(output.find("rows of users, checked"), std::string::npos) << output;
    EXPECT_EQ(output.find(rig.db().password()), std::string::npos) << "the password reached the output";
    // A second run finds the database in use and writes nothing.
    EXPECT_EQ(rig.Operator({"migrate-from-sqlite", dataDir.string()}, &output), 1) << output;
    EXPECT_NE(output.find("nothing was copied"), std::string::npos) << output;

    // From here on calls reach only the PostgreSQL server, with tokens that the SQLite server
    // issued. The ID token tests the shared secret, and the refresh token further down tests the
    // copied sign-in rows.
    HttpConnection front(rig.front());
    auto [status, info] = front.Post("/functions/refreshUserFromServer", {{"data", {{"authaccount", uid}}}}, idToken);
    ASSERT_EQ(status, 200) << info.dump();
    EXPECT_EQ(info["result"]["data"]["playerinfo"]["amber"], amber);
    auto [refreshed, session] = front.Post("/auth/refresh", {{"refreshToken", refreshToken}});
    EXPECT_EQ(refreshed, 200) << session.dump();
    EXPECT_EQ(session["localId"], uid);
    std::filesystem::remove_all(dataDir);
}

} // namespace
} // namespace atl::server::testing
