#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace atl::engine {

/// Secrets the game keeps between runs (sign-in tokens and the like), by key.
/// They live in one file readable by the player alone (mode 0600, in an
/// owner-only folder), replaced atomically on every change so a crash leaves
/// either the old or the new values. Values are never logged, not even on
/// errors. Thread-safe.
///
/// An unreadable file (damaged, not ours) counts as empty, with a warning; the
/// next change replaces it.
class CredentialStore {
public:
    /// The store in `file` (read on first use).
    explicit CredentialStore(std::filesystem::path file);

    /// `Paths::DataDir()`/credentials.json.
    [[nodiscard]] static std::filesystem::path DefaultFile();
    /// The store at `DefaultFile()`; follows a change of the data folder.
    [[nodiscard]] static CredentialStore& Default();

    [[nodiscard]] std::optional<std::string> Get(std::string_view key);
    /// Stores `value` (UTF-8 text) under `key` (not empty). On failure nothing
    /// changes, in memory or on disk, and `error` (when given) says why.
    bool Set(std::string_view key, std::string_view value, std::string* error = nullptr);
    /// Removes `key`; true also when it was not there.
    bool Delete(std::string_view key, std::string* error = nullptr);

    [[nodiscard]] const std::filesystem::path& file() const { return file_; }

private:
    using Values = std::map<std::string, std::string, std::less<>>;

    void LoadLocked();
    bool WriteLocked(const Values& values, std::string* error);

    std::filesystem::path file_;
    std::mutex mutex_;
    bool loaded_ = false;
    Values values_;
};

} // namespace atl::engine
