/*
 * Runs a credential store against real files in a temporary folder and checks what is on disk,
 * what is in the log and what a second store reads back. The fixture picks a folder that does not
 * exist yet, collects log lines in lines_ and undoes the process-wide log sink and data folder
 * override afterwards. Tests write through one CredentialStore and open another on the same path,
 * so that values must have gone through the file. The rest covers damaged content, refused writes,
 * unreadable places and copies kept of entries.
 */
#include "engine/core/Log.hpp"
#include "engine/core/Paths.hpp"
#include "engine/platform/CredentialStore.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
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
        // Process id and test name make the path unique, so test processes running side by side do
        // not delete each other's files.
        dir_ = fs::temp_directory_path() /
               ("atoll-cred-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run may have left. The folder is not created again here: the
        // first Set has to do that.
        fs::remove_all(dir_);
        // The sink holds this, so it must be replaced before the fixture is destroyed.
        Log::SetSink([this](LogLevel, std::string_view line) { lines_.emplace_back(line); });
    }
    void TearDown() override {
        Log::SetSink({});
        Paths::SetDataDirOverride({});
        fs::remove_all(dir_);
    }
    [[nodiscard]] fs::path File() const { return dir_ / "credentials.json"; }
    static unsigned Mode(const fs::path& p) {
        // Zeroed first, so a failed stat gives mode 0, which does not pass for 0600.
        struct stat st {};
        ::stat(p.c_str(), &st);
        // Drops the file type bits: a regular file's 0100600 becomes 0600.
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
        // Deleting an entry that does not exist counts as success.
        EXPECT_TRUE(store.Delete("NeverThere"));
    }
    EXPECT_EQ(Mode(File()), 0600u);
    // 077 picks the bits of group and others: a folder of mode 0700 gives 0, one of 0755 gives 055
    // and fails.
    EXPECT_EQ(Mode(dir_) & 077, 0u);
    // Nothing but the final file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

    // The first store is gone by now, so these values can only come from the file.
    CredentialStore again(File());
    EXPECT_FALSE(again.Get("AppleKey").has_value());
    EXPECT_EQ(again.Get("AppleToken"), "eyJhbGciOi.token.\xe5\xb3\xb6");
    EXPECT_EQ(again.Get("AppleNonce"), "n0nce-2");
    // "n0nce" is also the start of "n0nce-2", so this one search covers the old and the new value.
    EXPECT_FALSE(LogMentions("n0nce"));
    EXPECT_FALSE(LogMentions("eyJ"));
}

TEST_F(CredentialStoreTest, DamagedFilesAreKeptAsideWithTheirReadableEntriesAndWithoutLeaking) {
    struct Case {
        std::string content;
        std::optional<std::string> k;  // what survives of the entry "k"
    };
    const std::vector<Case> damaged = {
        {"{\"AppleToken\": \"secret-abc\"", std::nullopt},                   // cut short
        {"[\"secret-abc\"]", std::nullopt},                                     // not an object
        {"{\"AppleToken\": 42, \"k\": \"secret-abc\"}", "secret-abc"},        // one entry not text
        {"{\"AppleToken\": {\"a\": 1}, \"\": \"x\", \"k\": \"secret-abc\"}", "secret-abc"},
        {std::string(300, '[') + std::string(300, ']'), std::nullopt},          // nests too deep
        {"", std::nullopt},
    };
    for (const Case& c : damaged) {
        // Shortened because the nested case is 600 characters long.
        SCOPED_TRACE(c.content.substr(0, 60));
        fs::create_directories(dir_);
        // An earlier damaged copy is never overwritten.
        { std::ofstream(File().string() + ".corrupt") << "earlier"; }
        { std::ofstream(File(), std::ios::trunc) << c.content; }
        fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
        // The "damaged" line must come from this case and not from the one before.
        lines_.clear();
        CredentialStore store(File());
        EXPECT_FALSE(store.Get("AppleToken").has_value());
        EXPECT_EQ(store.Get("k"), c.k);
        // Damage is not a Problem: the store stays usable, and the Set below must succeed.
        EXPECT_FALSE(store.Problem().has_value());
        EXPECT_TRUE(LogMentions("damaged"));
        EXPECT_FALSE(LogMentions("secret-abc"));
        std::ifstream earlier(File().string() + ".corrupt");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "earlier");
        // ".corrupt" is taken by the earlier copy, so the damaged file goes to ".corrupt.1", byte
        // for byte.
        std::ifstream kept(File().string() + ".corrupt.1", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), c.content);
        ASSERT_TRUE(store.Set("AppleNonce", "fresh"));
        CredentialStore again(File());
        EXPECT_EQ(again.Get("AppleNonce"), "fresh");
        // Writing a new entry must carry the rescued "k" into the new file as well.
        EXPECT_EQ(again.Get("k"), c.k);
        // Without this the next case would find ".corrupt.1" taken too.
        fs::remove_all(dir_);
    }
}

TEST_F(CredentialStoreTest, AFailedWriteChangesNothing) {
    CredentialStore store(File());
    ASSERT_TRUE(store.Set("AppleKey", "kept"));
    std::string error;
    // The byte 0xff cannot occur in UTF-8, so the value is refused before it can replace anything.
    EXPECT_FALSE(store.Set("AppleToken", "\xff\xfe not utf-8", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(store.Set("", "x", &error));
    // The refused value must not linger in memory either.
    EXPECT_FALSE(store.Get("AppleToken").has_value());

    EXPECT_EQ(CredentialStore(File()).Get("AppleKey"), "kept");

    // The file's place is taken by a folder: the write fails and leaves no
    // temporary file behind.
    const fs::path blocked = dir_ / "blocked";
    fs::create_directories(blocked / "inside");
    CredentialStore cannot(blocked);
    // Still holds the message of the refused Set above; cleared so that the text below comes from
    // this one.
    error.clear();
    EXPECT_FALSE(cannot.Set("AppleKey", "new", &error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_FALSE(cannot.Get("AppleKey").has_value());
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    // A directory iterator gives no fixed order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"blocked", "credentials.json"}));
}

TEST_F(CredentialStoreTest, WidenedPermissionsAreTakenBack) {
    { CredentialStore(File()).Set("AppleKey", "v"); }
    // Adds to the bits already there: 0600 becomes 0644.
    fs::permissions(File(), fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
    CredentialStore store(File());
    EXPECT_EQ(store.Get("AppleKey"), "v");
    EXPECT_EQ(Mode(File()), 0600u);
}

TEST_F(CredentialStoreTest, DefaultStoreLivesInTheDataFolder) {
    // Must come before the default store is asked for, or the test would write to the user's real
    // data folder. TearDown clears it.
    Paths::SetDataDirOverride(dir_);
    EXPECT_EQ(CredentialStore::DefaultFile(), dir_ / "credentials.json");
    ASSERT_TRUE(CredentialStore::Default().Set("AppleKey", "v"));
    EXPECT_TRUE(fs::exists(dir_ / "credentials.json"));
}

TEST_F(CredentialStoreTest, AStoreThatCannotBeReadIsReportedAndNeverReplaced) {
    struct Case {
        const char* name;
        // An ASSERT in here leaves only the lambda, and the test goes on. Opening a FIFO for
        // reading normally blocks until a writer comes, so a store that did so would hang the
        // test.
        std::function<void(const fs::path&)> make;  // puts something unreadable at the file's place
        std::function<void(const fs::path&)> check; // it is still there afterwards
        bool folderAtFault = false;                 // the problem names the folder, not the file
    };
    const std::vector<Case> cases = {
        {"a folder in the file's place", [](const fs::path& f) { fs::create_directories(f / "inside"); },
         [](const fs::path& f) {
             EXPECT_TRUE(fs::is_directory(f / "inside"));
             // Counts on a umask that lets others read new folders, such as 022, which gives 0755.
             EXPECT_EQ(fs::status(f).permissions() & fs::perms::others_read, fs::perms::others_read)
                 << "not chmod-ed";
         }},
        {"a FIFO in the file's place", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
         [](const fs::path& f) { EXPECT_EQ(fs::status(f).type(), fs::file_type::fifo); }},
        {"a folder others may write in",
         [](const fs::path& f) {
             { std::ofstream(f) << R"({"BackendUser": "kept"})"; }
             fs::permissions(f.parent_path(), fs::perms::all);
         },
         [](const fs::path& f) {
             std::ifstream in(f);
             EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), R"({"BackendUser": "kept"})");
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(dir_);
        // Sets 0700 whatever the umask, so the folder is at fault only where a case widens it.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::replace);
        c.make(File());
        CredentialStore store(File());
        EXPECT_FALSE(store.Get("BackendUser").has_value());
        const auto problem = store.Problem();
        ASSERT_TRUE(problem.has_value());
        EXPECT_NE(problem->find(c.folderAtFault ? dir_.string() : File().string()),
                  std::string::npos)
            << *problem;
        std::string error;
        EXPECT_FALSE(store.Set("BackendUser", "new", &error));
        // Set must repeat the reason that Problem gives, so callers see one and the same text.
        EXPECT_EQ(error, *problem);
        EXPECT_FALSE(store.Delete("BackendUser", &error));
        c.check(File());
        fs::remove_all(dir_);
    }
}

TEST_F(CredentialStoreTest, KeepCopyWritesTheEntryBesideTheStoreWithoutOverwriting) {
    CredentialStore store(File());
    ASSERT_TRUE(store.Set("BackendUser", "first"));
    ASSERT_TRUE(store.KeepCopy("BackendUser"));
    ASSERT_TRUE(store.Set("BackendUser", "second"));
    ASSERT_TRUE(store.KeepCopy("BackendUser"));
    // An absent entry is a success that writes no file; the check for ".removed.2" below relies on
    // that.
    EXPECT_TRUE(store.KeepCopy("Absent"));
    // A missing file reads as an empty string, so the searches below fail instead of stopping the
    // test.
    auto read = [](const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_NE(read(File().string() + ".removed").find("\"first\""), std::string::npos);
    EXPECT_NE(read(File().string() + ".removed.1").find("\"second\""), std::string::npos);
    EXPECT_FALSE(fs::exists(File().string() + ".removed.2"));
    EXPECT_EQ(Mode(File().string() + ".removed"), 0600u);
}

} // namespace
} // namespace atl::engine
