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
