/*
 * Stores users, their provider identities and their refresh token hashes in one SQLite file.
 * Opening it migrates the schema first, then prepares the statements on one writer connection and
 * a few read-only ones. An operation takes its connection's mutex, binds values through a scope
 * object that resets the statement afterwards, and tells a row, the end and a failure apart by the
 * step's result. Work that needs several statements to hold together runs in one immediate
 * transaction, committed only when the work returns true. The deletion mark on a user is read
 * along with identities, tokens and state, so a marked user is told from a live one until the row
 * goes.
 */
#include "server/auth/UserStore.hpp"

#include <openssl/rand.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <thread>

namespace atl::server {
namespace {

// Each entry takes the schema from the version before it to the next; a
// file is migrated step by step inside one transaction.
const std::array<const char*, 2> kMigrations = {
    R"sql(
CREATE TABLE users (
  local_id   TEXT PRIMARY KEY,
  created_at INTEGER NOT NULL
);
CREATE TABLE identities (
  provider TEXT NOT NULL,
  subject  TEXT NOT NULL,
  local_id TEXT NOT NULL REFERENCES users(local_id) ON DELETE CASCADE,
  PRIMARY KEY (provider, subject)
);
CREATE INDEX identities_by_user ON identities(local_id);
CREATE TABLE refresh_tokens (
  token_hash TEXT PRIMARY KEY,
  local_id   TEXT NOT NULL REFERENCES users(local_id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL
);
CREATE INDEX refresh_tokens_by_user ON refresh_tokens(local_id);
)sql",
    // A deletion in progress is kept with the user; refresh tokens come in
    // families and are replaced on use. Each token of the old schema starts
    // a family of its own.
    R"sql(
ALTER TABLE users ADD COLUMN deleting_since INTEGER;
CREATE TABLE refresh_tokens_v2 (
  token_hash  TEXT PRIMARY KEY,
  family      TEXT NOT NULL,
  local_id    TEXT NOT NULL REFERENCES users(local_id) ON DELETE CASCADE,
  issued_at   INTEGER NOT NULL,
  rotated_at  INTEGER,
  replaced_by TEXT
);
INSERT INTO refresh_tokens_v2(token_hash, family, local_id, issued_at)
  SELECT token_hash, token_hash, local_id, created_at FROM refresh_tokens;
DROP TABLE refresh_tokens;
ALTER TABLE refresh_tokens_v2 RENAME TO refresh_tokens;
CREATE INDEX refresh_tokens_by_user ON refresh_tokens(local_id);
CREATE INDEX refresh_tokens_by_family ON refresh_tokens(family);
)sql",
};
// Open uses each version number from the file's own up to SchemaVersion as an index here, so a new
// version needs its own entry.
static_assert(kMigrations.size() == UserStore::SchemaVersion);

/// Resets and clears a statement when the scope ends, whatever happened.
class Bound {
public:
    // Made under the lock of the statement's connection. Two alive on one statement would share
    // its bindings, and the first to end would reset the other.
    explicit Bound(sqlite3_stmt* statement) : statement_(statement) {}
    ~Bound() {
        // A statement left on a row would keep its read open and refuse the next bind. The reset's
        // return value only repeats a failure that Step has already reported.
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    Bound(const Bound&) = delete;
    Bound& operator=(const Bound&) = delete;
    Bound& Text(int index, const std::string& value) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the string may end before the statement
        // runs. Parameters count from 1, the columns below from 0.
        sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Bound& Int(int index, std::int64_t value) {
        sqlite3_bind_int64(statement_, index, value);
        return *this;
    }
    // Callers must tell SQLITE_DONE from an error code: no row is an answer, a failure is not.
    int Step() { return sqlite3_step(statement_); }
    /// Steps a statement that changes rows; true when it ran to the end.
    bool Run() { return Step() == SQLITE_DONE; }
    std::string Column(int index) {
        // Fetched before the length, so that the bytes counted are those of this text form. The
        // pointer lasts only until the next step or reset, hence the copy. NULL becomes an empty
        // string; IsNull tells the two apart.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, index))) : std::string();
    }
    std::int64_t IntColumn(int index) { return sqlite3_column_int64(statement_, index); }
    bool IsNull(int index) { return sqlite3_column_type(statement_, index) == SQLITE_NULL; }

private:
    sqlite3_stmt* statement_;
};

bool Exec(sqlite3* db, const char* sql, std::string* error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    // Copied before the message is freed. SQLite can leave it null, and then the connection's own
    // message is used.
    if (error) *error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

bool PrepareAll(sqlite3* db, std::initializer_list<std::pair<sqlite3_stmt**, const char*>> entries,
                std::string* error) {
    // Stops at the first failure; the statements prepared until then stay in the caller's
    // pointers, where ~UserStore finalizes them.
    for (const auto& [statement, sql] : entries) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) != SQLITE_OK) {
            if (error) *error = sqlite3_errmsg(db);
            return false;
        }
    }
    return true;
}

/// One row of refresh_tokens.
struct TokenRow {
    // The hash of the family's first token, handed on unchanged by each rotation.
    std::string family;
    std::string localId;
    std::int64_t issuedAt = 0;
    // Empty while the token is the current one of its family.
    std::optional<std::int64_t> rotatedAt;
    std::string replacedBy;
    bool deleting = false;
};

// Gives 1 for a marked user, 0 for a live one and no row for an unknown one, which State turns
// into its three answers.
constexpr const char* kStateSql = "SELECT deleting_since IS NOT NULL FROM users WHERE local_id = ?1";

} // namespace

// Takes the connection over: the destructor closes it, also when Open gives up halfway.
UserStore::UserStore(sqlite3* db) : db_(db) {}

UserStore::~UserStore() {
    for (sqlite3_stmt* statement :
         {insertUser_, findIdentity_, insertIdentity_, providers_, insertRefresh_, findRefresh_,
          markRotated_, revokeFamily_, pruneFamily_, pruneExpired_, beginDeletion_, cancelDeletion_, deleteUser_,
          beingDeleted_}) {
        // Finalizing null does nothing, so a store whose Prepare stopped early is cleaned up too.
        // Statements go before their connection, which sqlite3_close_v2 would otherwise keep alive
        // until the last of them is finalized.
        sqlite3_finalize(statement);
    }
    for (Reader& reader : readers_) {
        sqlite3_finalize(reader.state);
        sqlite3_close_v2(reader.db);
    }
    sqlite3_close_v2(db_);
}

std::unique_ptr<UserStore> UserStore::Open(const std::filesystem::path& dataDir, std::int64_t now,
                                           std::string* error) {
    const auto file = dataDir / FileName;
    // Made owner-only before SQLite opens it: its journal files take the
    // same mode, and the file names every user.
    if (const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); fd >= 0) ::close(fd);
    sqlite3* db = nullptr;
    // NOMUTEX leaves out SQLite's own lock on the connection, so `mutex_` has to keep threads from
    // using it at the same time.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        if (error) *error = "cannot open " + file.string() + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        // A failed open usually still gives a handle, the one holding the message read above, and
        // it has to be closed as well.
        sqlite3_close_v2(db);
        return nullptr;
    }
    // From here the store owns `db`, so each early return below closes it.
    std::unique_ptr<UserStore> store(new UserStore(db));
    // When another process holds the file's lock, SQLite retries for up to 5000 ms before the
    // statement fails as busy.
    sqlite3_busy_timeout(db, 5000);
    std::string why;
    auto fail = [&](const std::string& what) {
        if (error) *error = file.string() + ": " + what;
        return nullptr;
    };
    // foreign_keys belongs to the connection, not to the file, and cannot be changed inside a
    // transaction, so it is set before the migration; the cascades of DeleteUser depend on it. WAL
    // lets the readers carry on while the writer commits.
    if (!Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;", &why)) return fail(why);
    int version = 0;
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr) != SQLITE_OK) {
            return fail(sqlite3_errmsg(db));
        }
        if (sqlite3_step(statement) == SQLITE_ROW) version = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
    }
    if (version > SchemaVersion) {
        if (error) *error = file.string() + " was written by a newer atoll-server (schema " + std::to_string(version) + ")";
        return nullptr;
    }
    if (version < SchemaVersion) {
        // The tables and the version number change in one transaction, so an interrupted upgrade
        // leaves the file at its old version.
        if (!Exec(db, "BEGIN IMMEDIATE", &why)) return fail(why);
        // Step n leads from version n to n + 1: a new file, at version 0, runs entries 0 and 1; a
        // file at version 1 runs only entry 1.
        for (int step = version; step < SchemaVersion; ++step) {
            if (!Exec(db, kMigrations[static_cast<std::size_t>(step)], &why)) {
                Exec(db, "ROLLBACK", nullptr);
                return fail("migration to schema " + std::to_string(step + 1) + ": " + why);
            }
        }
        bool ok = true;
        // A new file is left out, as it holds no tokens yet.
        if (version >= 1 && version < 2) {
            // The old tokens never expired; their lifetime starts now rather
            // than at their making, so an upgrade signs nobody out.
            sqlite3_stmt* statement = nullptr;
            ok = sqlite3_prepare_v2(db, "UPDATE refresh_tokens SET issued_at = ?1", -1, &statement, nullptr) == SQLITE_OK;
            if (ok) {
                sqlite3_bind_int64(statement, 1, now);
                ok = sqlite3_step(statement) == SQLITE_DONE;
            }
            if (!ok) why = sqlite3_errmsg(db);
            sqlite3_finalize(statement);
        }
        const std::string setVersion = "PRAGMA user_version=" + std::to_string(SchemaVersion);
        // A failed update skips the rest, so `why` keeps its message. The rollback also covers a
        // COMMIT that failed and left the transaction open.
        if (!ok || !Exec(db, setVersion.c_str(), &why) || !Exec(db, "COMMIT", &why)) {
            Exec(db, "ROLLBACK", nullptr);
            return fail(why);
        }
    }
    // Both come after the migration: preparing a statement needs its tables to exist, and the
    // read-only connections could not create them.
    if (!store->Prepare(&why) || !store->OpenReaders(file, &why)) return fail(why);
    return store;
}

bool UserStore::Prepare(std::string* error) {
    // Values are bound by the ?n and read by the column order given here, so a changed statement
    // means a change in each method that uses it.
    return PrepareAll(
        db_,
        {
            {&insertUser_, "INSERT INTO users(local_id, created_at) VALUES(?1, ?2)"},
            {&findIdentity_,
             "SELECT i.local_id, u.deleting_since IS NOT NULL FROM identities i JOIN users u ON u.local_id = i.local_id"
             " WHERE i.provider = ?1 AND i.subject = ?2"},
            {&insertIdentity_, "INSERT INTO identities(provider, subject, local_id) VALUES(?1, ?2, ?3)"},
            {&providers_, "SELECT provider FROM identities WHERE local_id = ?1 ORDER BY provider"},
            // Only for a live user: a sign-in racing the user's deletion
            // leaves nothing behind.
            {&insertRefresh_,
             "INSERT INTO refresh_tokens(token_hash, family, local_id, issued_at) SELECT ?1, ?2, ?3, ?4"
             " WHERE EXISTS (SELECT 1 FROM users WHERE local_id = ?3 AND deleting_since IS NULL)"},
            {&findRefresh_,
             "SELECT r.family, r.local_id, r.issued_at, r.rotated_at, r.replaced_by, u.deleting_since IS NOT NULL"
             " FROM refresh_tokens r JOIN users u ON u.local_id = r.local_id WHERE r.token_hash = ?1"},
            {&markRotated_, "UPDATE refresh_tokens SET rotated_at = ?2, replaced_by = ?3 WHERE token_hash = ?1"},
            {&revokeFamily_, "DELETE FROM refresh_tokens WHERE family = ?1"},
            {&pruneFamily_, "DELETE FROM refresh_tokens WHERE family = ?1 AND rotated_at IS NOT NULL AND issued_at <= ?2"},
            {&pruneExpired_, "DELETE FROM refresh_tokens WHERE issued_at <= ?1"},
            {&beginDeletion_, "UPDATE users SET deleting_since = ?2 WHERE local_id = ?1 AND deleting_since IS NULL"},
            {&cancelDeletion_, "UPDATE users SET deleting_since = NULL WHERE local_id = ?1"},
            {&deleteUser_, "DELETE FROM users WHERE local_id = ?1"},
            {&beingDeleted_, "SELECT local_id FROM users WHERE deleting_since IS NOT NULL ORDER BY deleting_since"},
        },
        error);
}

bool UserStore::OpenReaders(const std::filesystem::path& file, std::string* error) {
    for (Reader& reader : readers_) {
        const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(file.c_str(), &reader.db, flags, nullptr) != SQLITE_OK) {
            if (error) *error = reader.db ? sqlite3_errmsg(reader.db) : "out of memory";
            return false;
        }
        sqlite3_busy_timeout(reader.db, 5000);
        if (!PrepareAll(reader.db, {{&reader.state, kStateSql}}, error)) return false;
    }
    return true;
}

template <typename Work>
bool UserStore::InTransaction(Work&& work) {
    // IMMEDIATE takes the write lock before `work` reads anything, so no other process can change
    // what it read before it writes. BEGIN fails inside an open transaction, so calls of this
    // cannot be nested.
    if (!Exec(db_, "BEGIN IMMEDIATE", nullptr)) return false;
    if (!work() || !Exec(db_, "COMMIT", nullptr)) {
        // Left open, the transaction would make the next BEGIN fail.
        Exec(db_, "ROLLBACK", nullptr);
        return false;
    }
    return true;
}

std::optional<std::string> UserStore::CreateUser(std::int64_t now) {
    std::lock_guard lock(mutex_);
    std::string id = NewUserId();
    // An empty id counts as a failure and never reaches the table.
    if (id.empty()) return std::nullopt;
    Bound insert(insertUser_);
    if (!insert.Text(1, id).Int(2, now).Run()) return std::nullopt;
    return id;
}

std::optional<UserIdentity> UserStore::FindIdentity(const std::string& provider, const std::string& subject) {
    std::lock_guard lock(mutex_);
    Bound find(findIdentity_);
    const int step = find.Text(1, provider).Text(2, subject).Step();
    // An identity nobody has gives a default Identity; only a failed query gives nothing.
    if (step == SQLITE_DONE) return Identity{};
    if (step != SQLITE_ROW) return std::nullopt;
    return Identity{find.Column(0), find.IntColumn(1) != 0 ? UserState::Deleting : UserState::Live};
}

std::optional<UserIdentity> UserStore::CreateIdentityUser(const std::string& provider,
                                                                 const std::string& subject, std::int64_t now) {
    std::lock_guard lock(mutex_);
    // Made ahead of the transaction, which keeps the write lock shorter; it goes unused if the
    // identity turns out to exist.
    const std::string id = NewUserId();
    if (id.empty()) return std::nullopt;
    Identity identity;
    const bool ok = InTransaction([&] {
        // Another server on this file may have made it since the caller looked.
        {
            Bound find(findIdentity_);
            const int step = find.Text(1, provider).Text(2, subject).Step();
            if (step == SQLITE_ROW) {
                identity = {find.Column(0), find.IntColumn(1) != 0 ? UserState::Deleting : UserState::Live};
                return true;
            }
            if (step != SQLITE_DONE) return false;
        }
        Bound insertUser(insertUser_);
        // The user goes in first because the identity's local_id refers to it. If either insert
        // fails both are rolled back, so no user is left without the identity.
        if (!insertUser.Text(1, id).Int(2, now).Run()) return false;
        Bound insertIdentity(insertIdentity_);
        if (!insertIdentity.Text(1, provider).Text(2, subject).Text(3, id).Run()) return false;
        identity = {id, UserState::Live};
        return true;
    });
    if (!ok) return std::nullopt;
    return identity;
}

std::vector<std::string> UserStore::Providers(const std::string& localId) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> providers;
    Bound query(providers_);
    query.Text(1, localId);
    while (query.Step() == SQLITE_ROW) providers.push_back(query.Column(0));
    return providers;
}

std::optional<UserState> UserStore::State(const std::string& localId) {
    // Readers are spread by thread, so the workers of a busy server rarely
    // meet on one connection.
    Reader& reader = readers_[std::hash<std::thread::id>{}(std::this_thread::get_id()) % kReaders];
    // Not `mutex_`, so a write in progress is not waited for. A thread keeps to one reader, but
    // with 4 of them several threads can share one, and its statement serves one at a time.
    std::lock_guard lock(reader.mutex);
    Bound query(reader.state);
    const int step = query.Text(1, localId).Step();
    if (step == SQLITE_DONE) return UserState::Missing;
    if (step != SQLITE_ROW) return std::nullopt;
    return query.IntColumn(0) != 0 ? UserState::Deleting : UserState::Live;
}

bool UserStore::StartRefreshFamily(const std::string& tokenHash, const std::string& localId, std::int64_t now) {
    std::lock_guard lock(mutex_);
    Bound insert(insertRefresh_);
    // The first token's hash names its family.
    if (!insert.Text(1, tokenHash).Text(2, tokenHash).Text(3, localId).Int(4, now).Run()) return false;
    // For an unknown or marked user the insert adds no row and still ends normally, so only the
    // row count shows whether the family was started.
    return sqlite3_changes(db_) == 1;
}

Rotation UserStore::RotateRefreshToken(const std::string& presented, const std::string& replacement,
                                       std::int64_t now, std::int64_t lifetime, std::int64_t retryGrace,
                                       std::string& localId) {
    // The lookup, the decision and the writes below share one transaction, so two requests with
    // the same token cannot both find it current. `localId` has a meaning only when the answer is
    // Rotated.
    std::lock_guard lock(mutex_);
    // False means either no such token or a failed query; `failed` tells which.
    auto find = [&](const std::string& hash, TokenRow& row, bool& failed) {
        Bound query(findRefresh_);
        const int step = query.Text(1, hash).Step();
        if (step != SQLITE_ROW) {
            failed = step != SQLITE_DONE;
            return false;
        }
        row.family = query.Column(0);
        row.localId = query.Column(1);
        row.issuedAt = query.IntColumn(2);
        row.rotatedAt = query.IsNull(3) ? std::nullopt : std::optional(query.IntColumn(3));
        row.replacedBy = query.Column(4);
        row.deleting = query.IntColumn(5) != 0;
        return true;
    };
    auto markRotated = [&](const std::string& hash, std::int64_t at, const std::string& by) {
        Bound mark(markRotated_);
        return mark.Text(1, hash).Int(2, at).Text(3, by).Run();
    };
    // The replacement joins the same family with a lifetime starting now. Adding no row counts as
    // a failure, which undoes the marks made before it.
    auto insert = [&](const TokenRow& row) {
        Bound add(insertRefresh_);
        return add.Text(1, replacement).Text(2, row.family).Text(3, row.localId).Int(4, now).Run() &&
               sqlite3_changes(db_) == 1;
    };
    auto revoke = [&](const std::string& family) {
        Bound remove(revokeFamily_);
        return remove.Text(1, family).Run();
    };

    Rotation result = Rotation::Failed;
    // Returning true means that what was written is kept, not that the token was good: the
    // refusals return true as well.
    const bool ok = InTransaction([&] {
        TokenRow row;
        bool failed = false;
        if (!find(presented, row, failed)) {
            result = Rotation::Unknown;
            return !failed;
        }
        // Comes before the checks of the token itself, so the family is untouched should the
        // deletion be cancelled.
        if (row.deleting) {
            result = Rotation::Deleting;
            return true;
        }
        // This token was already replaced. With a grace of 30, one replaced at 1000 may be shown
        // again until 1030 while its replacement is still current; at 1031, or once the
        // replacement has itself been replaced, it counts as reused.
        if (row.rotatedAt) {
            TokenRow successor;
            const bool retry = now - *row.rotatedAt <= retryGrace && find(row.replacedBy, successor, failed) &&
                               !successor.rotatedAt;
            // A failed lookup makes `retry` false too, and without this line a database error
            // would revoke the family.
            if (failed) return false;
            if (!retry) {
                result = Rotation::Reused;
                // Passes on the success of the delete, so that the revocation is committed
                // although the token is refused.
                return revoke(row.family);
            }
            // The holder never had the answer of its first refresh: the
            // replacement it never saw is superseded by a new one.
            if (!markRotated(row.replacedBy, now, replacement) || !markRotated(presented, *row.rotatedAt, replacement) ||
                !insert(row)) {
                return false;
            }
            // Say A was replaced by B at 1000 and is shown again at 1010 with C: B is marked as
            // replaced by C at 1010, A now points to C but keeps its 1000, and C is the current
            // token. Further retries with A are still measured from 1000.
            localId = row.localId;
            result = Rotation::Rotated;
            return true;
        }
        // Issued at 1000 with a lifetime of 100, a token works until 1099 and is expired at 1100.
        // It was the current one, so the whole family goes.
        if (row.issuedAt + lifetime <= now) {
            result = Rotation::Expired;
            return revoke(row.family);
        }
        // replaced_by is not a foreign key, so it may name a row that is inserted only afterwards.
        if (!markRotated(presented, now, replacement) || !insert(row)) return false;
        // Uses the same boundary as the expiry test above. The presented token has just passed
        // that test, so its row stays and a later reuse is recognised.
        Bound prune(pruneFamily_);
        if (!prune.Text(1, row.family).Int(2, now - lifetime).Run()) return false;
        localId = row.localId;
        result = Rotation::Rotated;
        return true;
    });
    // `result` may already say Rotated when the COMMIT fails, so it counts only after a success.
    if (!ok) return Rotation::Failed;
    return result;
}

bool UserStore::RevokeRefreshFamily(const std::string& tokenHash) {
    std::lock_guard lock(mutex_);
    return InTransaction([&] {
        std::string family;
        {
            Bound query(findRefresh_);
            const int step = query.Text(1, tokenHash).Step();
            // An unknown token has nothing left to revoke, which counts as success.
            if (step == SQLITE_DONE) return true;
            if (step != SQLITE_ROW) return false;
            family = query.Column(0);
        }
        // Any token of the family leads here, a replaced one included, and its own row goes with
        // the rest.
        Bound remove(revokeFamily_);
        return remove.Text(1, family).Run();
    });
}

bool UserStore::ForgetExpiredRefreshTokens(std::int64_t now, std::int64_t lifetime) {
    std::lock_guard lock(mutex_);
    Bound prune(pruneExpired_);
    // At 5000 with a lifetime of 1000, tokens issued at 4000 or earlier go, replaced or not.
    return prune.Int(1, now - lifetime).Run();
}

bool UserStore::BeginDeletion(const std::string& localId, std::int64_t now) {
    std::lock_guard lock(mutex_);
    Bound mark(beginDeletion_);
    // The statement matches live users only, so an unknown or already marked user changes no row
    // and gives false. Of two callers, just one can begin.
    return mark.Text(1, localId).Int(2, now).Run() && sqlite3_changes(db_) == 1;
}

bool UserStore::CancelDeletion(const std::string& localId) {
    std::lock_guard lock(mutex_);
    Bound unmark(cancelDeletion_);
    // Also true when the user is unknown or carries no mark.
    return unmark.Text(1, localId).Run();
}

bool UserStore::DeleteUser(const std::string& localId) {
    std::lock_guard lock(mutex_);
    Bound remove(deleteUser_);
    // ON DELETE CASCADE removes the identities and refresh tokens in the same statement. A user
    // already gone gives true as well, so the call can be repeated.
    return remove.Text(1, localId).Run();
}

std::vector<std::string> UserStore::UsersBeingDeleted() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> users;
    // Oldest mark first. The ids are copied out before the lock is released, so the caller can
    // finish deletions while going through them.
    Bound query(beingDeleted_);
    while (query.Step() == SQLITE_ROW) users.push_back(query.Column(0));
    return users;
}

bool UserStore::Healthy() {
    std::lock_guard lock(mutex_);
    // Reads the table itself, yet succeeds when it is empty.
    return Exec(db_, "SELECT 1 FROM users LIMIT 1", nullptr);
}

} // namespace atl::server
