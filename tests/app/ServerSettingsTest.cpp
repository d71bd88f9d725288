/*
 * Checks how the server's settings are built from defaults, a TOML text and command-line options,
 * with the command line winning over the text. The first tests call the parser and the override
 * step directly. The later ones go through a helper that writes a real file, parses a real
 * argument list and resolves both, so the option names and their wiring are covered too. Refused
 * input must return false and leave an error message. The parser for mail reward texts is tested
 * here as well.
 */
#include "app/ServerSettings.hpp"

#include <CLI/CLI.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <unistd.h>

namespace atl::app {
namespace {

// Each value in the text differs from the setting's default, so a key the parser passes over fails
// its check below.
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
    // The setting is optional, so this fails both for false and for a value that was never set.
    EXPECT_EQ(settings.maintenance, true);
    EXPECT_TRUE(settings.emulateProviders);
    EXPECT_EQ(settings.signingKey, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(settings.rateLimit, 5);
    // 0.5 and 0.25 are exact in binary, so comparing doubles for equality is sound here.
    EXPECT_EQ(settings.fxrate, 0.5);
    EXPECT_EQ(settings.gasPrice, 0.25);
    EXPECT_EQ(settings.ioThreads, 3u);
    EXPECT_EQ(settings.workerThreads, 6u);
    EXPECT_EQ(settings.maxBodyBytes, 2048u);
    EXPECT_EQ(settings.maxHeaderBytes, 4096u);
    EXPECT_EQ(settings.idleTimeoutSeconds, 5u);
    EXPECT_FALSE(settings.accessLog);
    // The unknown key `colour` gives one warning that names it and does not make the parse fail.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("colour"), std::string::npos);
}

TEST(ServerSettingsTest, ABadFileChangesNothing) {
    // The texts fail in different ways: a wrong type, an address without a port, a port above
    // 65535, a number out of range, a plain value where a table belongs, a string that is never
    // closed, and a signing key given both as text and as a file.
    const char* bad[] = {
        "listen = 8080",              "listen = \"nohost\"",      "listen = \"h:99999\"",
        "maintenance = \"yes\"",      "[auth]\nrate_limit = -1",  "[game]\nfxrate = 0",
        "[http]\nio_threads = 1.5",   "[http]\nmax_body_bytes = 10", "auth = 3",
        "listen = \"127.0.0.1:80",
        "[auth]\nrefresh_token_days = 0", "[auth]\nsignups_per_hour = -1", "[auth]\nsignins_per_minute = \"many\"",
        "[auth]\nsigning_key = \"0123456789abcdef0123456789abcdef\"\nsigning_key_file = \"/etc/atoll/key\"",
    };
    for (const char* text : bad) {
        // Fresh settings for each text, so that nothing left by one case can hide or cause a
        // failure in the next.
        ServerSettings settings;
        std::string error;
        std::vector<std::string> warnings;
        EXPECT_FALSE(ParseServerSettings(text, "server.toml", settings, error, warnings)) << text;
        EXPECT_NE(error.find("server.toml"), std::string::npos) << text << ": " << error;
        // 8080 and 20 are the defaults. A parser that stored values as it went could leave one of
        // them changed after refusing the text.
        EXPECT_EQ(settings.listenPort, 8080) << text;
        EXPECT_EQ(settings.rateLimit, 20) << text;
    }
}

TEST(ServerSettingsTest, TheCommandLineWinsOverTheFile) {
    ServerSettings settings;
    std::string error;
    std::vector<std::string> warnings;
    // The second argument only names the source for messages; the text itself is passed in, and no
    // file is opened.
    ASSERT_TRUE(ParseServerSettings("listen = \"0.0.0.0:9000\"\nmaintenance = true", "f", settings, error, warnings));
    ServerOverrides overrides;
    // The brackets keep the colons of an IPv6 address apart from the one before the port; they are
    // not part of the stored address.
    overrides.listen = "[::1]:7000";
    // False and 0 are values in their own right, not signs of an absent option: they must replace
    // the file's true and the default rate limit of 20.
    overrides.maintenance = false;
    overrides.rateLimit = 0;
    ASSERT_TRUE(ApplyServerOverrides(settings, overrides, error)) << error;
    EXPECT_EQ(settings.listenAddress, "::1");
    EXPECT_EQ(settings.listenPort, 7000);
    EXPECT_EQ(settings.maintenance, false);
    EXPECT_EQ(settings.rateLimit, 0);

    ServerOverrides bad;
    // The refused rate must not be stored. Neither the file text nor the earlier overrides set
    // fxrate, so it still has its default of 0.01.
    bad.fxrate = -1;
    EXPECT_FALSE(ApplyServerOverrides(settings, bad, error));
    EXPECT_EQ(settings.fxrate, 0.01);
}

TEST(ServerSettingsTest, MailRewards) {
    // A reward is written as kind:quantity, or as kind:id:quantity for an item, so "Item:101:3"
    // gives type 1, id 101, quantity 3. The kind may be a name or its number: "Amber:100" and
    // "2:7" both give type 2. The quantity must be a whole number above zero with nothing after
    // it.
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
        // The zeros in the refused rows are only fillers; what the parser leaves in `reward` on
        // failure is not checked.
        if (!c.ok) continue;
        EXPECT_EQ(reward.type, c.type) << c.text;
        EXPECT_EQ(reward.id, c.id) << c.text;
        EXPECT_EQ(reward.quantity, c.quantity) << c.text;
    }
}

/// atoll-server's settings from a settings file (none when `file` is null)
/// and a command line, resolved as main() does.
class Resolved {
public:
    // Runs the whole path once and leaves the outcome in `ok`, `error` and `settings`. Without a
    // file no --config is passed at all, which is a different case from passing an empty file.
    Resolved(const char* file, std::vector<std::string> args) {
        // mkdtemp writes the chosen name over the X's in place, so it needs a modifiable string.
        // The unique name lets several of these objects live side by side, as the table test below
        // needs.
        std::string pattern = (std::filesystem::temp_directory_path() / "atoll-settings-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        // The first argument is the program's name, which the parser does not read as an option.
        std::vector<std::string> argv = {"atoll-server"};
        if (file) {
            // The stream is a temporary, so it is flushed and closed at the end of this statement,
            // before anything reads the file.
            std::ofstream(dir_ / "server.toml") << file;
            argv.push_back("--config");
            argv.push_back((dir_ / "server.toml").string());
        }
        argv.insert(argv.end(), args.begin(), args.end());
        CLI::App cli;
        ServerCommandLine line;
        AddServerOptions(cli, line);
        std::vector<const char*> pointers;
        // The pointers refer to the strings in argv, which must not change from here until the
        // parse is done.
        for (const auto& arg : argv) pointers.push_back(arg.c_str());
        try {
            cli.parse(static_cast<int>(pointers.size()), pointers.data());
        } catch (const CLI::ParseError& e) {
            // An error from CLI11 ends up in the same place as one from resolving the settings,
            // and `ok` stays false. Callers need not know which step refused the input.
            error = e.what();
            return;
        }
        std::vector<std::string> warnings;
        ok = ResolveServerSettings(line, settings, error, warnings);
    }
    ~Resolved() {
        // With an error code remove_all reports a failed removal instead of throwing, which a
        // destructor must not do.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    ServerSettings settings;
    std::string error;
    // Starts false because the constructor returns early when the command line cannot be parsed.
    bool ok = false;

private:
    std::filesystem::path dir_;
};

// A stream drops trailing zeros, so 20 reads "20" and 0.0005 reads "0.0005"; std::to_string would
// give "20.000000" and "0.000500".
std::string Text(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Keeps a switch nobody set apart from one set to off, which a plain bool could not show.
std::string Switch(const std::optional<bool>& value) { return value ? (*value ? "on" : "off") : "unset"; }

// The key file is looked at first, so with a text key in the file and --signing-key-file on the
// command line the result is the command line's path.
std::string KeySource(const ServerSettings& s) {
    if (!s.signingKeyFile.empty()) return "file " + s.signingKeyFile.string();
    if (!s.signingKey.empty()) return "text " + s.signingKey;
    return "generated";
}

TEST(ServerSettingsTest, EveryKeyTakesTheCommandLineElseTheFileElseTheDefault) {
    using S = const ServerSettings&;
    // One row for each setting, or two for a switch. `read` turns the setting into text, so that
    // numbers, paths and switches can share one table and one loop.
    struct Option {
        const char* key;
        /// The key in the file; empty for a key the file does not have.
        const char* file;
        /// The option on the command line; empty for a key only the file has.
        std::vector<std::string> cli;
        std::function<std::string(S)> read;
        std::string byDefault, byFile, byCli;
    };
    const std::string key32 = "0123456789abcdef0123456789abcdef";
    // A switch has a row for each direction, with the command line set against the file. A single
    // row could pass merely because the expected value is also the default.
    const Option options[] = {
        {"listen", "listen = \"0.0.0.0:9000\"", {"--listen", "[::1]:7000"},
         [](S s) { return s.listenAddress + " " + std::to_string(s.listenPort); }, "127.0.0.1 8080", "0.0.0.0 9000",
         "::1 7000"},
        {"data_dir", "data_dir = \"/srv/file\"", {"--data-dir", "/srv/cli"}, [](S s) { return s.dataDir.string(); }, "",
         "/srv/file", "/srv/cli"},
        {"tables_dir", "tables_dir = \"/t/file\"", {"--tables", "/t/cli"}, [](S s) { return s.tablesDir.string(); }, "",
         "/t/file", "/t/cli"},
        {"maintenance on", "maintenance = true", {"--no-maintenance"}, [](S s) { return Switch(s.maintenance); },
         "unset", "on", "off"},
        {"maintenance off", "maintenance = false", {"--maintenance"}, [](S s) { return Switch(s.maintenance); },
         "unset", "off", "on"},
        {"emulate_providers on", "emulate_providers = true", {"--no-emulate-providers"},
         [](S s) { return std::string(s.emulateProviders ? "on" : "off"); }, "off", "on", "off"},
        {"emulate_providers off", "emulate_providers = false", {"--emulate-providers"},
         [](S s) { return std::string(s.emulateProviders ? "on" : "off"); }, "off", "off", "on"},
        {"auth.signing_key", "[auth]\nsigning_key = \"0123456789abcdef0123456789abcdef\"",
         {"--signing-key-file", "/k/cli"}, KeySource, "generated", "text " + key32, "file /k/cli"},
        {"auth.signing_key_file", "[auth]\nsigning_key_file = \"/k/file\"", {"--signing-key-file", "/k/cli"},
         KeySource, "generated", "file /k/file", "file /k/cli"},
        {"auth.rate_limit", "[auth]\nrate_limit = 5", {"--rate-limit", "7"}, [](S s) { return Text(s.rateLimit); }, "20",
         "5", "7"},
        {"auth.refresh_token_days", "[auth]\nrefresh_token_days = 30", {"--refresh-token-days", "7"},
         [](S s) { return Text(s.refreshTokenDays); }, "60", "30", "7"},
        {"auth.signups_per_hour", "[auth]\nsignups_per_hour = 5", {"--signups-per-hour", "0"},
         [](S s) { return Text(s.signUpsPerHour); }, "30", "5", "0"},
        {"auth.signins_per_minute", "[auth]\nsignins_per_minute = 10", {"--signins-per-minute", "100"},
         [](S s) { return Text(s.signInsPerMinute); }, "60", "10", "100"},
        {"game.fxrate", "[game]\nfxrate = 0.5", {"--fxrate", "2"}, [](S s) { return Text(s.fxrate); }, "0.01", "0.5",
         "2"},
        {"game.gas_price", "[game]\ngas_price = 0.25", {}, [](S s) { return Text(s.gasPrice); }, "0.0005", "0.25", ""},
        {"http.io_threads", "[http]\nio_threads = 3", {"--io-threads", "5"},
         [](S s) { return std::to_string(s.ioThreads); }, "0", "3", "5"},
        {"http.workers", "[http]\nworkers = 6", {"--workers", "9"}, [](S s) { return std::to_string(s.workerThreads); },
         "0", "6", "9"},
        {"http.max_body_bytes", "[http]\nmax_body_bytes = 2048", {},
         [](S s) { return std::to_string(s.maxBodyBytes); }, "65536", "2048", ""},
        {"http.max_header_bytes", "[http]\nmax_header_bytes = 4096", {},
         [](S s) { return std::to_string(s.maxHeaderBytes); }, "8192", "4096", ""},
        {"http.idle_timeout", "[http]\nidle_timeout = 5", {}, [](S s) { return std::to_string(s.idleTimeoutSeconds); },
         "60", "5", ""},
        {"http.access_log on", "[http]\naccess_log = true", {"--no-access-log"},
         [](S s) { return std::string(s.accessLog ? "on" : "off"); }, "on", "on", "off"},
        {"http.access_log off", "[http]\naccess_log = false", {"--access-log"},
         [](S s) { return std::string(s.accessLog ? "on" : "off"); }, "on", "off", "on"},
    };
    // Each row is resolved with no file, with a file that lacks the key, with the file alone, with
    // the option alone, and with both. For auth.rate_limit that gives 20, 20, 5, 7 and 7.
    for (const auto& o : options) {
        SCOPED_TRACE(o.key);
        const Resolved none(nullptr, {});
        ASSERT_TRUE(none.ok) << none.error;
        EXPECT_EQ(o.read(none.settings), o.byDefault) << "default";
        // A file without the key leaves the default.
        const Resolved empty("# nothing set\n[auth]\n[game]\n[http]\n", {});
        ASSERT_TRUE(empty.ok) << empty.error;
        EXPECT_EQ(o.read(empty.settings), o.byDefault) << "a file without the key";
        const Resolved file(o.file, {});
        ASSERT_TRUE(file.ok) << file.error;
        EXPECT_EQ(o.read(file.settings), o.byFile) << "file only";
        // Keys such as game.gas_price have no option here; their byCli text is empty and must not
        // be compared.
        if (o.cli.empty()) continue;
        const Resolved cli(nullptr, o.cli);
        ASSERT_TRUE(cli.ok) << cli.error;
        EXPECT_EQ(o.read(cli.settings), o.byCli) << "command line only";
        const Resolved both(o.file, o.cli);
        ASSERT_TRUE(both.ok) << both.error;
        EXPECT_EQ(o.read(both.settings), o.byCli) << "both";
    }
}

TEST(ServerSettingsTest, ABadCommandLineIsRefused) {
    // A switch given both ways is refused; the later one does not win. Limits differ by option: 0
    // is refused for --refresh-token-days, while the table above accepts it for
    // --signups-per-hour, where -1 is refused.
    const std::vector<std::string> bad[] = {
        {"--maintenance", "--no-maintenance"}, {"--access-log", "--no-access-log"},
        {"--refresh-token-days", "0"},         {"--signups-per-hour", "-1"},
        {"--signins-per-minute", "x"},         {"--signing-key-file", ""},
        {"--rate-limit", "-3"},
    };
    for (const auto& args : bad) {
        const Resolved resolved(nullptr, args);
        EXPECT_FALSE(resolved.ok) << args[0];
        // A refusal must also say something, whether it came from parsing the arguments or from
        // checking the values.
        EXPECT_FALSE(resolved.error.empty()) << args[0];
    }
}

} // namespace
} // namespace atl::app
