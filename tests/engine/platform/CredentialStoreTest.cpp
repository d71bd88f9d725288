#include "engine/core/Log.hpp"
#include "engine/core/Paths.hpp"
#include "engine/platform/CredentialStore.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace atl::engine {
namespace {

namespace fs = std::filesystem;

class CredentialStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("atoll-cred-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        Log::SetSink([this](LogLevel, std::string_view line) { lines_.emplace_back(line); });
    }
    void TearDown() override {
        Log::SetSink({});
        Paths::SetDataDirOverride({});
        fs::remove_all(dir_);
    }
    [[nodiscard]] fs::path File() const { return dir_ / "credentials.json"; }
    static unsigned Mode(const fs::path& p) {
        struct stat st {};
        ::stat(p.c_str(), &st);
        return st.st_mode & 0777;
    }
    [[nodiscard]] bool LogMentions(std::string_view text) const {
        for (const auto& l : lines_) {
            if (l.find(text) != std::string::npos) return true;
        }
        return false;
    }

    fs::path dir_;
    std::vector<std::string> lines_;
};

TEST_F(CredentialStoreTest, ValuesSurviveARestartInAnOwnerOnlyFile) {
    {
        CredentialStore store(File());
        EXPECT_FALSE(store.Get("AppleToken").has_value());
        ASSERT_TRUE(store.Set("AppleKey", "001234.abcdef"));
        ASSERT_TRUE(store.Set("AppleToken", "eyJhbGciOi.token.\xe5\xb3\xb6"));
        ASSERT_TRUE(store.Set("AppleNonce", "n0nce"));
        ASSERT_TRUE(store.Set("AppleNonce", "n0nce-2"));  // replaced
        ASSERT_TRUE(store.Delete("AppleKey"));
        EXPECT_TRUE(store.Delete("NeverThere"));
    }
    EXPECT_EQ(Mode(File()), 0600u);
    EXPECT_EQ(Mode(dir_) & 077, 0u);
    // Nothing but the final file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

    CredentialStore again(File());
    EXPECT_FALSE(again.Get("AppleKey").has_value());
    EXPECT_EQ(again.Get("AppleToken"), "eyJhbGciOi.token.\xe5\xb3\xb6");
    EXPECT_EQ(again.Get("AppleNonce"), "n0nce-2");
    EXPECT_FALSE(LogMentions("n0nce"));
    EXPECT_FALSE(LogMentions("eyJ"));
}

TEST_F(CredentialStoreTest, DamagedFilesReadAsEmptyWithoutLeakingAndAreReplaced) {
    const std::vector<std::string> damaged = {
        "{\"AppleToken\": \"secret-abc\"",     // cut short
        "[\"secret-abc\"]",                     // not an object
        "{\"AppleToken\": 42, \"k\": \"secret-abc\"}",  // not text
        "",
    };
    for (const std::string& content : damaged) {
        SCOPED_TRACE(content);
        fs::create_directories(dir_);
        { std::ofstream(File(), std::ios::trunc) << content; }
        fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
        lines_.clear();
        CredentialStore store(File());
        EXPECT_FALSE(store.Get("AppleToken").has_value());
        EXPECT_FALSE(store.Get("k").has_value());
        EXPECT_TRUE(LogMentions("damaged"));
        EXPECT_FALSE(LogMentions("secret-abc"));
        ASSERT_TRUE(store.Set("AppleNonce", "fresh"));
        EXPECT_EQ(CredentialStore(File()).Get("AppleNonce"), "fresh");
        fs::remove_all(dir_);
    }
}

TEST_F(CredentialStoreTest, AFailedWriteChangesNothing) {
    CredentialStore store(File());
    ASSERT_TRUE(store.Set("AppleKey", "kept"));
    std::string error;
    EXPECT_FALSE(store.Set("AppleToken", "\xff\xfe not utf-8", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(store.Set("", "x", &error));
    EXPECT_FALSE(store.Get("AppleToken").has_value());

    EXPECT_EQ(CredentialStore(File()).Get("AppleKey"), "kept");

    // The file's place is taken by a folder: the write fails and leaves no
    // temporary file behind.
    const fs::path blocked = dir_ / "blocked";
    fs::create_directories(blocked / "inside");
    CredentialStore cannot(blocked);
    error.clear();
    EXPECT_FALSE(cannot.Set("AppleKey", "new", &error));
    EXPECT_NE(error.find(std::strerror(EISDIR)), std::string::npos) << error;  // the rename's own reason
    EXPECT_FALSE(cannot.Get("AppleKey").has_value());
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"blocked", "credentials.json"}));
}

TEST_F(CredentialStoreTest, WidenedPermissionsAreTakenBack) {
    { CredentialStore(File()).Set("AppleKey", "v"); }
    fs::permissions(File(), fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
    CredentialStore store(File());
    EXPECT_EQ(store.Get("AppleKey"), "v");
    EXPECT_EQ(Mode(File()), 0600u);
}

TEST_F(CredentialStoreTest, DefaultStoreLivesInTheDataFolder) {
    Paths::SetDataDirOverride(dir_);
    EXPECT_EQ(CredentialStore::DefaultFile(), dir_ / "credentials.json");
    ASSERT_TRUE(CredentialStore::Default().Set("AppleKey", "v"));
    EXPECT_TRUE(fs::exists(dir_ / "credentials.json"));
}

} // namespace
} // namespace atl::engine
