#include "engine/core/Paths.hpp"
#include "engine/core/Prefs.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace atl::engine;

namespace {

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("atoll-prefs-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        Paths::SetDataDirOverride(dir);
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
    Prefs::SetInt("BGM", 0);
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("BGM"));
}

TEST_F(PrefsTest, CorruptFileIsSetAsideAndTreatedAsEmpty) {
    for (const char* content : {"{not json", "[1,2]", "", "\"text\""}) {
        std::filesystem::create_directories(dir);
        std::ofstream(Prefs::FilePath()) << content;
        Prefs::Reload();
        EXPECT_FALSE(Prefs::HasKey("BGM")) << content;
        EXPECT_EQ(Prefs::GetInt("BGM", 1), 1);
        EXPECT_TRUE(std::filesystem::exists(Prefs::FilePath().string() + ".corrupt")) << content;
        Prefs::SetInt("BGM", 0);
        ASSERT_TRUE(Prefs::Save());
        Prefs::Reload();
        EXPECT_EQ(Prefs::GetInt("BGM", 1), 0);
        std::filesystem::remove(Prefs::FilePath().string() + ".corrupt");
    }
}

} // namespace
