#pragma once

#include "server/auth/UserStorage.hpp"
#include "server/postgres/PgConnectionPool.hpp"

#include <memory>
#include <string>

namespace atl::server {

/// The sign-in service's users in the PostgreSQL database of the game
/// store, shared by every server on it: a user made, a refresh token
/// rotated or a deletion begun on one server holds on all of them at once.
///
/// Every change is one SERIALIZABLE transaction, run again when it loses a
/// race to another server (a serialization failure, a deadlock, a key taken
/// meanwhile): the changes then happen as if one at a time, as the SQLite
/// store's single writer makes them. Sign-ins are rare next to game calls;
/// the check of a call's user (State) is one plain read. Prepared statements
/// only; the connections are the game store's pool.
class PostgresUserStore final : public UserStorage {
public:
    /// The schema version this build writes and reads (table auth_schema).
    static const int kSchemaVersion;

    /// Creates or migrates the schema on `pool`'s database. Null with
    /// `error` set when it cannot, or when the schema is newer.
    [[nodiscard]] static std::unique_ptr<PostgresUserStore> Open(std::shared_ptr<PgConnectionPool> pool,
                                                                 std::string* error);

    [[nodiscard]] std::optional<std::string> CreateUser(std::int64_t now) override;
    [[nodiscard]] std::optional<Identity> FindIdentity(const std::string& provider,
                                                       const std::string& subject) override;
    [[nodiscard]] std::optional<Identity> CreateIdentityUser(const std::string& provider, const std::string& subject,
                                                             std::int64_t now) override;
    [[nodiscard]] std::vector<std::string> Providers(const std::string& localId) override;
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
    explicit PostgresUserStore(std::shared_ptr<PgConnectionPool> pool) : pool_(std::move(pool)) {}
    /// Runs `work` in one SERIALIZABLE transaction (READ ONLY when `write`
    /// is false), again when it loses a race; it commits when `work`
    /// returns true. False when the database failed or `work` said no.
    template <typename Work> bool Transact(bool write, Work&& work);

    std::shared_ptr<PgConnectionPool> pool_;
};

} // namespace atl::server
