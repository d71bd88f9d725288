/*
 * Checks the log's file output on real files: line format, level filter, moving earlier files
 * aside, links, a failed open and what a crash leaves behind. The fixture gives each test a fresh
 * temporary folder and a silent sink; a test opens the file through Log, writes lines, then reads
 * the file back whole or line by line. Log's file, sink and minimum level are shared by the whole
 * process, so TearDown puts them back before the next test starts.
 */
#include "engine/core/CrashHandler.hpp"
#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using atl::engine::Log;
using atl::engine::LogFileOptions;
using atl::engine::LogLevel;

// A file that cannot be opened reads as an empty string, so a missing log shows up as a failed
// comparison and not as an exception.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The newline that ends the last line adds no empty entry, and an empty or missing file gives an
// empty vector.
std::vector<std::string> Lines(const fs::path& file) {
    std::vector<std::string> lines;
    std::istringstream in(Read(file));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class LogFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time in separate
        // processes out of each other's folder.
        dir_ = fs::temp_directory_path() / ("atoll-logfile-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a folder left by an earlier run could hold old logs
        // that would upset the counts of files.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "atoll.log";
        // Keep the suite's stderr clean: the lines are read from the file.
        Log::SetSink([](LogLevel, std::string_view) {});
    }
    void TearDown() override {
        Log::CloseFile();
        // A test may have set a sink that captures its own locals by reference; it must be gone
        // before anything logs after that test.
        Log::SetSink({});
        Log::SetMinimumLevel(LogLevel::Debug);
        fs::remove_all(dir_);
    }
    fs::path dir_;
    fs::path file_;
};

TEST_F(LogFile, LinesGoToTheFileWithTimeAndLevelEscapedAsOnStderr) {
    ASSERT_TRUE(Log::OpenFile(file_));
    Log::Debug("one");
    Log::Warning("two\nerror: forged");
    Log::Error("three");
    const auto lines = Lines(file_);
    // The line break inside the second message must not start a fourth line.
    ASSERT_EQ(lines.size(), 3u) << Read(file_);
    // "2025-06-01T10:00:00.123Z debug: one"
    for (const auto& line : lines) {
        // The time takes 24 characters (0 to 23) and a space follows at 24, so the level begins at
        // 25. Asserting the length first keeps the indexing and the substr(25) calls below in
        // range.
        ASSERT_GT(line.size(), 25u);
        EXPECT_EQ(line[4], '-');
        EXPECT_EQ(line[10], 'T');
        EXPECT_EQ(line[23], 'Z');
        EXPECT_EQ(line[24], ' ');
    }
    EXPECT_EQ(lines[0].substr(25), "debug: one");
    // The doubled backslash stands for one in the file: the break is written as the four
    // characters \x0a, so the forged text stays inside the warning's line.
    EXPECT_EQ(lines[1].substr(25), "warning: two\\x0aerror: forged");
    EXPECT_EQ(lines[2].substr(25), "error: three");
    struct stat info {};
    ASSERT_EQ(::stat(file_.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the log is the player's own";
}

TEST_F(LogFile, TheMinimumLevelFiltersTheFileToo) {
    ASSERT_TRUE(Log::OpenFile(file_));
    struct Case {
        LogLevel minimum;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {LogLevel::Debug, {"debug: d", "warning: w", "error: e"}},
        {LogLevel::Warning, {"warning: w", "error: e"}},
        {LogLevel::Error, {"error: e"}},
    };
    for (const Case& c : cases) {
        // Opening again with nothing kept aside starts an empty file, so each case sees its own
        // lines alone.
        ASSERT_TRUE(Log::OpenFile(file_, {.keep = 0}));
        Log::SetMinimumLevel(c.minimum);
        Log::Debug("d");
        Log::Warning("w");
        Log::Error("e");
        std::vector<std::string> seen;
        for (const auto& line : Lines(file_)) seen.push_back(line.substr(25));
        EXPECT_EQ(seen, c.kept);
    }
}

TEST_F(LogFile, LevelNamesOfTheCommandLine) {
    struct Case {
        const char* name;
        std::optional<LogLevel> level;
    };
    // Names must match exactly and in lower case; anything else, the empty string included, gives
    // no level instead of a default.
    const Case cases[] = {{"debug", LogLevel::Debug}, {"warning", LogLevel::Warning}, {"error", LogLevel::Error},
                          {"info", std::nullopt},     {"Debug", std::nullopt},        {"", std::nullopt},
                          {"warn", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(Log::ParseLevel(c.name), c.level) << c.name;
}

TEST_F(LogFile, EachRunBeginsAFileOfItsOwnAndTheLastRunsAreKept) {
    // Five runs with three kept aside: the two oldest are gone.
    for (int run = 1; run <= 5; ++run) {
        // Opening while the previous run's file is still open is enough to move that file aside;
        // no CloseFile is needed in between.
        ASSERT_TRUE(Log::OpenFile(file_, {.keep = 3}));
        Log::Debug("run " + std::to_string(run));
    }
    Log::CloseFile();
    // Returns the text of a file's single line, or the number of lines when there is not exactly
    // one, so that a failed comparison tells what was found.
    auto only = [&](const fs::path& f) {
        const auto lines = Lines(f);
        return lines.size() == 1 ? lines[0].substr(25) : "(" + std::to_string(lines.size()) + " lines)";
    };
    EXPECT_EQ(only(file_), "debug: run 5");
    EXPECT_EQ(only(dir_ / "atoll.log.1"), "debug: run 4");
    EXPECT_EQ(only(dir_ / "atoll.log.2"), "debug: run 3");
    // Each open moves the numbers up by one: run 2 went to .1 at the third open, to .2 at the
    // fourth and to .3 at the fifth, while run 1 dropped off the end.
    EXPECT_EQ(only(dir_ / "atoll.log.3"), "debug: run 2");
    EXPECT_FALSE(fs::exists(dir_ / "atoll.log.4"));
}

TEST_F(LogFile, AFileThatGrowsPastItsLimitIsMovedAsideAndTheNewestLinesStayInTheFile) {
    constexpr std::size_t kMax = 4096;
    ASSERT_TRUE(Log::OpenFile(file_, {.maxBytes = kMax, .keep = 2}));
    const std::string filler(100, 'x');
    // A line takes 135 to 137 bytes: 25 for the time, 7 for "debug: ", the number, a space, 100 of
    // filler and the newline. 200 of them make about 27 KB, more than the 12 KB that three files
    // may hold, so the oldest lines have to go.
    for (int i = 0; i < 200; ++i) Log::Debug(std::to_string(i) + " " + filler);
    Log::CloseFile();
    std::uintmax_t total = 0;
    for (const auto& f : {file_, dir_ / "atoll.log.1", dir_ / "atoll.log.2"}) {
        ASSERT_TRUE(fs::exists(f)) << f;
        EXPECT_LE(fs::file_size(f), kMax) << f;
        total += fs::file_size(f);
    }
    EXPECT_FALSE(fs::exists(dir_ / "atoll.log.3"));
    // No file exceeds 4096 bytes, so a total above 8192 needs a share from all three.
    EXPECT_GT(total, 2 * kMax) << "the files are filled before they are moved aside";
    const auto lines = Lines(file_);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().substr(25, 10), "debug: 199");
    // The files follow each other with no line lost between them.
    const auto before = Lines(dir_ / "atoll.log.1");
    // 25 characters of time and 7 of "debug: " come before the number, and stoi stops at the space
    // after it.
    const int lastBefore = std::stoi(before.back().substr(32));
    const int firstNow = std::stoi(lines.front().substr(32));
    EXPECT_EQ(firstNow, lastBefore + 1);
}

TEST_F(LogFile, ALinkPlantedWhereTheFileGoesIsNotFollowed) {
    const fs::path target = dir_ / "elsewhere";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // log is opened.
    std::ofstream(target) << "keep me\n";
    fs::create_symlink(target, file_);
    ASSERT_TRUE(Log::OpenFile(file_, {.keep = 1}));
    Log::Error("written");
    Log::CloseFile();
    EXPECT_EQ(Read(target), "keep me\n");
    EXPECT_TRUE(fs::is_symlink(dir_ / "atoll.log.1")) << "the link was moved aside, not written through";
    EXPECT_FALSE(fs::is_symlink(file_));
    EXPECT_NE(Read(file_).find("error: written"), std::string::npos);
}

TEST_F(LogFile, AFileThatCannotBeOpenedIsReportedAndLinesStillFlow) {
    std::string error;
    // The parent folder is not created on the way: the open fails and the error names the path.
    EXPECT_FALSE(Log::OpenFile(dir_ / "no-such-folder" / "atoll.log", {}, &error));
    EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;
    EXPECT_EQ(Log::FileDescriptor(), -1);
    std::vector<std::string> seen;
    // The sink gets the bare message, without the time and level that the file's lines carry.
    Log::SetSink([&](LogLevel, std::string_view line) { seen.emplace_back(line); });
    Log::Warning("still here");
    EXPECT_EQ(seen, std::vector<std::string>{"still here"});
}

// Kept out of line so that it has a frame of its own in the backtrace; volatile tells the compiler
// to keep the write.
[[gnu::noinline]] void CrashInAFunctionOfItsOwn() {
    volatile int* nowhere = nullptr;
    *nowhere = 7;
}

TEST_F(LogFile, AFatalSignalLeavesTheLastLinesAndABacktraceInTheFile) {
    // The death test matches its pattern against the child's stderr, so the fixture's silent sink
    // has to be taken out first.
    Log::SetSink({});
    // The crash happens in a child process, and the file it leaves is read here afterwards. The
    // child must really die of the signal: a handler that exited normally would fail the check, as
    // does the exit code 3 for a log that did not open.
    EXPECT_EXIT(
        {
            atl::engine::CrashHandler::Install();
            if (!Log::OpenFile(file_)) std::_Exit(3);
            Log::Debug("the last line before the crash");
            CrashInAFunctionOfItsOwn();
        },
        ::testing::KilledBySignal(SIGSEGV), "crash: signal 11 \\(SIGSEGV\\)");
    const std::string text = Read(file_);
    const auto last = text.find("debug: the last line before the crash");
    const auto crash = text.find("error: crash: signal 11 (SIGSEGV), backtrace:");
    const auto end = text.find("error: crash: end of backtrace");
    ASSERT_NE(last, std::string::npos) << text;
    ASSERT_NE(crash, std::string::npos) << text;
    ASSERT_NE(end, std::string::npos) << text;
    EXPECT_LT(last, crash);
    EXPECT_LT(crash, end);
    // One frame per line between the two, at least the handler's, the
    // crashing function's and main's.
    int frames = 0;
    std::istringstream between(text.substr(crash, end - crash));
    for (std::string line; std::getline(between, line);)
        if (line.find("[0x") != std::string::npos) ++frames;
    EXPECT_GE(frames, 3) << text;
}

} // namespace
