// The settings file and the command line over it.

#include "app/GameSettings.hpp"

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

using namespace atl;
using namespace atl::game;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Checks how settings are built up in layers: the defaults, then the text of a settings file, then
// the command line. Where only the outcome matters, a test passes literal text to Parse and reads
// everything from one Parsed. The refusal tests call the settings functions directly, because they
// put values in place first and must see them unchanged afterwards. One test writes real files, to
// cover what literal text cannot: the path in messages and a path that is not a regular file.
struct Parsed {
    bool ok = false;
    GameSettings settings;
    std::string error;
    std::vector<std::string> warnings;
};

// Starts from default settings on each call, so a key absent from `text` shows its default in the
// result. The file name is only a label for messages; nothing is read from disk here. Callers look
// at `ok` first, since `error` says something useful only when it is false.
Parsed Parse(std::string_view text) {
    Parsed p;
    p.ok = ParseSettings(text, "settings.toml", p.settings, p.error, p.warnings);
    return p;
}

} // namespace

// Uses values that differ from the defaults checked in the next test (2.5 against 30 seconds, 512
// KiB against 4 MiB, false against true), so a key that was silently skipped would show.
TEST(GameSettings, FileGivesEveryHostedServiceSetting) {
    Parsed p = Parse(R"(
[backend]
url = "http://127.0.0.1:8080"
timeout = 2.5
max_answer_kb = 512
emulate_providers = false
google_web_client_id = "client-1.apps"
google_account = "ann"

[developer]
account = "dev-1"
test_account = "qa-tester-7"

[wallet]
deposit_address = "0x00112233445566778899aAbBcCdDeEfF00112233"

[event]
url = "https://festival.atoll.example/summer?from=game"
)");
    ASSERT_TRUE(p.ok) << p.error;
    // The mixed letter case must come through exactly as written.
    EXPECT_EQ(p.settings.depositAddress, "0x00112233445566778899aAbBcCdDeEfF00112233");
    EXPECT_EQ(p.settings.eventUrl, "https://festival.atoll.example/summer?from=game");
    EXPECT_EQ(p.settings.hosted.baseUrl, "http://127.0.0.1:8080");
    // The file counts in seconds and may hold a fraction: 2.5 becomes 2500 ms, which whole seconds
    // could not hold.
    EXPECT_EQ(p.settings.hosted.timeout, 2500ms);
    // The key is in KiB, the field in bytes: 512 * 1024 = 524288.
    EXPECT_EQ(p.settings.hosted.maxAnswerBytes, 512u * 1024u);
    EXPECT_FALSE(p.settings.hosted.emulateProviders);
    EXPECT_EQ(p.settings.hosted.googleWebClientId, "client-1.apps");
    EXPECT_EQ(p.settings.hosted.googleAccount, "ann");
    EXPECT_EQ(p.settings.developerAccount, "dev-1");
    EXPECT_EQ(p.settings.testAccount, "qa-tester-7");
    // An unknown key gives a warning, so an empty list also shows that each key above is
    // recognised.
    EXPECT_TRUE(p.warnings.empty());
}

TEST(GameSettings, EmptyOrMissingFileKeepsTheDefaults) {
    Parsed p = Parse("");
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.settings.hosted.baseUrl, "");
    EXPECT_EQ(p.settings.hosted.timeout, 30s);
    // 4 << 20 is 4194304 bytes, the same as max_answer_kb = 4096.
    EXPECT_EQ(p.settings.hosted.maxAnswerBytes, 4u << 20);
    EXPECT_TRUE(p.settings.hosted.emulateProviders);
    EXPECT_EQ(p.settings.eventUrl, "") << "no page of the settings: the pop-up keeps its own";
    EXPECT_EQ(p.settings.testAccount, "api-tester") << "the API tester always has an account to sign in as";

    GameSettings settings;
    // A value set beforehand tells "left alone" apart from "reset to defaults".
    settings.hosted.googleAccount = "kept";
    std::string error;
    std::vector<std::string> warnings;
    // A missing file counts as success, unlike a file that is there but cannot be accepted.
    EXPECT_TRUE(LoadSettingsFile("/nonexistent/atoll/settings.toml", settings, error, warnings));
    EXPECT_EQ(settings.hosted.googleAccount, "kept");
}

// Each row has one fault, and `says` is matched as a part of the message, so the wording after it
// may change freely. The address rows fail in turn on length, on a last digit that is not
// hexadecimal, and on a prefix that is not 0x. 1e12 is refused just as 1.5 is, although its value
// is whole.
TEST(GameSettings, BadFilesAreRefusedWithTheirPlaceAndChangeNothing) {
    struct Case {
        const char* text;
        const char* says;
    };
    for (Case k : {Case{"[backend]\nurl = \"http://a\"\ntimeout = \n", "settings.toml: line 3"},
                   Case{"[backend]\nurl = 8080\n", "backend.url: expected a text"},
                   Case{"[backend]\nurl = \"ftp://host\"\n", "backend.url: must start with http:// or https://"},
                   Case{"[backend]\nurl = \"http://a b\"\n", "backend.url: must start with http:// or https://"},
                   Case{"[backend]\ntimeout = 0\n", "backend.timeout: must be a number of seconds above 0"},
                   Case{"[backend]\ntimeout = -1\n", "backend.timeout: must be a number of seconds above 0"},
                   Case{"[backend]\ntimeout = \"30\"\n", "backend.timeout: expected a number"},
                   Case{"[backend]\nmax_answer_kb = 0\n", "backend.max_answer_kb: must be a whole number"},
                   Case{"[backend]\nmax_answer_kb = 1.5\n", "backend.max_answer_kb: must be a whole number"},
                   Case{"[backend]\nmax_answer_kb = 1e12\n", "backend.max_answer_kb: must be a whole number"},
                   Case{"[backend]\nemulate_providers = \"yes\"\n", "backend.emulate_providers: expected true or false"},
                   Case{"backend = 3\n", "backend: expected a table"},
                   Case{"[developer]\naccount = [1]\n", "developer.account: expected a text"},
                   Case{"[developer]\ntest_account = \"\"\n", "developer.test_account: must not be empty"},
                   Case{"[developer]\ntest_account = 3\n", "developer.test_account: expected a text"},
                   Case{"[wallet]\ndeposit_address = \"0x1234\"\n", "wallet.deposit_address: must be 0x followed"},
                   Case{"[wallet]\ndeposit_address = \"0x00112233445566778899aabbccddeeff0011223g\"\n",
                        "wallet.deposit_address: must be 0x followed"},
                   Case{"[wallet]\ndeposit_address = \"1x00112233445566778899aabbccddeeff00112233\"\n",
                        "wallet.deposit_address: must be 0x followed"},
                   // The opener is never handed anything but a web page.
                   Case{"[event]\nurl = \"file:///etc/passwd\"\n", "event.url: must be an http:// or https://"},
                   Case{"[event]\nurl = \"javascript:alert(1)\"\n", "event.url: must be an http:// or https://"},
                   Case{"[event]\nurl = \"--help\"\n", "event.url: must be an http:// or https://"},
                   Case{"[event]\nurl = \"https://a b\"\n", "event.url: must be an http:// or https://"},
                   Case{"[event]\nurl = \"https://\"\n", "event.url: must be an http:// or https://"},
                   Case{"[event]\nurl = 7\n", "event.url: expected a text"},
                   Case{"event = \"https://a\"\n", "event: expected a table"}}) {
        GameSettings settings;
        settings.hosted.googleAccount = "before";
        std::string error;
        std::vector<std::string> warnings;
        EXPECT_FALSE(ParseSettings(k.text, "settings.toml", settings, error, warnings)) << k.text;
        EXPECT_THAT(error, HasSubstr(k.says)) << k.text;
        EXPECT_EQ(settings.hosted.googleAccount, "before") << k.text;
        EXPECT_EQ(settings.hosted.baseUrl, "") << k.text;
    }
}

TEST(GameSettings, UnknownKeysAreIgnoredWithAWarning) {
    Parsed p = Parse("theme = \"dark\"\n[backend]\nurl = \"https://game.example\"\nretries = 3\n");
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.settings.hosted.baseUrl, "https://game.example");
    // ElementsAre fixes the order too: 'backend.retries' is reported first although 'theme' stands
    // first in the text.
    EXPECT_THAT(p.warnings, ElementsAre("settings.toml: unknown setting 'backend.retries' ignored",
                                        "settings.toml: unknown setting 'theme' ignored"));
}

TEST(GameSettings, CommandLineWinsOverTheFile) {
    Parsed p = Parse(R"(
[backend]
url = "http://from-file:1"
timeout = 10
emulate_providers = true
google_account = "file-account"
google_web_client_id = "file-client"
)");
    ASSERT_TRUE(p.ok);
    // Works on a copy, so that the file's values in `p` are still there for the second half.
    GameSettings settings = p.settings;
    SettingsOverrides cli;
    cli.backend = "http://127.0.0.1:9";
    cli.timeoutSeconds = 0.5;
    // False is a value given, not an absent one: it must replace the file's true.
    cli.emulateProviders = false;
    cli.account = "cli-account";
    cli.signIn = "anonymous";
    cli.developer = true;
    std::string error;
    ASSERT_TRUE(ApplyOverrides(settings, cli, error)) << error;
    EXPECT_EQ(settings.hosted.baseUrl, "http://127.0.0.1:9");
    EXPECT_EQ(settings.hosted.timeout, 500ms);
    EXPECT_FALSE(settings.hosted.emulateProviders);
    EXPECT_EQ(settings.hosted.googleAccount, "cli-account");
    EXPECT_EQ(settings.hosted.googleWebClientId, "file-client") << "not given on the command line";
    EXPECT_EQ(settings.signIn, "anonymous");
    EXPECT_TRUE(settings.developer);

    // Nothing given: the file's values stay.
    GameSettings untouched = p.settings;
    ASSERT_TRUE(ApplyOverrides(untouched, {}, error));
    EXPECT_EQ(untouched.hosted.baseUrl, "http://from-file:1");
    EXPECT_EQ(untouched.hosted.timeout, 10s);
    EXPECT_FALSE(untouched.developer);
}

TEST(GameSettings, BadCommandLineValuesAreRefusedAndChangeNothing) {
    struct Case {
        SettingsOverrides cli;
        const char* says;
    };
    // One bad option per case, so the option named in the error can only be that one.
    Case cases[3];
    cases[0].cli.backend = "localhost:8080";
    cases[0].says = "--backend";
    // Zero must be seen as given and refused, not taken for "no timeout on the command line".
    cases[1].cli.timeoutSeconds = 0;
    cases[1].says = "--timeout";
    cases[2].cli.signIn = "facebook";
    cases[2].says = "--sign-in";
    for (auto& k : cases) {
        // A good value beside the bad one: it must not be stored either, whichever of the two is
        // looked at first.
        k.cli.account = "should-not-land";
        GameSettings settings;
        std::string error;
        EXPECT_FALSE(ApplyOverrides(settings, k.cli, error)) << k.says;
        EXPECT_THAT(error, HasSubstr(k.says));
        EXPECT_EQ(settings.hosted.googleAccount, "") << k.says;
    }
}

// Matching is exact: the lower-case choice goes in and the capitalised value comes out, and that
// value is not itself accepted as a choice.
TEST(GameSettings, SignInChoiceIsTheRememberedMethodsValue) {
    EXPECT_EQ(LoginMethodFor("google"), "Google");
    EXPECT_EQ(LoginMethodFor("anonymous"), "Anonymous");
    EXPECT_EQ(LoginMethodFor("apple"), "Apple");
    EXPECT_EQ(LoginMethodFor("Google"), std::nullopt);
    EXPECT_EQ(LoginMethodFor(""), std::nullopt);
}

TEST(GameSettings, FileOnDiskIsRead) {
    // The process id keeps test runs going on at the same time from sharing a file.
    const auto file = std::filesystem::temp_directory_path() / ("atoll_settings_" + std::to_string(::getpid()) + ".toml");
    {
        // The inner block closes the stream, so the text is on file before it is loaded.
        std::ofstream out(file);
        out << "[backend]\nurl = \"http://127.0.0.1:7000\"\n";
    }
    GameSettings settings;
    std::string error;
    std::vector<std::string> warnings;
    EXPECT_TRUE(LoadSettingsFile(file, settings, error, warnings)) << error;
    EXPECT_EQ(settings.hosted.baseUrl, "http://127.0.0.1:7000");
    {
        std::ofstream out(file);
        out << "[backend\n";
    }
    EXPECT_FALSE(LoadSettingsFile(file, settings, error, warnings));
    EXPECT_THAT(error, HasSubstr(file.string() + ": line 1"));
    // Has to go first: mkfifo fails when the path already exists.
    std::filesystem::remove(file);

    // A FIFO in the file's place is refused at once instead of waiting for a writer.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    // Drops the syntax error left from the load before, so the next check sees only the new
    // message.
    error.clear();
    EXPECT_FALSE(LoadSettingsFile(file, settings, error, warnings));
    EXPECT_THAT(error, HasSubstr("not a regular file"));
    std::filesystem::remove(file);
}
