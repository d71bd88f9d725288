#include "server/postgres/PostgresUserStore.hpp"

#include <random>
#include <thread>

namespace atl::server {

namespace {

// Each migration runs in its own transaction and moves the schema to the
// version of its index + 1. Never edit a released step: add a new one.
constexpr const char* kMigrations[] = {
    // 1: users (with a deletion in progress), the provider identities that
    // map to them, and refresh tokens by family, as hashes.
    R"sql(
CREATE TABLE users(local_id text COLLATE "C" PRIMARY KEY, created_at bigint NOT NULL, deleting_since bigint);
CREATE TABLE identities(provider text COLLATE "C" NOT NULL, subject text COLLATE "C" NOT NULL,
                        local_id text COLLATE "C" NOT NULL REFERENCES users(local_id) ON DELETE CASCADE,
                        PRIMARY KEY(provider, subject));
CREATE INDEX identities_by_user ON identities(local_id);
CREATE TABLE refresh_tokens(token_hash text COLLATE "C" PRIMARY KEY, family text COLLATE "C" NOT NULL,
                            local_id text COLLATE "C" NOT NULL REFERENCES users(local_id) ON DELETE CASCADE,
                            issued_at bigint NOT NULL, rotated_at bigint, replaced_by text COLLATE "C");
CREATE INDEX refresh_tokens_by_user ON refresh_tokens(local_id);
CREATE INDEX refresh_tokens_by_family ON refresh_tokens(family);
)sql",
};

/// Taken by a transaction that creates or migrates the schema.
constexpr std::int64_t kSchemaLock = 0x61746f6c6c02; // "atoll" 2

/// Runs of one change at most when it keeps losing races.
constexpr int kAttempts = 20;

/// One row of refresh_tokens with its user's state.
struct TokenRow {
    std::string family;
    std::string localId;
    std::int64_t issuedAt = 0;
    std::optional<std::int64_t> rotatedAt;
    std::string replacedBy;
    bool deleting = false;
};

std::optional<TokenRow> FindToken(PgConnection& c, const std::string& hash) {
    PgRows rows = c.Run("SELECT r.family, r.local_id, r.issued_at, r.rotated_at, coalesce(r.replaced_by, ''), "
                        "u.deleting_since IS NOT NULL FROM refresh_tokens r JOIN users u ON u.local_id = r.local_id "
                        "WHERE r.token_hash = $1",
                        {hash});
    if (rows.empty()) return std::nullopt;
    TokenRow row;
    row.family = rows.Text(0, 0);
    row.localId = rows.Text(0, 1);
    row.issuedAt = rows.Int(0, 2);
    if (!rows.IsNull(0, 3)) row.rotatedAt = rows.Int(0, 3);
    row.replacedBy = rows.Text(0, 4);
    row.deleting = rows.View(0, 5) == "t";
    return row;
}

void MarkRotated(PgConnection& c, const std::string& hash, std::int64_t at, const std::string& by) {
    c.Run("UPDATE refresh_tokens SET rotated_at = $2, replaced_by = $3 WHERE token_hash = $1", {hash, at, by});
}

/// Adds a token to `family` for a live user; false when the user is not live.
bool InsertToken(PgConnection& c, const std::string& hash, const std::string& family, const std::string& localId,
                 std::int64_t now) {
    PgRows rows = c.Run("INSERT INTO refresh_tokens(token_hash, family, local_id, issued_at) SELECT $1, $2, $3, $4 "
                        "WHERE EXISTS (SELECT 1 FROM users WHERE local_id = $3 AND deleting_since IS NULL)",
                        {hash, family, localId, now});
    return rows.Affected() == 1;
}

void RevokeFamily(PgConnection& c, const std::string& family) {
    c.Run("DELETE FROM refresh_tokens WHERE family = $1", {family});
}

UserIdentity IdentityOf(PgRows& rows) {
    return {rows.Text(0, 0), rows.View(0, 1) == "t" ? UserState::Deleting : UserState::Live};
}

std::optional<UserIdentity> FindIdentityIn(PgConnection& c, const std::string& provider,
                                                  const std::string& subject) {
    PgRows rows = c.Run("SELECT i.local_id, u.deleting_since IS NOT NULL FROM identities i "
                        "JOIN users u ON u.local_id = i.local_id WHERE i.provider = $1 AND i.subject = $2",
                        {provider, subject});
    if (rows.empty()) return std::nullopt;
    return IdentityOf(rows);
}

} // namespace

const int PostgresUserStore::kSchemaVersion = static_cast<int>(std::size(kMigrations));

std::unique_ptr<PostgresUserStore> PostgresUserStore::Open(std::shared_ptr<PgConnectionPool> pool, std::string* error) {
    std::unique_ptr<PostgresUserStore> store(new PostgresUserStore(std::move(pool)));
    std::string why;
    auto connection = store->pool_->Acquire(&why);
    if (!connection) {
        if (error) *error = why;
        return nullptr;
    }
    try {
        for (int version = 1;; ++version) {
            connection->Exec("BEGIN");
            connection->Run("SELECT pg_advisory_xact_lock($1)", {kSchemaLock});
            connection->Exec("CREATE TABLE IF NOT EXISTS auth_schema(version integer NOT NULL);"
                             "INSERT INTO auth_schema SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM auth_schema)");
            PgRows rows = connection->Run("SELECT version FROM auth_schema");
            const int found = static_cast<int>(rows.Int(0, 0));
            if (found > kSchemaVersion) {
                connection->RollbackQuietly();
                if (error) {
                    *error = "the sign-in store's schema version " + std::to_string(found) +
                             " is newer than this server knows (" + std::to_string(kSchemaVersion) +
                             "); run a newer atoll-server";
                }
                return nullptr;
            }
            if (version > kSchemaVersion) {
                connection->Exec("COMMIT");
                break;
            }
            if (found < version) {
                connection->Exec(kMigrations[version - 1]);
                connection->Run("UPDATE auth_schema SET version = $1", {version});
            }
            connection->Exec("COMMIT");
        }
    } catch (const PgFailure& failure) {
        connection->RollbackQuietly();
        if (error) *error = "the sign-in store: " + failure.message;
        return nullptr;
    }
    return store;
}

template <typename Work> bool PostgresUserStore::Transact(bool write, Work&& work) {
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        std::string why;
        PgConnectionPool::Lease connection = pool_->Acquire(&why);
        if (!connection) return false;
        try {
            connection->Exec(write ? "BEGIN ISOLATION LEVEL SERIALIZABLE"
                                   : "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
            if (!work(*connection)) {
                connection->Exec("ROLLBACK");
                return false;
            }
            connection->Exec("COMMIT");
            return true;
        } catch (const PgFailure& failure) {
            connection->RollbackQuietly();
            const bool again = failure.LostARace() || failure.KeyTaken() || (failure.connectionLost && !write);
            if (!again) return false;
        }
        connection = {};
        thread_local std::minstd_rand jitter{std::random_device{}()};
        const int ceiling = std::min(100 << std::min(attempt, 7), 10000);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(ceiling / 4, ceiling)(jitter)));
    }
    return false;
}

std::optional<std::string> PostgresUserStore::CreateUser(std::int64_t now) {
    const std::string id = NewUserId();
    if (id.empty()) return std::nullopt;
    const bool ok = Transact(true, [&](PgConnection& c) {
        c.Run("INSERT INTO users(local_id, created_at) VALUES($1, $2)", {id, now});
        return true;
    });
    return ok ? std::optional(id) : std::nullopt;
}

std::optional<UserIdentity> PostgresUserStore::FindIdentity(const std::string& provider,
                                                                   const std::string& subject) {
    Identity identity;
    const bool ok = Transact(false, [&](PgConnection& c) {
        identity = FindIdentityIn(c, provider, subject).value_or(Identity{});
        return true;
    });
    return ok ? std::optional(identity) : std::nullopt;
}

std::optional<UserIdentity> PostgresUserStore::CreateIdentityUser(const std::string& provider,
                                                                         const std::string& subject, std::int64_t now) {
    const std::string id = NewUserId();
    if (id.empty()) return std::nullopt;
    Identity identity;
    // Two servers making the same pair at once: the second's insert meets
    // the first's key, and its run again finds the first's user.
    const bool ok = Transact(true, [&](PgConnection& c) {
        if (auto found = FindIdentityIn(c, provider, subject)) {
            identity = *found;
            return true;
        }
        c.Run("INSERT INTO users(local_id, created_at) VALUES($1, $2)", {id, now});
        c.Run("INSERT INTO identities(provider, subject, local_id) VALUES($1, $2, $3)", {provider, subject, id});
        identity = {id, UserState::Live};
        return true;
    });
    return ok ? std::optional(identity) : std::nullopt;
}

std::vector<std::string> PostgresUserStore::Providers(const std::string& localId) {
    std::vector<std::string> providers;
    Transact(false, [&](PgConnection& c) {
        providers.clear();
        PgRows rows = c.Run("SELECT provider FROM identities WHERE local_id = $1 ORDER BY provider", {localId});
        for (int i = 0; i < rows.size(); ++i) providers.push_back(rows.Text(i, 0));
        return true;
    });
    return providers;
}

std::optional<UserState> PostgresUserStore::State(const std::string& localId) {
    // One statement: its own snapshot, no transaction block to open.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string why;
        PgConnectionPool::Lease connection = pool_->Acquire(&why);
        if (!connection) return std::nullopt;
        try {
            PgRows rows = connection->Run("SELECT deleting_since IS NOT NULL FROM users WHERE local_id = $1", {localId});
            if (rows.empty()) return UserState::Missing;
            return rows.View(0, 0) == "t" ? UserState::Deleting : UserState::Live;
        } catch (const PgFailure& failure) {
            // A connection the database dropped: once more on a new one.
            if (!failure.connectionLost) return std::nullopt;
        }
    }
    return std::nullopt;
}

bool PostgresUserStore::StartRefreshFamily(const std::string& tokenHash, const std::string& localId, std::int64_t now) {
    bool started = false;
    const bool ok = Transact(true, [&](PgConnection& c) {
        // The first token's hash names its family.
        started = InsertToken(c, tokenHash, tokenHash, localId, now);
        return started;
    });
    return ok && started;
}

Rotation PostgresUserStore::RotateRefreshToken(const std::string& presented, const std::string& replacement,
                                               std::int64_t now, std::int64_t lifetime, std::int64_t retryGrace,
                                               std::string& localId) {
    Rotation result = Rotation::Failed;
    const bool ok = Transact(true, [&](PgConnection& c) {
        auto row = FindToken(c, presented);
        if (!row) {
            result = Rotation::Unknown;
            return true;
        }
        if (row->deleting) {
            result = Rotation::Deleting;
            return true;
        }
        if (row->rotatedAt) {
            auto successor = now - *row->rotatedAt <= retryGrace ? FindToken(c, row->replacedBy) : std::nullopt;
            if (!successor || successor->rotatedAt) {
                result = Rotation::Reused;
                RevokeFamily(c, row->family);
                return true;
            }
            // The holder never had the answer of its first refresh: the
            // replacement it never saw is superseded by a new one.
            MarkRotated(c, row->replacedBy, now, replacement);
            MarkRotated(c, presented, *row->rotatedAt, replacement);
            if (!InsertToken(c, replacement, row->family, row->localId, now)) return false;
            localId = row->localId;
            result = Rotation::Rotated;
            return true;
        }
        if (row->issuedAt + lifetime <= now) {
            result = Rotation::Expired;
            RevokeFamily(c, row->family);
            return true;
        }
        MarkRotated(c, presented, now, replacement);
        if (!InsertToken(c, replacement, row->family, row->localId, now)) return false;
        c.Run("DELETE FROM refresh_tokens WHERE family = $1 AND rotated_at IS NOT NULL AND issued_at <= $2",
              {row->family, now - lifetime});
        localId = row->localId;
        result = Rotation::Rotated;
        return true;
    });
    return ok ? result : Rotation::Failed;
}

bool PostgresUserStore::RevokeRefreshFamily(const std::string& tokenHash) {
    return Transact(true, [&](PgConnection& c) {
        if (auto row = FindToken(c, tokenHash)) RevokeFamily(c, row->family);
        return true;
    });
}

bool PostgresUserStore::ForgetExpiredRefreshTokens(std::int64_t now, std::int64_t lifetime) {
    return Transact(true, [&](PgConnection& c) {
        c.Run("DELETE FROM refresh_tokens WHERE issued_at <= $1", {now - lifetime});
        return true;
    });
}

bool PostgresUserStore::BeginDeletion(const std::string& localId, std::int64_t now) {
    bool begun = false;
    const bool ok = Transact(true, [&](PgConnection& c) {
        begun = c.Run("UPDATE users SET deleting_since = $2 WHERE local_id = $1 AND deleting_since IS NULL",
                      {localId, now})
                    .Affected() == 1;
        return begun;
    });
    return ok && begun;
}

bool PostgresUserStore::CancelDeletion(const std::string& localId) {
    return Transact(true, [&](PgConnection& c) {
        c.Run("UPDATE users SET deleting_since = NULL WHERE local_id = $1", {localId});
        return true;
    });
}

bool PostgresUserStore::DeleteUser(const std::string& localId) {
    return Transact(true, [&](PgConnection& c) {
        c.Run("DELETE FROM users WHERE local_id = $1", {localId});
        return true;
    });
}

std::vector<std::string> PostgresUserStore::UsersBeingDeleted() {
    std::vector<std::string> users;
    Transact(false, [&](PgConnection& c) {
        users.clear();
        PgRows rows = c.Run("SELECT local_id FROM users WHERE deleting_since IS NOT NULL ORDER BY deleting_since");
        for (int i = 0; i < rows.size(); ++i) users.push_back(rows.Text(i, 0));
        return true;
    });
    return users;
}

bool PostgresUserStore::Healthy() {
    std::string why;
    PgConnectionPool::Lease connection = pool_->Acquire(&why, std::chrono::milliseconds(2000));
    if (!connection) return false;
    try {
        connection->Run("SELECT version FROM auth_schema");
        return true;
    } catch (const PgFailure&) {
        return false;
    }
}

} // namespace atl::server
