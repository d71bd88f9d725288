/*
 * Captures what Log hands to its sink and checks which lines pass the level filter, how control
 * bytes are escaped and how long text is cut. The sink and minimum level are shared by the whole
 * process, so each test that sets them restores them before its captured vector dies.
 */
#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using atl::engine::Log;
using atl::engine::LogLevel;

TEST(Log, SinkReceivesLinesAtOrAboveTheMinimumLevel) {
    std::vector<std::pair<LogLevel, std::string>> lines;
    Log::SetSink([&](LogLevel level, std::string_view line) { lines.emplace_back(level, std::string(line)); });
    Log::SetMinimumLevel(LogLevel::Warning);
    Log::Debug("dropped");
    Log::Warning("kept warning");
    Log::Error("kept error");
    Log::SetMinimumLevel(LogLevel::Debug);
    Log::SetSink({});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::pair(LogLevel::Warning, std::string("kept warning")));
    EXPECT_EQ(lines[1], std::pair(LogLevel::Error, std::string("kept error")));
}

TEST(Log, OutsideTextsAreEscapedAndCutWithoutSplittingACharacter) {
    struct Case {
        std::string text;
        std::size_t max;
        std::string shown;
    };
    // Control bytes become \x and two hex digits, and max counts bytes: 島 takes three, so "ab島"
    // has five and fits a max of 5 but not 4.
    const Case cases[] = {
        {"plain", 300, "plain"},
        {"a\r\nwarning: forged", 300, "a\\x0d\\x0awarning: forged"},
        {"\x1b[31mred\x7f", 300, "\\x1b[31mred\\x7f"},
        {"abcdef", 3, "abc... (6 bytes)"},
        {"ab\xe5\xb3\xb6", 4, "ab... (5 bytes)"},  // the cut falls inside 島: the whole character goes
        {"ab\xe5\xb3\xb6", 5, "ab\xe5\xb3\xb6"},
        {std::string("n\0l", 3), 300, "n\\x00l"},
    };
    for (const Case& c : cases) EXPECT_EQ(Log::Outside(c.text, c.max), c.shown) << c.shown;
}

TEST(Log, EveryLineIsOneLineOfBoundedLength) {
    std::vector<std::string> lines;
    Log::SetSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    Log::Warning("first\nerror: second");
    Log::Warning(std::string(100'000, 'x'));
    Log::SetSink({});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "first\\x0aerror: second");
    // The 32 spare bytes leave room for the cut mark; "... (100000 bytes)" takes 18.
    EXPECT_LE(lines[1].size(), Log::kMaxLineBytes + 32);
    EXPECT_NE(lines[1].find("(100000 bytes)"), std::string::npos);
}
