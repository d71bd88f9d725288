#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace atl::server {

/// The sign-in service's users, in their own SQLite file ("auth.sqlite3"):
/// users, the provider identities that map to them and the hashes of their
/// refresh tokens (a stolen file does not give a working refresh token).
/// WAL journal, a versioned schema, prepared statements only. Sign-ins are
/// rare next to game calls, so one connection behind a lock serves them.
class UserStore {
public:
    static constexpr const char* FileName = "auth.sqlite3";
    /// The schema version this build writes and reads.
    static constexpr int SchemaVersion = 1;

    /// Opens (creating or migrating) `dataDir/auth.sqlite3`. Null with `error`
    /// set when it cannot, or when the file was made by a newer version.
    [[nodiscard]] static std::unique_ptr<UserStore> Open(const std::filesystem::path& dataDir, std::string* error);
    ~UserStore();
    UserStore(const UserStore&) = delete;
    UserStore& operator=(const UserStore&) = delete;

    /// A new user with a fresh id; none when the store fails.
    [[nodiscard]] std::optional<std::string> CreateUser(std::int64_t now);
    /// The user of (provider, subject), made on its first sign-in; the same
    /// pair always gives the same id.
    [[nodiscard]] std::optional<std::string> UserForIdentity(const std::string& provider, const std::string& subject,
                                                             std::int64_t now);
    /// The providers linked to `localId` ("google.com", ...), none for an
    /// anonymous user.
    [[nodiscard]] std::vector<std::string> Providers(const std::string& localId);
    /// Keeps the hash of a refresh token of `localId`.
    [[nodiscard]] bool AddRefreshToken(const std::string& tokenHash, const std::string& localId, std::int64_t now);
    /// The user whose refresh token has this hash.
    [[nodiscard]] std::optional<std::string> UserForRefreshToken(const std::string& tokenHash);
    /// True when `localId` is a user.
    [[nodiscard]] bool Exists(const std::string& localId);
    /// Removes the user, its identities and refresh tokens.
    bool DeleteUser(const std::string& localId);
    /// True when the file answers a query.
    [[nodiscard]] bool Healthy();

private:
    explicit UserStore(sqlite3* db);
    bool Prepare(std::string* error);
    [[nodiscard]] static std::string NewUserId();

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    sqlite3_stmt* insertUser_ = nullptr;
    sqlite3_stmt* findIdentity_ = nullptr;
    sqlite3_stmt* insertIdentity_ = nullptr;
    sqlite3_stmt* providers_ = nullptr;
    sqlite3_stmt* insertRefresh_ = nullptr;
    sqlite3_stmt* findRefresh_ = nullptr;
    sqlite3_stmt* exists_ = nullptr;
    sqlite3_stmt* deleteUser_ = nullptr;
};

} // namespace atl::server
