/*
 * Tests the stored preferences against real files, and the folder check beneath them. The fixture
 * points Paths at a folder of its own, so each of its tests starts with no saved keys. The tests
 * change values in memory, write them out with Save, and call Reload to drop the memory and read
 * the file again. Damaged content is put straight at Prefs::FilePath() before a Reload. The last
 * test needs no fixture, because it hands its folders to Paths directly.
 */
#include "engine/core/Paths.hpp"
#include "engine/core/Prefs.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace atl::engine;

namespace {

// Prefs and the folder override are reached through static calls, so what one test leaves there
// would be seen by the next. Both SetUp and TearDown therefore reset them.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel runs apart, and the test name keeps the tests of one run
        // apart.
        dir = std::filesystem::temp_directory_path() /
              ("atoll-prefs-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        Paths::SetDataDirOverride(dir);
        // Must follow the override: Reload reads from the folder in force at that moment.
        Prefs::Reload();
    }
    void TearDown() override {
        Paths::SetDataDirOverride({});
        Prefs::Reload();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

TEST_F(PrefsTest, ValuesSurviveARestart) {
    EXPECT_FALSE(Prefs::HasKey("LoginMethod"));
    Prefs::SetInt("LoginMethod", 2);
    Prefs::SetString("AgreeTermOfUse", "yes");
    Prefs::SetInt("gone", 1);
    Prefs::DeleteKey("gone");
    ASSERT_TRUE(Prefs::Save());

    Prefs::Reload();  // as a new process would
    EXPECT_TRUE(Prefs::HasKey("LoginMethod"));
    EXPECT_EQ(Prefs::GetInt("LoginMethod"), 2);
    EXPECT_EQ(Prefs::GetString("AgreeTermOfUse"), "yes");
    EXPECT_FALSE(Prefs::HasKey("gone"));
    EXPECT_EQ(Prefs::GetInt("missing", 7), 7);
    EXPECT_EQ(Prefs::GetString("LoginMethod", "text"), "text");  // wrong kind → default
    EXPECT_FALSE(std::filesystem::exists(Prefs::FilePath().string() + ".tmp"));
}

TEST_F(PrefsTest, UnsavedChangesAreNotWritten) {
    // SetInt changes memory only, so a Reload without Save loses the value.
    Prefs::SetInt("BGM", 0);
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("BGM"));
}

TEST_F(PrefsTest, CorruptFileIsSetAsideAndTreatedAsEmpty) {
    // Broken syntax, an array, an empty file and a bare string: the second and the last are valid
    // JSON, but the root has to be an object.
    for (const char* content : {"{not json", "[1,2]", "", "\"text\""}) {
        std::filesystem::create_directories(dir);
        // The unnamed stream closes at the end of the statement, so the bytes are in the file
        // before Reload opens it.
        std::ofstream(Prefs::FilePath()) << content;
        Prefs::Reload();
        EXPECT_FALSE(Prefs::HasKey("BGM")) << content;
        EXPECT_EQ(Prefs::GetInt("BGM", 1), 1);
        EXPECT_TRUE(std::filesystem::exists(Prefs::FilePath().string() + ".corrupt")) << content;
        // The 0 differs from the default 1 used below, so reading 0 proves that the value came
        // from the new file.
        Prefs::SetInt("BGM", 0);
        ASSERT_TRUE(Prefs::Save());
        Prefs::Reload();
        EXPECT_EQ(Prefs::GetInt("BGM", 1), 0);
        // A copy left here would satisfy the next round's check even if nothing had been set
        // aside.
        std::filesystem::remove(Prefs::FilePath().string() + ".corrupt");
    }
}

TEST_F(PrefsTest, AnOverDeepFileIsSetAsideLikeADamagedOneAndSavingWorks) {
    std::filesystem::create_directories(dir);
    // The brackets match, so the syntax is valid and only the depth of 100000 arrays is wrong.
    const std::string deep = R"({"LoginMethod": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
    { std::ofstream(Prefs::FilePath()) << "earlier copy"; }
    // Takes the usual name for damaged files, so the next one has to go to ".corrupt.1".
    std::filesystem::rename(Prefs::FilePath(), Prefs::FilePath().string() + ".corrupt");
    { std::ofstream(Prefs::FilePath()) << deep; }
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("LoginMethod"));
    Prefs::SetString("LoginMethod", "Google");
    ASSERT_TRUE(Prefs::Save());  // would overflow the stack with the deep value kept
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetString("LoginMethod"), "Google");
    std::ifstream earlier(Prefs::FilePath().string() + ".corrupt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "earlier copy") << "never overwritten";
    EXPECT_EQ(std::filesystem::file_size(Prefs::FilePath().string() + ".corrupt.1"), deep.size());
}

TEST_F(PrefsTest, AFifoInPlaceOfTheFileDoesNotBlockTheStart) {
    std::filesystem::create_directories(dir);
    // Opening a FIFO for reading normally blocks until someone opens it for writing, which nobody
    // does here.
    ASSERT_EQ(::mkfifo(Prefs::FilePath().c_str(), 0600), 0);
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("LoginMethod"));  // returns instead of waiting for a writer
    EXPECT_EQ(Prefs::GetInt("AgreeTermOfUse", 3), 3);
}

TEST(PathsTest, AFolderOfAnotherUserOrWritableByOthersIsRefused) {
    const auto base = std::filesystem::temp_directory_path() / ("atoll-paths-" + std::to_string(::getpid()));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    std::string reason;

    // Two levels are missing, so EnsureDir has to create the parent as well.
    const auto fresh = base / "fresh" / "atoll";
    EXPECT_TRUE(Paths::EnsureDir(fresh, &reason)) << reason;
    EXPECT_EQ(std::filesystem::status(fresh).permissions(), std::filesystem::perms::owner_all);

    const auto open = base / "open";
    std::filesystem::create_directories(open);
    std::filesystem::permissions(open, std::filesystem::perms::all);
    EXPECT_FALSE(Paths::EnsureDir(open, &reason));
    EXPECT_NE(reason.find("written by other users"), std::string::npos) << reason;
    EXPECT_FALSE(Paths::IsPrivateDir(open));

    const auto notFolder = base / "file";
    { std::ofstream(notFolder) << "x"; }
    EXPECT_FALSE(Paths::EnsureDir(notFolder, &reason));

    // Only root may give a folder away, so other users skip this part.
    if (::geteuid() == 0) {
        // As root a folder can be handed to another user, as one left in /tmp would be.
        const auto theirs = base / "theirs";
        std::filesystem::create_directories(theirs);
        // Mode 0700 leaves the foreign owner as the one ground for refusal.
        std::filesystem::permissions(theirs, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
        ASSERT_EQ(::chown(theirs.c_str(), 12345, 12345), 0);
        EXPECT_FALSE(Paths::EnsureDir(theirs, &reason));
        EXPECT_NE(reason.find("another user"), std::string::npos) << reason;
    }
    std::filesystem::remove_all(base);
}

} // namespace
