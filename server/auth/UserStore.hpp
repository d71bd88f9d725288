#pragma once

#include "server/auth/UserStorage.hpp"

#include <array>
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
///
/// Refresh tokens come in families: a sign-in starts one, and each refresh
/// replaces the family's current token by a new one. The replaced tokens are
/// kept (as hashes) for as long as they could have lived, so that one shown
/// again is recognised as a stolen copy and its whole family revoked.
///
/// WAL journal, a versioned schema, prepared statements only. Writes (sign-ins,
/// refreshes, deletions) share one connection behind a lock; the check of a
/// call's user, made on every call, runs on a few read-only connections of
/// their own, so a sign-in waiting on the disk never holds up game calls.
class UserStore final : public UserStorage {
public:
    static constexpr const char* FileName = "auth.sqlite3";
    /// The schema version this build writes and reads.
    static constexpr int SchemaVersion = 2;

    /// Opens (creating or migrating) `dataDir/auth.sqlite3`; `now` dates the
    /// refresh tokens of an older schema, whose lifetime starts at the
    /// upgrade. Null with `error` set when it cannot, or when the file was made
    /// by a newer version.
    [[nodiscard]] static std::unique_ptr<UserStore> Open(const std::filesystem::path& dataDir, std::int64_t now,
                                                         std::string* error);
    ~UserStore() override;
    UserStore(const UserStore&) = delete;
    UserStore& operator=(const UserStore&) = delete;

    // The operations, as UserStorage describes them.
    [[nodiscard]] std::optional<std::string> CreateUser(std::int64_t now) override;
    [[nodiscard]] std::optional<Identity> FindIdentity(const std::string& provider,
                                                       const std::string& subject) override;
    [[nodiscard]] std::optional<Identity> CreateIdentityUser(const std::string& provider, const std::string& subject,
                                                             std::int64_t now) override;
    [[nodiscard]] std::vector<std::string> Providers(const std::string& localId) override;
    /// Read on a connection of its own.
    [[nodiscard]] std::optional<UserState> State(const std::string& localId) override;
    [[nodiscard]] bool StartRefreshFamily(const std::string& tokenHash, const std::string& localId,
                                          std::int64_t now) override;
    [[nodiscard]] Rotation RotateRefreshToken(const std::string& presented, const std::string& replacement,
                                              std::int64_t now, std::int64_t lifetime, std::int64_t retryGrace,
                                              std::string& localId) override;
    bool RevokeRefreshFamily(const std::string& tokenHash) override;
    bool ForgetExpiredRefreshTokens(std::int64_t now, std::int64_t lifetime) override;
    [[nodiscard]] bool BeginDeletion(const std::string& localId, std::int64_t now) override;
    bool CancelDeletion(const std::string& localId) override;
    bool DeleteUser(const std::string& localId) override;
    [[nodiscard]] std::vector<std::string> UsersBeingDeleted() override;
    [[nodiscard]] bool Healthy() override;

private:
    /// A read-only connection with its one statement.
    struct Reader {
        std::mutex mutex;
        sqlite3* db = nullptr;
        sqlite3_stmt* state = nullptr;
    };
    static constexpr std::size_t kReaders = 4;

    explicit UserStore(sqlite3* db);
    bool Prepare(std::string* error);
    bool OpenReaders(const std::filesystem::path& file, std::string* error);
    /// Runs `work` in one immediate transaction of the writer; rolls back
    /// unless it returns true. Called with `mutex_` held.
    template <typename Work>
    bool InTransaction(Work&& work);

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    sqlite3_stmt* insertUser_ = nullptr;
    sqlite3_stmt* findIdentity_ = nullptr;
    sqlite3_stmt* insertIdentity_ = nullptr;
    sqlite3_stmt* providers_ = nullptr;
    sqlite3_stmt* insertRefresh_ = nullptr;
    sqlite3_stmt* findRefresh_ = nullptr;
    sqlite3_stmt* markRotated_ = nullptr;
    sqlite3_stmt* revokeFamily_ = nullptr;
    sqlite3_stmt* pruneFamily_ = nullptr;
    sqlite3_stmt* pruneExpired_ = nullptr;
    sqlite3_stmt* beginDeletion_ = nullptr;
    sqlite3_stmt* cancelDeletion_ = nullptr;
    sqlite3_stmt* deleteUser_ = nullptr;
    sqlite3_stmt* beingDeleted_ = nullptr;
    std::array<Reader, kReaders> readers_;
};

} // namespace atl::server
