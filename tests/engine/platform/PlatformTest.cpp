/*
 * Checks the platform layer: locale names and variables turned into a language, web addresses
 * handed to an external opener, and clipboard and sleep settings with and without SDL video. Much
 * of what is touched belongs to the whole process: environment variables, the log sink, the URL
 * opener and SDL's state. Tests that swap the sink or the opener put it back before their first
 * assertion, so a failure does not leak into later tests.
 */
#include "engine/core/Log.hpp"
#include "engine/platform/Platform.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace atl::engine {
namespace {

namespace fs = std::filesystem;
using Lang = SystemLanguage;

TEST(PlatformLanguage, LocaleNamesMapToLanguages) {
    // The part after "." or "@" does not count, "-" and "_" both separate, and letter case is
    // ignored. For Chinese the script decides first, then the region, and a bare "zh" stays plain
    // Chinese. "C" and "POSIX" mean English, while an unlisted language gives Unknown.
    const std::vector<std::pair<const char*, Lang>> cases = {
        {"zh_TW.UTF-8", Lang::ChineseTraditional},
        {"zh_HK", Lang::ChineseTraditional},
        {"zh-Hant", Lang::ChineseTraditional},
        {"zh_Hant_SG", Lang::ChineseTraditional},  // the script says more than the region
        {"zh_CN.GB18030", Lang::ChineseSimplified},
        {"zh-SG", Lang::ChineseSimplified},
        {"zh", Lang::Chinese},
        {"ja", Lang::Japanese},
        {"ja_JP.UTF-8", Lang::Japanese},
        {"ko_KR.utf8", Lang::Korean},
        {"th_TH", Lang::Thai},
        {"pt_BR.UTF-8", Lang::Portuguese},
        {"de_DE@euro", Lang::German},
        {"EN_us", Lang::English},
        {"vi_VN", Lang::Vietnamese},
        {"id_ID", Lang::Indonesian},
        {"nb_NO", Lang::Norwegian},
        {"C", Lang::English},
        {"C.UTF-8", Lang::English},
        {"POSIX", Lang::English},
        {"tlh", Lang::Unknown},
        {"xx_YY", Lang::Unknown},
    };
    for (const auto& [locale, expected] : cases) {
        EXPECT_EQ(Platform::LanguageFromLocale(locale), expected) << locale;
    }
}

/// Sets or clears the locale variables for one test and puts them back after.
class LocaleEnvironment {
public:
    // Copies each value before clearing it, since the pointer from getenv may not outlive a change
    // to the environment. An unset variable is kept as nullopt, apart from one set to an empty
    // string.
    LocaleEnvironment() {
        for (const char* name : Names) {
            const char* v = std::getenv(name);
            saved_.emplace_back(v ? std::optional<std::string>(v) : std::nullopt);
            ::unsetenv(name);
        }
    }
    // Relies on saved_ having the order of Names; variables that were unset are unset again.
    ~LocaleEnvironment() {
        for (std::size_t i = 0; i < std::size(Names); ++i) {
            if (saved_[i]) {
                ::setenv(Names[i], saved_[i]->c_str(), 1);
            } else {
                ::unsetenv(Names[i]);
            }
        }
    }
    static constexpr const char* Names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

private:
    std::vector<std::optional<std::string>> saved_;
};

TEST(PlatformLanguage, EnvironmentVariablesInPriorityOrder) {
    struct Case {
        // nullptr leaves a variable unset, while "" sets it to an empty value.
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        Lang expected;
    };
    const std::vector<Case> cases = {
        {nullptr, nullptr, nullptr, Lang::English},
        {nullptr, nullptr, "zh_TW.UTF-8", Lang::ChineseTraditional},
        {nullptr, "ja_JP.UTF-8", "zh_TW.UTF-8", Lang::Japanese},
        {"zh_CN.UTF-8", "ja_JP.UTF-8", "zh_TW.UTF-8", Lang::ChineseSimplified},
        {"", "", "ko_KR.UTF-8", Lang::Korean},  // empty values do not count
    };
    for (const Case& c : cases) {
        // Made anew for each case and before the setenv calls: it clears what the machine or the
        // previous case had set, and restores it when the iteration ends.
        LocaleEnvironment env;
        if (c.lcAll) ::setenv("LC_ALL", c.lcAll, 1);
        if (c.lcMessages) ::setenv("LC_MESSAGES", c.lcMessages, 1);
        if (c.lang) ::setenv("LANG", c.lang, 1);
        EXPECT_EQ(Platform::SystemLanguage(), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
    }
}

TEST(PlatformInfo, VersionIsTheProjectVersionAndDesktopIsNotMobile) {
    // The number is written out here, so raising the project version means changing this line too.
    EXPECT_EQ(Platform::ApplicationVersion(), "0.1.0");
    EXPECT_FALSE(Platform::IsMobilePlatform());
}

TEST(PlatformUrl, OnlyWebAddressesAreOpenedAndAsOneArgument) {
    // Other schemes, addresses without a host, and ones with a blank or a line break are refused.
    // "--help" would reach the opener as an option, not as an address.
    const std::vector<const char*> refused = {
        "",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "mailto:someone@example.com",
        "ftp://example.com/",
        "http://",
        "https:///path",
        "https://example.com/a b",
        "https://example.com/\nsecond-line",
        "--help",
        "example.com",
    };
    for (const char* url : refused) {
        EXPECT_FALSE(Platform::OpenUrlCommand(url).has_value()) << url;
    }
    // Full of shell syntax but without a blank, as ${IFS} stands in for one, so it passes the
    // check. It must come out unchanged as a single argument.
    const std::string hostile = "https://example.com/?q=$(touch${IFS}/tmp/x);echo`id`|&'\"<>";
    const auto command = Platform::OpenUrlCommand(hostile);
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(*command, (std::vector<std::string>{"xdg-open", hostile}));
    // The scheme is matched without regard to case.
    EXPECT_TRUE(Platform::OpenUrlCommand("HTTP://Example.com").has_value());
    EXPECT_TRUE(Platform::OpenUrlCommand("https://example.com:8443/event?id=1#top").has_value());
}

TEST(PlatformUrl, RefusalStartsNothingAndLogsNoAddress) {
    std::vector<std::string> lines;
    Log::SetSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    const bool opened = Platform::OpenURL("file:///home/player/secret-token-123");
    // The sink refers to the local vector, so it has to go before the test returns.
    Log::SetSink({});
    EXPECT_FALSE(opened);
    // A refusal is logged exactly once, and that line must not repeat the address.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find("secret-token-123"), std::string::npos);
}

// The opener runs without a shell: shell syntax in the address reaches it as
// plain text and runs nothing.
TEST(PlatformUrl, OpenerGetsTheAddressVerbatimWithoutAShell) {
    const fs::path dir = fs::temp_directory_path() / ("atoll-url-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path opener = dir / "fake-opener";
    const fs::path out = dir / "argument";
    const fs::path witness = dir / "pwned";
    {
        // The inner scope closes the script before it is run: Linux refuses to execute a file that
        // is still open for writing.
        std::ofstream script(opener);
        // Writes to a ".tmp" name and then renames it, so the wait loop below cannot see a
        // half-written result. printf '%s' adds no newline that would spoil the comparison.
        script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << out.string() << ".tmp' && mv '" << out.string() << ".tmp' '"
               << out.string() << "'\n";
    }
    fs::permissions(opener, fs::perms::owner_all);
    Platform::SetUrlOpener(opener.string());
    // If a shell read this address, either touch would create the witness file.
    const std::string url = "https://example.com/?a=$(touch${IFS}" + witness.string() + ")&b=`touch${IFS}" + witness.string() + "`;";
    const bool opened = Platform::OpenURL(url);
    Platform::SetUrlOpener("xdg-open");
    ASSERT_TRUE(opened);
    // The opener is not waited for: give it a moment to write what it got.
    for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait ends after 500 rounds of 10 ms, about 5 seconds. If the file is still missing, the
    // text read is empty and the comparison fails.
    std::ifstream in(out);
    const std::string received((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(received, url);
    EXPECT_FALSE(fs::exists(witness));
    fs::remove_all(dir);
}

TEST(PlatformUrl, MissingOpenerIsAFailureNotACrash) {
    Platform::SetUrlOpener("/nonexistent/opener");
    std::vector<std::string> lines;
    Log::SetSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    const bool opened = Platform::OpenURL("https://example.com/");
    Log::SetSink({});
    Platform::SetUrlOpener("xdg-open");
    // Though the opener is not waited for, a failure to start it must still come back to the
    // caller.
    EXPECT_FALSE(opened);
    EXPECT_EQ(lines.size(), 1u);
}

TEST(PlatformDevice, ClipboardAndSleepWithoutAndWithVideo) {
    // Headless: the process keeps the text itself.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_TRUE(Platform::CopyToClipboard("0xWALLET"));
    EXPECT_EQ(Platform::ClipboardText(), "0xWALLET");
    Platform::SetSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(Platform::sleepTimeout(), SleepTimeout::NeverSleep);
    // Without video there is no screen saver to switch, so the wish is left in the hint that SDL
    // reads when video starts.
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER), "0");

    // The dummy driver needs no display. SDL picks its driver during initialisation, so the hint
    // has to come first.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    Platform::SetSleepTimeout(SleepTimeout::SystemSetting);
    EXPECT_EQ(SDL_IsScreenSaverEnabled(), SDL_TRUE);
    Platform::SetSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(SDL_IsScreenSaverEnabled(), SDL_FALSE);
    EXPECT_TRUE(Platform::CopyToClipboard("\xe5\xb3\xb6 island"));
    EXPECT_EQ(Platform::ClipboardText(), "\xe5\xb3\xb6 island");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Keeps NeverSleep from staying in force for later tests.
    Platform::SetSleepTimeout(SleepTimeout::SystemSetting);
}

} // namespace
} // namespace atl::engine
