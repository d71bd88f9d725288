#include "app/ServerSettings.hpp"

#include <gtest/gtest.h>

namespace atl::app {
namespace {

TEST(ServerSettingsTest, ReadsEveryKeyOfTheFile) {
    ServerSettings settings;
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(ParseServerSettings(R"(
listen = "0.0.0.0:9000"
data_dir = "/srv/atoll"
tables_dir = "/srv/tables"
maintenance = true
emulate_providers = true
colour = "blue"
[auth]
signing_key = "0123456789abcdef0123456789abcdef"
rate_limit = 5
[game]
fxrate = 0.5
gas_price = 0.25
[http]
io_threads = 3
workers = 6
max_body_bytes = 2048
max_header_bytes = 4096
idle_timeout = 5
access_log = false
)", "server.toml", settings, error, warnings)) << error;
    EXPECT_EQ(settings.listenAddress, "0.0.0.0");
    EXPECT_EQ(settings.listenPort, 9000);
    EXPECT_EQ(settings.dataDir, "/srv/atoll");
    EXPECT_EQ(settings.tablesDir, "/srv/tables");
    EXPECT_EQ(settings.maintenance, true);
    EXPECT_TRUE(settings.emulateProviders);
    EXPECT_EQ(settings.signingKey, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(settings.rateLimit, 5);
    EXPECT_EQ(settings.fxrate, 0.5);
    EXPECT_EQ(settings.gasPrice, 0.25);
    EXPECT_EQ(settings.ioThreads, 3u);
    EXPECT_EQ(settings.workerThreads, 6u);
    EXPECT_EQ(settings.maxBodyBytes, 2048u);
    EXPECT_EQ(settings.maxHeaderBytes, 4096u);
    EXPECT_EQ(settings.idleTimeoutSeconds, 5u);
    EXPECT_FALSE(settings.accessLog);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("colour"), std::string::npos);
}

TEST(ServerSettingsTest, ABadFileChangesNothing) {
    const char* bad[] = {
        "listen = 8080",              "listen = \"nohost\"",      "listen = \"h:99999\"",
        "maintenance = \"yes\"",      "[auth]\nrate_limit = -1",  "[game]\nfxrate = 0",
        "[http]\nio_threads = 1.5",   "[http]\nmax_body_bytes = 10", "auth = 3",
        "listen = \"127.0.0.1:80",
    };
    for (const char* text : bad) {
        ServerSettings settings;
        std::string error;
        std::vector<std::string> warnings;
        EXPECT_FALSE(ParseServerSettings(text, "server.toml", settings, error, warnings)) << text;
        EXPECT_NE(error.find("server.toml"), std::string::npos) << text << ": " << error;
        EXPECT_EQ(settings.listenPort, 8080) << text;
        EXPECT_EQ(settings.rateLimit, 20) << text;
    }
}

TEST(ServerSettingsTest, TheCommandLineWinsOverTheFile) {
    ServerSettings settings;
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(ParseServerSettings("listen = \"0.0.0.0:9000\"\nmaintenance = true", "f", settings, error, warnings));
    ServerOverrides overrides;
    overrides.listen = "[::1]:7000";
    overrides.maintenance = false;
    overrides.rateLimit = 0;
    ASSERT_TRUE(ApplyServerOverrides(settings, overrides, error)) << error;
    EXPECT_EQ(settings.listenAddress, "::1");
    EXPECT_EQ(settings.listenPort, 7000);
    EXPECT_EQ(settings.maintenance, false);
    EXPECT_EQ(settings.rateLimit, 0);

    ServerOverrides bad;
    bad.fxrate = -1;
    EXPECT_FALSE(ApplyServerOverrides(settings, bad, error));
    EXPECT_EQ(settings.fxrate, 0.01);
}

TEST(ServerSettingsTest, MailRewards) {
    struct Case {
        const char* text;
        bool ok;
        int type, id, quantity;
    };
    const Case cases[] = {
        {"Amber:100", true, 2, 0, 100}, {"amber:5", true, 2, 0, 5},     {"2:7", true, 2, 0, 7},
        {"Item:101:3", true, 1, 101, 3}, {"Battery:1", true, 5, 0, 1},  {"None:1", false, 0, 0, 0},
        {"Gold:1", false, 0, 0, 0},      {"Amber:0", false, 0, 0, 0},   {"Amber:-3", false, 0, 0, 0},
        {"Amber", false, 0, 0, 0},       {"Amber:1:2:3", false, 0, 0, 0}, {"9:1", false, 0, 0, 0},
        {"Amber:1x", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        MailReward reward;
        std::string error;
        EXPECT_EQ(ParseMailReward(c.text, reward, error), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(reward.type, c.type) << c.text;
        EXPECT_EQ(reward.id, c.id) << c.text;
        EXPECT_EQ(reward.quantity, c.quantity) << c.text;
    }
}

} // namespace
} // namespace atl::app
