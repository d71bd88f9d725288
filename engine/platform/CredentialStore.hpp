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
/// A damaged file is kept aside (credentials.json.corrupt, numbered so no
/// earlier copy is replaced) and every entry of it that is still readable is
/// kept. A store that cannot be read at all (no permission, a folder or FIFO
/// in the file's place, a folder others may write in) is not replaced:
/// Problem() says why, and every change fails until it is mended, so a kept
/// sign-in is never overwritten by a new one.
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
    /// Writes the value of `key` into a new file beside the store
    /// (credentials.json.removed, numbered like the damaged copies; mode
    /// 0600), so a value about to be deleted can still be recovered. True
    /// also when there is no such key.
    bool KeepCopy(std::string_view key, std::string* error = nullptr);

    /// Why the store cannot be read or written, or nothing when it can.
    [[nodiscard]] std::optional<std::string> Problem();

    [[nodiscard]] const std::filesystem::path& file() const { return file_; }

private:
    using Values = std::map<std::string, std::string, std::less<>>;

    void LoadLocked();
    bool WriteLocked(const Values& values, std::string* error);

    std::filesystem::path file_;
    std::mutex mutex_;
    bool loaded_ = false;
    Values values_;
    std::optional<std::string> problem_;
};

} // namespace atl::engine
