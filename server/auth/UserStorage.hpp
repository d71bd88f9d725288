#pragma once

// What the sign-in service keeps, as the operations it needs: users, the
// provider identities that map to them, refresh token families and
// deletions in progress. UserStore keeps them in an SQLite file of one
// server's data folder; PostgresUserStore (server/postgres) in the database
// several servers share.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

struct UserIdentity {
    std::string localId;
    UserState state = UserState::Missing;
};

/// Refresh tokens come in families: a sign-in starts one, and each refresh
/// replaces the family's current token by a new one. The replaced tokens are
/// kept (as hashes) for as long as they could have lived, so that one shown
/// again is recognised as a stolen copy and its whole family revoked. Only
/// hashes of tokens are kept. Every operation is one transaction, all or
/// nothing; implementations are thread-safe.
class UserStorage {
public:
    using Identity = UserIdentity;

    virtual ~UserStorage() = default;

    /// A new user with a fresh id; none when the store fails.
    [[nodiscard]] virtual std::optional<std::string> CreateUser(std::int64_t now) = 0;
    /// The user of (provider, subject); `Missing` when the pair has none yet.
    /// None when the store fails.
    [[nodiscard]] virtual std::optional<Identity> FindIdentity(const std::string& provider,
                                                               const std::string& subject) = 0;
    /// The user of (provider, subject), made now when the pair has none (the
    /// same pair always gives the same id, also when two sign-ins race).
    [[nodiscard]] virtual std::optional<Identity> CreateIdentityUser(const std::string& provider,
                                                                     const std::string& subject, std::int64_t now) = 0;
    /// The providers linked to `localId` ("google.com", ...), none for an
    /// anonymous user.
    [[nodiscard]] virtual std::vector<std::string> Providers(const std::string& localId) = 0;
    /// Where `localId` stands; asked on every call, so it never waits for a
    /// write. None when the store cannot answer.
    [[nodiscard]] virtual std::optional<UserState> State(const std::string& localId) = 0;

    /// Starts a family with its first token for `localId`; false when the
    /// user is not live (nothing kept then) or the store fails.
    [[nodiscard]] virtual bool StartRefreshFamily(const std::string& tokenHash, const std::string& localId,
                                                  std::int64_t now) = 0;
    /// Replaces the token of hash `presented` by `replacement`, in one
    /// transaction, when it is its family's current token, younger than
    /// `lifetime` seconds and its user live. An already replaced token shown
    /// again revokes its family, except within `retryGrace` seconds of its
    /// replacement while that replacement was never used: the answer of the
    /// first refresh was lost, and the unused replacement is superseded.
    /// `localId` is set for `Rotated`.
    [[nodiscard]] virtual Rotation RotateRefreshToken(const std::string& presented, const std::string& replacement,
                                                      std::int64_t now, std::int64_t lifetime,
                                                      std::int64_t retryGrace, std::string& localId) = 0;
    /// Revokes the family of the token of this hash (sign-out). True when the
    /// store answered, whether or not the token was known.
    virtual bool RevokeRefreshFamily(const std::string& tokenHash) = 0;
    /// Forgets refresh tokens older than `lifetime` seconds (none of them can
    /// be used, nor told apart from unknown ones any more).
    virtual bool ForgetExpiredRefreshTokens(std::int64_t now, std::int64_t lifetime) = 0;

    /// Marks a live user as being deleted, durably: from here on nothing of it
    /// is served. False when it is not live or the store fails.
    [[nodiscard]] virtual bool BeginDeletion(const std::string& localId, std::int64_t now) = 0;
    /// A deletion that did not happen after all (the game side refused it):
    /// the user is live again.
    virtual bool CancelDeletion(const std::string& localId) = 0;
    /// Removes the user, its identities and refresh tokens, whatever its state.
    virtual bool DeleteUser(const std::string& localId) = 0;
    /// The users whose deletion began and never finished (a stop in between).
    [[nodiscard]] virtual std::vector<std::string> UsersBeingDeleted() = 0;
    /// True when the store answers a query.
    [[nodiscard]] virtual bool Healthy() = 0;
};

/// A new user id: 28 characters of 62, about 166 bits, ids nobody guesses;
/// empty when the system has no random bytes to give.
[[nodiscard]] std::string NewUserId();

} // namespace atl::server
