// The game program with --script and --dump-state, run as a player's shell
// would run it: headless, with a fixed frame time, in a folder of its own.

#include "engine/json/Fields.hpp"
#include "engine/json/JsonReader.hpp"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The parts of the dump these tests read, through the project's own reader.
struct DumpRect {
    float x = 0, y = 0, width = 0, height = 0;
    ATOLL_JSON_FIELDS(DumpRect, x, y, width, height)
};
struct DumpLabel {
    std::string text;
    std::string name;
    DumpRect rect;
    ATOLL_JSON_FIELDS(DumpLabel, text, name, rect)
};
struct DumpButton {
    std::string text;
    std::string name;
    DumpRect rect;
    bool interactable = false;
    ATOLL_JSON_FIELDS(DumpButton, text, name, rect, interactable)
};
// The macro knows only the members named in its list, so a new member has to be added there as
// well. Parts of the dump without a member here, such as "gateway" and "player", are checked by
// searching the raw text.
struct Dump {
    std::uint64_t frame = 0;
    double gameTime = -1;
    std::string gameState;
    std::string language;
    std::string scene;
    std::vector<DumpLabel> labels;
    std::vector<DumpButton> buttons;
    ATOLL_JSON_FIELDS(Dump, frame, gameTime, gameState, language, scene, labels, buttons)
};

// Reads in binary mode, so that the bytes of a PNG come back unchanged. A file that cannot be
// opened gives an empty string, not an error; a check on the content then fails by itself, while a
// check that something is absent needs another that proves the file was written.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives each test a folder of its own, where scripts are written, the game runs and its output is
// read back. Run waits for the game to end, so files can be read as soon as it returns.
class AtollProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time apart, the test's name
        // keeps the tests of one process apart.
        dir = fs::temp_directory_path() / ("atoll_program_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A failed run leaves its folder behind, and process ids come round again: old dumps must
        // not pass for new ones.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // After a failure the folder stays, with the scripts, dumps and logs needed to look into
        // it.
        if (!HasFailure()) fs::remove_all(dir);
    }

    // The unnamed stream is closed at the end of the statement, so the text is on disk before a
    // game is started.
    void WriteScript(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }

    /// Runs the game in `dir` with `arguments` and frames of `frameSeconds`;
    /// the exit status, with its standard error in `err`.
    int Run(const std::string& arguments, const std::string& frameSeconds = "0.02") {
        // The shell enters `dir` first, so relative names in `arguments` and both redirections
        // land there. `arguments` goes in unquoted: a caller must quote whatever the shell would
        // split or expand. With the display variables removed the game cannot reach a desktop
        // session.
        const std::string command =
            "cd '" + dir.string() +
            "' && env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy '" ATOLL_PROGRAM
            "' --headless --fast --dt " + frameSeconds + " --data-dir data " +
            arguments + " > out.txt 2> err.txt";
        const int status = std::system(command.c_str());
        err = ReadText(dir / "err.txt");
        // -1 is no exit status a program can have, so a shell ended by a signal matches none of
        // the expected values.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A failed read is recorded with EXPECT, because ASSERT cannot be used in a function that
    // returns a value. The caller goes on with whatever was filled in by then.
    Dump ReadDump(const fs::path& file) {
        Dump dump;
        const std::string text = ReadText(file);
        EXPECT_TRUE(atl::json::ReadInto(dump, text)) << file << " is no JSON object: " << text;
        return dump;
    }

    fs::path dir;
    // Standard error of the latest Run; the next one overwrites it.
    std::string err;
};

TEST_F(AtollProgram, ABadScriptStopsTheGameBeforeItsFirstFrame) {
    struct Case {
        const char* name;
        const char* text; // null: the file does not exist
        const char* message;
    };
    const Case cases[] = {
        {"unknown command", "wait 1\nfly 3 4\n", "s.script:2: unknown command \"fly\""},
        {"missing argument", "# comment\n\ntap 640\n", "s.script:3: tap: missing Y (tap X Y)"},
        {"unreadable number", "wait one\n", "s.script:1: wait: \"one\" is not a number (SECONDS)"},
        {"missing file", nullptr, "s.script:0: cannot read the script: No such file or directory"},
    };
    for (const Case& c : cases) {
        // The cases share one folder. Without this the "missing file" case would find the script
        // of the case before it, and an old dump could hide whether this run wrote one.
        fs::remove(dir / "s.script");
        fs::remove(dir / "end.json");
        if (c.text) WriteScript("s.script", c.text);
        EXPECT_EQ(Run("--script s.script --dump-state end.json"), 2) << c.name;
        // The whole of standard error is compared, so the message must be the only thing printed.
        EXPECT_EQ(err, std::string(c.message) + "\n") << c.name;
        // No frame ran: the loading scene never started the state machine,
        // and the program did not get as far as writing its dump.
        EXPECT_EQ(err.find("SetGameState"), std::string::npos) << c.name;
        EXPECT_FALSE(fs::exists(dir / "end.json")) << c.name;
    }
}

TEST_F(AtollProgram, ABadClockStartStopsTheGameBeforeItsFirstFrame) {
    struct Case {
        const char* arguments;
        const char* message;
    };
    const char* expected = "atoll: --clock-start: expected a UTC time such as 2023-07-15T23:59:00Z\n";
    // Each bad time breaks one thing: no time of day, a day that is not in the calendar, hour 24,
    // an offset in place of Z, no date at all. The last case has a valid time and lacks the script
    // instead.
    const Case cases[] = {
        {"--clock-start 2023-07-15", expected},
        {"--clock-start 2023-02-30T10:00:00Z", expected},  // no such day
        {"--clock-start 2023-07-15T24:00:00Z", expected},
        {"--clock-start 2023-07-15T12:00:00+02:00", expected},
        {"--clock-start tomorrow", expected},
        {"--clock-start 2023-07-15T12:00:00Z --dump-state end.json",
         "atoll: --clock-start moves the clock of a scripted run: it needs --script\n"},
    };
    WriteScript("s.script", "quit\n");
    for (const Case& c : cases) {
        fs::remove(dir / "end.json");
        // A script is passed wherever the time itself is the fault, so that the complaint about a
        // missing --script cannot come first. The last case expects that very complaint and gets
        // none.
        const std::string script = std::string(c.message) == expected ? "--script s.script " : "";
        EXPECT_EQ(Run(script + c.arguments), 2) << c.arguments;
        EXPECT_EQ(err, c.message) << c.arguments;
        EXPECT_FALSE(fs::exists(dir / "end.json")) << c.arguments;
    }
}

TEST_F(AtollProgram, AWaitForThatTimesOutExitsWithStatus3AndAFailureDump) {
    WriteScript("late.script",
                "# the game cannot reach play without a sign-in\nwait-for state Gameplay timeout 2\nquit\n");
    EXPECT_EQ(Run("--script late.script --dump-state end.json"), 3);
    EXPECT_NE(
        err.find("late.script:2: wait-for state Gameplay timed out after 2 s of game time (the state is "
                 "LoginAccount)"),
        std::string::npos)
        << err;
    EXPECT_NE(err.find("late.script.failed.json"), std::string::npos) << err;
    ASSERT_TRUE(fs::exists(dir / "late.script.failed.json"));
    const Dump failed = ReadDump(dir / "late.script.failed.json");
    EXPECT_EQ(failed.gameState, "LoginAccount");
    // 2 s / 0.02 s = 100 frames, counted from the end of frame 1, gives 101. The dump at exit
    // comes one frame later, at 102.
    EXPECT_EQ(failed.frame, 101u) << "from the end of frame 1, 2 s of 0.02 s frames";
    EXPECT_EQ(ReadDump(dir / "end.json").frame, 102u) << "--dump-state is still written, after the last frame";
}

TEST_F(AtollProgram, TheScriptsQuitLetsTheScreenshotAtQuitBeTaken) {
    WriteScript("quit.script", "wait 0.1\nquit\n");
    EXPECT_EQ(Run("--script quit.script --screenshot last.png"), 0) << err;
    // The first eight bytes are the PNG signature. If no screenshot was written, the text is empty
    // and substr from 0 is still valid, so the comparison fails without throwing.
    EXPECT_EQ(ReadText(dir / "last.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST_F(AtollProgram, TheDumpOfALongHeadlessRunReadsBack) {
    EXPECT_EQ(Run("--frames 300 --dump-state end.json"), 0) << err;
    const Dump dump = ReadDump(dir / "end.json");
    EXPECT_EQ(dump.frame, 300u);
    // 300 frames of 0.02 s make 6 s; the tolerance allows for rounding in the sum.
    EXPECT_NEAR(dump.gameTime, 6.0, 1e-4);
    EXPECT_EQ(dump.gameState, "LoginAccount");
    EXPECT_EQ(dump.language, "English");
    EXPECT_EQ(dump.scene, "Scenes/LoadingScene");
    // ASSERT leaves the test here, as front() of an empty vector is undefined.
    ASSERT_FALSE(dump.labels.empty());
    EXPECT_EQ(dump.labels.front().text, "atoll");
    // The buttons come in drawing order: the sign-in button under the terms'.
    ASSERT_EQ(dump.buttons.size(), 2u);
    EXPECT_EQ(dump.buttons[0].name, "GoogleSignInButton");
    EXPECT_EQ(dump.buttons[0].text, "Sign in with Google");
    EXPECT_TRUE(dump.buttons[0].interactable);
    EXPECT_EQ(dump.buttons[1].text, "Confirm / 確認");
    EXPECT_GT(dump.buttons[1].rect.width, 0);
}

TEST_F(AtollProgram, ScreenshotsAndDumpsMidScriptAndTheGameRunsOnAfterTheEnd) {
    WriteScript("shots.script",
                "wait-for text \"Sign in with Google\"\nscreenshot shot.png\ndump mid.json\n");
    EXPECT_EQ(Run("--script shots.script --frames 120 --dump-state end.json"), 0) << err;
    const std::string png = ReadText(dir / "shot.png");
    // substr throws when it starts beyond the end, so the size is settled before the header is
    // read.
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // Width and height are stored with the high byte first: 0x0500 is 1280 and 0x02D0 is 720. The
    // length 8 is given because the literal starts with a zero byte, where a plain C string would
    // end.
    EXPECT_EQ(png.substr(16, 8), std::string("\x00\x00\x05\x00\x00\x00\x02\xd0", 8)) << "1280 × 720";
    const Dump mid = ReadDump(dir / "mid.json");
    EXPECT_EQ(mid.gameState, "LoginAccount");
    EXPECT_LT(mid.frame, 120u);
    EXPECT_EQ(ReadDump(dir / "end.json").frame, 120u) << "the end of the script does not end the game";
    EXPECT_NE(err.find("script: shots.script:2: screenshot shot.png"), std::string::npos) << err;
    EXPECT_NE(err.find("end of the script; the game keeps running"), std::string::npos) << err;
}

TEST_F(AtollProgram, DumpsOnTheSignInScreenMakeNoManagerAndSendNothing) {
    // Dumps on the sign-in screen, then long enough for any manager made by
    // them to run its periodic work (the trash refresh comes after 600 s).
    WriteScript("s.script", "wait-for state LoginAccount timeout 60\n"
                            "dump first.json\n"
                            "wait 1\n"
                            "dump second.json\n"
                            "wait 610\n"
                            "quit\n");
    // Long frames: ten minutes of play in a few seconds.
    ASSERT_EQ(Run("--script s.script --dump-state end.json", "0.5"), 0) << err;
    // The loading scene makes these two; nothing else exists before sign-in.
    for (const char* manager : {"GameController", "RTDBConnection"}) {
        // These finds also prove that the log still uses this wording. If it changed, the searches
        // for the other managers below would find nothing and pass for the wrong reason.
        EXPECT_NE(err.find(std::string("An instance of ") + manager + " is needed"), std::string::npos) << err;
    }
    for (const char* manager : {"PlayerController", "TableController", "SceneController", "UIController",
                                "CameraControl", "AudioController", "FontController"}) {
        EXPECT_EQ(err.find(std::string("An instance of ") + manager), std::string::npos)
            << manager << " was made:\n" << err;
    }
    EXPECT_EQ(err.find("UNAUTHENTICATED"), std::string::npos) << err;
    EXPECT_EQ(err.find("warning:"), std::string::npos) << err;
    for (const char* file : {"first.json", "second.json", "end.json"}) {
        const std::string text = ReadText(dir / file);
        EXPECT_EQ(ReadDump(dir / file).gameState, "LoginAccount") << file;
        // The dump is searched as text, so spacing and key order count too. An empty "sent" shows
        // that no request was counted up to that dump; end.json covers the 610 s wait, which takes
        // 1220 frames of 0.5 s.
        EXPECT_NE(text.find(R"("gateway":{"waiting":false,"sent":{}})"), std::string::npos) << file << ": " << text;
        EXPECT_EQ(text.find(R"("player":)"), std::string::npos) << file << " has a player controller";
    }
}

} // namespace

namespace {

/// Starts `command` under /bin/sh in the background; its process id.
pid_t Spawn(const std::string& command) {
    // posix_spawn returns an error number, not -1, when it fails. On success the caller owns the
    // child and has to collect it with waitpid.
    pid_t pid = -1;
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    if (::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return -1;
    return pid;
}

// The search resumes one character after each hit, so overlapping hits count: "aa" is found twice
// in "aaa".
int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

} // namespace

TEST_F(AtollProgram, ALinkGivenWhileAGameRunsReachesThatGameAndStartsNoSecondOne) {
    // The first game stops on the terms until the links have been handed over
    // (a flag the test writes: a wait in game time is no bound on how long the
    // other starts take), then signs in: its login carries what the link named.
    const fs::path sent = dir / "links-sent.flag";
    // The two sides signal each other through files: ready.json tells the test that the game has
    // reached the terms, and the flag tells the game to go on.
    WriteScript("first.script", "wait-for text \"Confirm / 確認\" timeout 120\n"
                                "dump ready.json\n"
                                "wait-for file " + sent.string() + " timeout 120\n"
                                "tap-text \"Confirm / 確認\"\n"
                                "wait-for state Gameplay timeout 120\n"
                                "quit\n");
    // exec replaces the shell with the game, so the process id from Spawn is the game's own and
    // waitpid reports its exit status.
    const std::string first = "cd '" + dir.string() +
                              "' && exec env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR SDL_AUDIODRIVER=dummy '"
                              ATOLL_PROGRAM "' --headless --dt 0.02 --data-dir data --sign-in anonymous"
                              " --script first.script --dump-state dump.json > first-out.txt 2> first-err.txt";
    const pid_t game = Spawn(first);
    // This also keeps -1 away from waitpid below, where it would mean any child.
    ASSERT_GT(game, 0);
    // A steady clock, so that a change of the system time cannot shorten or stretch the 90 s.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!fs::exists(dir / "ready.json") && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(fs::exists(dir / "ready.json")) << ReadText(dir / "first-err.txt");

    // Only the owner may use the socket.
    struct stat socket {};
    ASSERT_EQ(::stat((dir / "data" / "atoll-links.sock").c_str(), &socket), 0);
    EXPECT_TRUE(S_ISSOCK(socket.st_mode));
    EXPECT_EQ(socket.st_mode & 0777, 0600u);

    struct Case {
        std::string arguments;
        int status;
        std::string said;
    };
    // The two refused links come before the good one, with other targets. If either were handed
    // over all the same, its 5 or 9 could turn up in the login where 12 is expected.
    const std::vector<Case> cases = {
        {"--link 'http://example.com/?target=5'", 2, "not an atoll:// link"},
        {"--link 'atoll://open?target=9 x'", 2, "not an atoll:// link"},
        {"--link 'atoll://open?target=12'", 0, "went to the game already running"},
    };
    for (const auto& c : cases) {
        const std::string second = "cd '" + dir.string() +
                                   "' && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR SDL_AUDIODRIVER=dummy '"
                                   ATOLL_PROGRAM "' --headless --frames 5 --data-dir data " + c.arguments +
                                   " > second-out.txt 2>&1";
        // system returns when the second start has ended, so all three links are dealt with before
        // the flag is written.
        const int status = std::system(second.c_str());
        EXPECT_TRUE(WIFEXITED(status)) << c.arguments;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.arguments;
        EXPECT_NE(ReadText(dir / "second-out.txt").find(c.said), std::string::npos)
            << c.arguments << ": " << ReadText(dir / "second-out.txt");
    }

    std::ofstream(sent) << "sent\n";

    int status = 0;
    // Blocks until the first game quits. Its dump, its log and the removal of its socket are
    // settled only then, so they are checked after this.
    ASSERT_EQ(::waitpid(game, &status, 0), game);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadText(dir / "first-err.txt");
    const std::string dump = ReadText(dir / "dump.json");
    EXPECT_NE(dump.find("\"deeplinksource\":\"12\""), std::string::npos) << dump;
    // One game started on the folder: the second start never opened one.
    EXPECT_EQ(Count(ReadText(dir / "data" / "atoll.log"), "atoll: assets from"), 1);
    EXPECT_FALSE(fs::exists(dir / "data" / "atoll-links.sock")) << "the socket outlived its game";
}
