#pragma once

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

/// Where a user stands. A deleted user is not kept at all: its row, its
/// identities and its refresh tokens go with the deletion.
enum class UserState {
    Missing,  ///< no such user (never made, or deleted)
    Live,
    Deleting, ///< a deletion began and has not finished: nothing of it is served
};

/// What became of a refresh token presented for rotation.
enum class Rotation {
    Rotated,  ///< the token was current: the new one replaced it
    Unknown,  ///< not a token of this store (or one of a family already revoked)
    Expired,  ///< older than the lifetime; its family is revoked
    Reused,   ///< already rotated once: a copy is in other hands, the family is revoked
    Deleting, ///< its user is being deleted
    Failed,   ///< the store failed; nothing changed
};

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
class UserStore {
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
    ~UserStore();
    UserStore(const UserStore&) = delete;
    UserStore& operator=(const UserStore&) = delete;

    /// A new user with a fresh id; none when the store fails.
    [[nodiscard]] std::optional<std::string> CreateUser(std::int64_t now);

    struct Identity {
        std::string localId;
        UserState state = UserState::Missing;
    };
    /// The user of (provider, subject); `Missing` when the pair has none yet.
    /// None when the store fails.
    [[nodiscard]] std::optional<Identity> FindIdentity(const std::string& provider, const std::string& subject);
    /// The user of (provider, subject), made now when the pair has none (the
    /// same pair always gives the same id, also when two sign-ins race).
    [[nodiscard]] std::optional<Identity> CreateIdentityUser(const std::string& provider, const std::string& subject,
                                                             std::int64_t now);
    /// The providers linked to `localId` ("google.com", ...), none for an
    /// anonymous user.
    [[nodiscard]] std::vector<std::string> Providers(const std::string& localId);
    /// Where `localId` stands, read on a connection of its own (never waits
    /// for a write). None when the store cannot answer.
    [[nodiscard]] std::optional<UserState> State(const std::string& localId);

    /// Starts a family with its first token for `localId`; false when the
    /// user is not live (nothing kept then) or the store fails.
    [[nodiscard]] bool StartRefreshFamily(const std::string& tokenHash, const std::string& localId, std::int64_t now);
    /// Replaces the token of hash `presented` by `replacement`, in one
    /// transaction, when it is its family's current token, younger than
    /// `lifetime` seconds and its user live. An already replaced token shown
    /// again revokes its family, except within `retryGrace` seconds of its
    /// replacement while that replacement was never used: the answer of the
    /// first refresh was lost, and the unused replacement is superseded.
    /// `localId` is set for `Rotated`.
    [[nodiscard]] Rotation RotateRefreshToken(const std::string& presented, const std::string& replacement,
                                              std::int64_t now, std::int64_t lifetime, std::int64_t retryGrace,
                                              std::string& localId);
    /// Revokes the family of the token of this hash (sign-out). True when the
    /// store answered, whether or not the token was known.
    bool RevokeRefreshFamily(const std::string& tokenHash);
    /// Forgets refresh tokens older than `lifetime` seconds (none of them can
    /// be used, nor told apart from unknown ones any more).
    bool ForgetExpiredRefreshTokens(std::int64_t now, std::int64_t lifetime);

    /// Marks a live user as being deleted, durably: from here on nothing of it
    /// is served. False when it is not live or the store fails.
    [[nodiscard]] bool BeginDeletion(const std::string& localId, std::int64_t now);
    /// A deletion that did not happen after all (the game side refused it):
    /// the user is live again.
    bool CancelDeletion(const std::string& localId);
    /// Removes the user, its identities and refresh tokens, whatever its state.
    bool DeleteUser(const std::string& localId);
    /// The users whose deletion began and never finished (a stop in between).
    [[nodiscard]] std::vector<std::string> UsersBeingDeleted();
    /// True when the file answers a query.
    [[nodiscard]] bool Healthy();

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
    [[nodiscard]] static std::string NewUserId();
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
