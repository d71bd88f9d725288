// atoll-server's choice of store: the [store] table, --store-url, and the
// shared deployment's example files that docs/server.md hands out.

#include "app/ServerSettings.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace atl::app {
namespace {

TEST(StoreSettingsTest, TheStoreTableIsReadAndCheckedKeyByKey) {
    // In the accepted rows `url` and `pool` are the expected settings, with an empty URL and 0
    // standing for keys not given. In the refused rows only `error` counts, as a part of the
    // message.
    const struct {
        const char* text;
        bool ok;
        const char* url;
        unsigned pool;
        const char* error;
    } cases[] = {
        {"", true, "", 0, ""},
        {"[store]\nurl = \"postgresql://atoll:pw@db:5432/atoll\"\npool_size = 12\n", true,
         "postgresql://atoll:pw@db:5432/atoll", 12, ""},
        {"[store]\nurl = \"postgres://atoll@db/atoll?sslmode=require\"\n", true,
         "postgres://atoll@db/atoll?sslmode=require", 0, ""},
        {"[store]\nurl = \"mysql://db/atoll\"\n", false, "", 0, "store.url must be a postgresql:// URL"},
        {"[store]\nurl = \"host=db dbname=atoll\"\n", false, "", 0, "store.url must be a postgresql:// URL"},
        {"[store]\nurl = 5\n", false, "", 0, "store.url must be a text"},
        {"[store]\npool_size = -1\n", false, "", 0, "store.pool_size is out of range"},
        {"[store]\npool_size = 2.5\n", false, "", 0, "store.pool_size must be a whole number"},
        {"store = \"postgresql://db/atoll\"\n", false, "", 0, "store must be a table"},
    };
    for (const auto& c : cases) {
        ServerSettings settings;
        std::string error;
        std::vector<std::string> warnings;
        EXPECT_EQ(ParseServerSettings(c.text, "server.toml", settings, error, warnings), c.ok) << c.text;
        if (c.ok) {
            // The URL is kept exactly as written, with its password and query; unlike the command
            // line, the file may carry a password.
            EXPECT_EQ(settings.storeUrl, c.url) << c.text;
            EXPECT_EQ(settings.storePoolSize, c.pool) << c.text;
            EXPECT_TRUE(warnings.empty()) << c.text;
        } else {
            // Only a part of the message is looked for, so text around it does not matter. The key
            // is named with its table, as in store.pool_size.
            EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
            EXPECT_TRUE(settings.storeUrl.empty()) << "a refused file changes nothing";
        }
    }
}

TEST(StoreSettingsTest, TheCommandLineNeverCarriesTheDatabasePassword) {
    // A password is refused in either place a URL can hold one: after the colon in the user part,
    // even with an empty user name, or as a `password` parameter. A user name alone is accepted in
    // both places.
    const struct {
        const char* url;
        bool ok;
    } cases[] = {
        {"postgresql://atoll@db/atoll", true},
        {"postgresql://db/atoll?user=atoll&sslmode=require", true},
        {"postgresql://atoll:secret@db/atoll", false},
        {"postgresql://db/atoll?user=atoll&password=secret", false},
        {"postgresql://:secret@db/atoll", false},
        {"https://db/atoll", false},
    };
    for (const auto& c : cases) {
        ServerSettings settings;
        // A URL is already set, as if read from a file, so the test can tell a refused override
        // from one that was stored.
        settings.storeUrl = "postgresql://from-the-file/atoll";
        ServerOverrides overrides;
        overrides.storeUrl = c.url;
        overrides.storePoolSize = 7;
        std::string error;
        EXPECT_EQ(ApplyServerOverrides(settings, overrides, error), c.ok) << c.url << ": " << error;
        // An accepted URL replaces the earlier one; a refused one leaves it in place.
        EXPECT_EQ(settings.storeUrl, c.ok ? c.url : "postgresql://from-the-file/atoll") << c.url;
        if (c.ok) {
            EXPECT_EQ(settings.storePoolSize, 7u);
        } else {
            // The message may explain the refusal but must not repeat the password, or it would
            // appear again wherever errors are printed.
            EXPECT_EQ(error.find("secret"), std::string::npos) << error;
        }
    }
}

TEST(StoreSettingsTest, TrustedProxiesAreAddresses) {
    const struct {
        const char* text;
        bool ok;
        std::vector<std::string> proxies;
    } cases[] = {
        {"[http]\ntrusted_proxies = [\"127.0.0.1\", \"::1\", \"10.0.0.5\"]\n", true, {"127.0.0.1", "::1", "10.0.0.5"}},
        {"[http]\ntrusted_proxies = []\n", true, {}},
        {"[http]\ntrusted_proxies = [\"haproxy.internal\"]\n", false, {}},
        {"[http]\ntrusted_proxies = \"127.0.0.1\"\n", false, {}},
        {"[http]\ntrusted_proxies = [1]\n", false, {}},
        {"[http]\ntrusted_proxies = [\"10.0.0.0/8\"]\n", false, {}},
    };
    for (const auto& c : cases) {
        ServerSettings settings;
        std::string error;
        std::vector<std::string> warnings;
        EXPECT_EQ(ParseServerSettings(c.text, "server.toml", settings, error, warnings), c.ok) << c.text << error;
        // The refused rows expect an empty list, so this also checks that a refusal stores
        // nothing.
        EXPECT_EQ(settings.trustedProxies, c.proxies) << c.text;
        if (!c.ok) {
            EXPECT_NE(error.find("http.trusted_proxies"), std::string::npos) << error;
        }
    }
    ServerSettings settings;
    ServerOverrides overrides;
    overrides.trustedProxies = std::vector<std::string>{"127.0.0.1", "not-an-address"};
    std::string error;
    EXPECT_FALSE(ApplyServerOverrides(settings, overrides, error));
    EXPECT_NE(error.find("not-an-address"), std::string::npos) << error;
    EXPECT_TRUE(settings.trustedProxies.empty());
}

TEST(StoreSettingsTest, TheSharedDeploymentsExampleSettingsAreValid) {
    // The path starts from the source directory set at build time, so the test does not depend on
    // where it is run.
    const std::string file = std::string(ATOLL_SOURCE_DIR) + "/deploy/atoll/server.toml.example";
    ServerSettings settings;
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(LoadServerSettingsFile(file, settings, error, warnings)) << error;
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    EXPECT_TRUE(settings.storeUrl.starts_with("postgresql://"));
    EXPECT_EQ(settings.listenAddress, "0.0.0.0");
    EXPECT_FALSE(settings.trustedProxies.empty());
}

} // namespace
} // namespace atl::app
