/*
 * Checks how the window's size and fullscreen flag are parsed from TOML text, edited into it and
 * saved to disk. The parse cases go straight through ParseSettings; the edit cases run
 * WithWindowSettings and then parse its result, so an edit has to match byte for byte and also
 * read back as the window it was given. The save tests call SaveWindowSettings on a real file in a
 * folder that the fixture makes anew for each test, and look at the content, the mode bits and
 * what is left behind.
 */
#include "app/GameSettings.hpp"
#include "app/WindowSettings.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using atl::game::GameSettings;
using atl::game::WindowSettings;

// Binary mode keeps line breaks as they are on disk, so the result can be compared byte for byte.
// A file that cannot be opened gives an empty string, not an error.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(WindowSettingsFile, TheWindowTableIsReadAndBadSizesMakeTheFileBad) {
    struct Case {
        const char* text;
        bool ok;
        WindowSettings expected;
        // Searched for as a part of the message, so a case may give just the key when the exact
        // wording does not matter.
        const char* error;
    };
    // 319 and 179 lie one below the smallest sizes and 16385 one above the largest, which pins the
    // limits as inclusive. 800.5 is in range and fails only for not being whole. A key that is
    // absent keeps its default: 1280 by 720, not fullscreen.
    const Case cases[] = {
        {"", true, {1280, 720, false}, ""},
        {"[window]\nwidth = 800\nheight = 600\nfullscreen = true\n", true, {800, 600, true}, ""},
        {"[window]\nfullscreen = true\n", true, {1280, 720, true}, ""},
        {"[window]\nwidth = 319\n", false, {}, "window.width: must be a whole number from 320 to 16384"},
        {"[window]\nheight = 179\n", false, {}, "window.height: must be a whole number from 180 to 16384"},
        {"[window]\nwidth = 16385\n", false, {}, "window.width"},
        {"[window]\nwidth = 800.5\n", false, {}, "window.width"},
        {"[window]\nwidth = \"800\"\n", false, {}, "window.width: expected a number"},
        {"[window]\nfullscreen = 1\n", false, {}, "window.fullscreen: expected true or false"},
        {"window = 3\n", false, {}, "window: expected a table"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so a value or warning from one text cannot leak into the next.
        GameSettings settings;
        std::string error;
        std::vector<std::string> warnings;
        const bool ok = atl::game::ParseSettings(c.text, "settings.toml", settings, error, warnings);
        EXPECT_EQ(ok, c.ok) << c.text << " → " << error;
        // For a rejected text only the message is checked; what the parser left in settings is not
        // looked at.
        if (ok) EXPECT_EQ(settings.window, c.expected) << c.text;
        else EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " → " << error;
        EXPECT_TRUE(warnings.empty()) << c.text;
    }
}

TEST(WindowSettingsFile, TheEditSetsTheWindowAndKeepsEveryOtherLine) {
    // Each field differs from its default, so a key the edit failed to write shows up when the
    // text is read back.
    const WindowSettings window{.width = 1000, .height = 700, .fullscreen = true};
    struct Case {
        const char* what;
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {"empty file", "", "[window]\nwidth = 1000\nheight = 700\nfullscreen = true\n"},
        {"no window table: added at the end",
         "# my settings\n[backend]\nurl = \"http://127.0.0.1:8080\"  # the server\n",
         "# my settings\n[backend]\nurl = \"http://127.0.0.1:8080\"  # the server\n\n[window]\nwidth = 1000\nheight = "
         "700\nfullscreen = true\n"},
        {"keys replaced in place, comments after them kept",
         "[window]\n# how big\nwidth = 800 # points\n  height=600\nfullscreen = false\n\n[wallet]\ndeposit_address = "
         "\"0x0000000000000000000000000000000000000001\"\n",
         "[window]\n# how big\nwidth = 1000 # points\n  height = 700\nfullscreen = true\n\n[wallet]\ndeposit_address = "
         "\"0x0000000000000000000000000000000000000001\"\n"},
        {"missing keys go after the table's last line, before the blank lines",
         "[ window ]  # remembered by the game\nwidth = 800\n\n\n[developer]\naccount = \"dev\"\n",
         "[ window ]  # remembered by the game\nwidth = 1000\nheight = 700\nfullscreen = true\n\n\n[developer]\naccount "
         "= \"dev\"\n"},
        {"no line break at the end", "[window]\nwidth = 800", "[window]\nwidth = 1000\nheight = 700\nfullscreen = true"},
        {"a look-alike key elsewhere is left alone", "[backend]\ntimeout = 5\n[window]\n[developer]\naccount = \"width\"\n",
         "[backend]\ntimeout = 5\n[window]\nwidth = 1000\nheight = 700\nfullscreen = true\n[developer]\naccount = "
         "\"width\"\n"},
    };
    for (const Case& c : cases) {
        const auto edited = atl::game::WithWindowSettings(c.before, window);
        // The result is dereferenced next, so an empty one has to end the test here.
        ASSERT_TRUE(edited) << c.what;
        EXPECT_EQ(*edited, c.after) << c.what;
        GameSettings read;
        std::string error;
        std::vector<std::string> warnings;
        ASSERT_TRUE(atl::game::ParseSettings(*edited, "edited", read, error, warnings)) << c.what << ": " << error;
        EXPECT_EQ(read.window, window) << c.what;
    }
}

TEST(WindowSettingsFile, ATableTheEditCannotFollowIsLeftAlone) {
    const WindowSettings window{.width = 1000, .height = 700, .fullscreen = false};
    // In the third text the [window] line belongs to the url's value. Keys written below it would
    // change that url and set no window, so the edit has to refuse.
    const char* cases[] = {
        "window = { width = 800 }\n",           // inline table
        "window.width = 800\n",                 // dotted key at the top
        "[backend]\nurl = \"\"\"\n[window]\nwidth = 3\n\"\"\"\n",  // a header inside a multi-line text
        "[window\nwidth = 800\n",               // not TOML at all
    };
    for (const char* text : cases) EXPECT_FALSE(atl::game::WithWindowSettings(text, window)) << text;
}

class WindowSettingsSave : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep runs and tests that go on at the same time out
        // of each other's folder.
        dir_ = fs::temp_directory_path() / ("atoll-window-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier run that was cut short may have left a folder of the same name.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Only the path is set here; the file does not exist until a test makes it.
        file_ = dir_ / "settings.toml";
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
    fs::path file_;
};

TEST_F(WindowSettingsSave, AMissingFileIsMadeOwnerOnlyAnExistingOneKeepsItsMode) {
    std::string error;
    ASSERT_TRUE(atl::game::SaveWindowSettings(file_, {.width = 900, .height = 600}, error)) << error;
    EXPECT_EQ(Read(file_), "[window]\nwidth = 900\nheight = 600\nfullscreen = false\n");
    struct stat info {};
    ASSERT_EQ(::stat(file_.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also holds, leaving the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    ::chmod(file_.c_str(), 0640);
    // 0640 differs from the 0600 of a new file, so a save that reset the mode would be noticed.
    // The changed width and flag show that this second save did write.
    ASSERT_TRUE(atl::game::SaveWindowSettings(file_, {.width = 901, .height = 600, .fullscreen = true}, error)) << error;
    ASSERT_EQ(::stat(file_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(Read(file_), "[window]\nwidth = 901\nheight = 600\nfullscreen = true\n");
    // No temporary file may stay beside the settings after a save.
    EXPECT_FALSE(fs::exists(dir_ / "settings.toml.tmp"));
}

TEST_F(WindowSettingsSave, AFileThatCannotBeEditedIsNotTouched) {
    const std::string text = "window = { width = 800 }\n# mine\n";
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // save reads it.
    std::ofstream(file_, std::ios::binary) << text;
    std::string error;
    EXPECT_FALSE(atl::game::SaveWindowSettings(file_, {.width = 900, .height = 600}, error));
    EXPECT_NE(error.find("left as it is"), std::string::npos) << error;
    EXPECT_EQ(Read(file_), text);

    // A folder where the file should be: refused, nothing made.
    fs::remove(file_);
    fs::create_directory(file_);
    EXPECT_FALSE(atl::game::SaveWindowSettings(file_, {.width = 900, .height = 600}, error));
    EXPECT_TRUE(fs::is_directory(file_));
}

} // namespace
