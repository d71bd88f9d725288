/*
 * Checks the connection limit and the two request deadlines of the [http] table: their defaults,
 * values read from a text, and refusals that name the file and leave the limit at its default.
 */
#include "app/ServerSettings.hpp"

#include <gtest/gtest.h>

namespace atl::app {
namespace {

TEST(ServerHttpSettingsTest, TheConnectionLimitAndTheRequestDeadlinesAreSettings) {
    ServerSettings defaults;
    EXPECT_EQ(defaults.maxConnections, 16384u);
    EXPECT_EQ(defaults.headerTimeoutSeconds, 10u);
    EXPECT_EQ(defaults.bodyTimeoutSeconds, 30u);

    ServerSettings settings;
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(ParseServerSettings("[http]\nmax_connections = 500\nheader_timeout = 3\nbody_timeout = 20\n",
                                    "server.toml", settings, error, warnings))
        << error;
    EXPECT_EQ(settings.maxConnections, 500u);
    EXPECT_EQ(settings.headerTimeoutSeconds, 3u);
    EXPECT_EQ(settings.bodyTimeoutSeconds, 20u);
    EXPECT_TRUE(warnings.empty());

    // Zero is refused for the limit and for the header deadline, as are a negative number and a
    // number in quotes; 2000000 lies above the highest limit accepted.
    for (const char* bad : {"[http]\nmax_connections = 0", "[http]\nmax_connections = 2000000",
                            "[http]\nheader_timeout = 0", "[http]\nbody_timeout = -5", "[http]\nheader_timeout = \"10\""}) {
        ServerSettings untouched;
        EXPECT_FALSE(ParseServerSettings(bad, "server.toml", untouched, error, warnings)) << bad;
        EXPECT_NE(error.find("server.toml"), std::string::npos) << bad << ": " << error;
        EXPECT_EQ(untouched.maxConnections, 16384u) << bad;
    }
}

} // namespace
} // namespace atl::app
