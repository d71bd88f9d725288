/*
 * Keeps users, their provider identities and refresh token hashes in SQLite through one
 * connection. Open creates or migrates the file and then prepares the statements that the other
 * methods reuse until the destructor finalizes them. Each public method on an open store takes the
 * mutex first, because the connection and its statements are shared and SQLite's own locking is
 * switched off. Statements are run through a scoped wrapper that leaves them ready for the next
 * call. Failures show as none, false or an empty list, and only Open gives a reason.
 */
#include "server/auth/UserStore.hpp"

#include <openssl/rand.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cassert>

namespace atl::server {
namespace {

// Each entry takes the schema from the version before it to the next; a
// file is migrated step by step inside one transaction.
const std::array<const char*, 1> kMigrations = {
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
};
// Entry 0 turns an empty file into schema 1, so a new entry and a higher SchemaVersion must be
// added together.
static_assert(kMigrations.size() == UserStore::SchemaVersion);

/// Resets and clears a statement when the scope ends, whatever happened.
class Bound {
public:
    explicit Bound(sqlite3_stmt* statement) : statement_(statement) {}
    ~Bound() {
        // Reset also ends a SELECT that stopped at its first row. It keeps the bound values, which
        // is why they are cleared separately.
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    // Parameter indexes start at 1, while those of Column start at 0. SQLITE_TRANSIENT makes
    // SQLite take its own copy, so `value` need not outlive this call.
    Bound& Text(int index, const std::string& value) {
        sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Bound& Int(int index, std::int64_t value) {
        sqlite3_bind_int64(statement_, index, value);
        return *this;
    }
    int Step() { return sqlite3_step(statement_); }
    // Copies the text, since SQLite's pointer dies at the next step or reset. A NULL column
    // becomes an empty string.
    std::string Column(int index) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, index))) : std::string();
    }

private:
    sqlite3_stmt* statement_;
};

// Runs one or more statements and stops at the first that fails. SQLite allocates the message, so
// it is copied into `error` before being freed.
bool Exec(sqlite3* db, const char* sql, std::string* error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    if (error) *error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

} // namespace

UserStore::UserStore(sqlite3* db) : db_(db) {}

// Members left null by a Prepare that stopped early are fine here, as finalizing null does
// nothing. Statements go before the connection they belong to.
UserStore::~UserStore() {
    for (sqlite3_stmt* statement : {insertUser_, findIdentity_, insertIdentity_, providers_, insertRefresh_,
                                    findRefresh_, exists_, deleteUser_}) {
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db_);
}

std::unique_ptr<UserStore> UserStore::Open(const std::filesystem::path& dataDir, std::string* error) {
    const auto file = dataDir / FileName;
    // Made owner-only before SQLite opens it: its journal files take the
    // same mode, and the file names every user.
    if (const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); fd >= 0) ::close(fd);
    sqlite3* db = nullptr;
    // NOMUTEX leaves it to `mutex_` to keep two threads off this connection at once.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still hands back a handle, which carries the message and must be
        // closed; it is null only when memory ran out.
        if (error) *error = "cannot open " + file.string() + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close_v2(db);
        return nullptr;
    }
    // From here on the store owns the connection, so each early return below closes it through the
    // destructor.
    std::unique_ptr<UserStore> store(new UserStore(db));
    // Waits up to 5 seconds for another connection's lock instead of failing at once.
    sqlite3_busy_timeout(db, 5000);
    std::string why;
    // Foreign keys are a per-connection setting that SQLite ignores inside a transaction, so it is
    // made here, before the migration. DeleteUser relies on it.
    if (!Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;", &why)) {
        if (error) *error = file.string() + ": " + why;
        return nullptr;
    }
    // A newly made file reports 0, so it runs through all the migrations.
    int version = 0;
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr) != SQLITE_OK) {
            if (error) *error = file.string() + ": " + sqlite3_errmsg(db);
            return nullptr;
        }
        if (sqlite3_step(statement) == SQLITE_ROW) version = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
    }
    if (version > SchemaVersion) {
        if (error) *error = file.string() + " was written by a newer atoll-server (schema " + std::to_string(version) + ")";
        return nullptr;
    }
    if (version < SchemaVersion) {
        if (!Exec(db, "BEGIN IMMEDIATE", &why)) {
            if (error) *error = file.string() + ": " + why;
            return nullptr;
        }
        // `step` is the version being left: a file at 0 runs entry 0 and arrives at 1.
        for (int step = version; step < SchemaVersion; ++step) {
            if (!Exec(db, kMigrations[static_cast<std::size_t>(step)], &why)) {
                Exec(db, "ROLLBACK", nullptr);
                if (error) *error = file.string() + ": migration to schema " + std::to_string(step + 1) + ": " + why;
                return nullptr;
            }
        }
        const std::string setVersion = "PRAGMA user_version=" + std::to_string(SchemaVersion);
        if (!Exec(db, setVersion.c_str(), &why) || !Exec(db, "COMMIT", &why)) {
            Exec(db, "ROLLBACK", nullptr);
            if (error) *error = file.string() + ": " + why;
            return nullptr;
        }
    }
    // Must follow the migration, because preparing a statement fails when its tables do not exist
    // yet.
    if (!store->Prepare(&why)) {
        if (error) *error = file.string() + ": " + why;
        return nullptr;
    }
    return store;
}

bool UserStore::Prepare(std::string* error) {
    struct Entry {
        sqlite3_stmt** statement;
        const char* sql;
    };
    // Pairs the address of each member with its SQL, so the loop below can fill them all in one
    // way. A new statement must also be added to the destructor's list.
    const Entry entries[] = {
        {&insertUser_, "INSERT INTO users(local_id, created_at) VALUES(?1, ?2)"},
        {&findIdentity_, "SELECT local_id FROM identities WHERE provider = ?1 AND subject = ?2"},
        {&insertIdentity_, "INSERT INTO identities(provider, subject, local_id) VALUES(?1, ?2, ?3)"},
        {&providers_, "SELECT provider FROM identities WHERE local_id = ?1 ORDER BY provider"},
        {&insertRefresh_, "INSERT INTO refresh_tokens(token_hash, local_id, created_at) VALUES(?1, ?2, ?3)"},
        {&findRefresh_, "SELECT local_id FROM refresh_tokens WHERE token_hash = ?1"},
        {&exists_, "SELECT 1 FROM users WHERE local_id = ?1"},
        {&deleteUser_, "DELETE FROM users WHERE local_id = ?1"},
    };
    for (const auto& entry : entries) {
        if (sqlite3_prepare_v3(db_, entry.sql, -1, SQLITE_PREPARE_PERSISTENT, entry.statement, nullptr) != SQLITE_OK) {
            if (error) *error = sqlite3_errmsg(db_);
            return false;
        }
    }
    return true;
}

// Returns an empty string when the random source fails; callers must check for it.
std::string UserStore::NewUserId() {
    // 28 characters of 62: about 166 bits, ids nobody guesses.
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string id;
    while (id.size() < 28) {
        std::array<unsigned char, 32> bytes{};
        if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) return {};
        for (unsigned char b : bytes) {
            // 248 is 4 times 62, so bytes 0 to 247 hit each character equally often. Taking 248 to
            // 255 as well would favour the first eight. If more than four of the 32 bytes are
            // dropped, the outer loop draws again.
            if (b < 248 && id.size() < 28) id += kChars[b % 62];
        }
    }
    return id;
}

// Adds no identity row, so Providers returns an empty list for this user.
std::optional<std::string> UserStore::CreateUser(std::int64_t now) {
    std::lock_guard lock(mutex_);
    std::string id = NewUserId();
    if (id.empty()) return std::nullopt;
    Bound insert(insertUser_);
    if (insert.Text(1, id).Int(2, now).Step() != SQLITE_DONE) return std::nullopt;
    return id;
}

// Lookup and insert happen under one lock, so two threads signing in with the same new pair cannot
// both miss and make two users.
std::optional<std::string> UserStore::UserForIdentity(const std::string& provider, const std::string& subject,
                                                      std::int64_t now) {
    std::lock_guard lock(mutex_);
    {
        // The inner scope resets the SELECT before the transaction starts.
        Bound find(findIdentity_);
        if (find.Text(1, provider).Text(2, subject).Step() == SQLITE_ROW) return find.Column(0);
    }
    const std::string id = NewUserId();
    // An empty id short-circuits before BEGIN, so this return has no transaction to roll back.
    if (id.empty() || !Exec(db_, "BEGIN IMMEDIATE", nullptr)) return std::nullopt;
    bool ok = false;
    {
        // The user row must come first, since the identity row references it and foreign keys are
        // enforced.
        Bound insertUser(insertUser_);
        ok = insertUser.Text(1, id).Int(2, now).Step() == SQLITE_DONE;
    }
    if (ok) {
        Bound insertIdentity(insertIdentity_);
        ok = insertIdentity.Text(1, provider).Text(2, subject).Text(3, id).Step() == SQLITE_DONE;
    }
    // Both rows are kept or neither: if another connection has stored the pair meanwhile, the
    // primary key rejects the identity and the new user is rolled back too.
    if (!ok || !Exec(db_, "COMMIT", nullptr)) {
        Exec(db_, "ROLLBACK", nullptr);
        return std::nullopt;
    }
    return id;
}

std::vector<std::string> UserStore::Providers(const std::string& localId) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> providers;
    Bound query(providers_);
    query.Text(1, localId);
    while (query.Step() == SQLITE_ROW) providers.push_back(query.Column(0));
    return providers;
}

bool UserStore::AddRefreshToken(const std::string& tokenHash, const std::string& localId, std::int64_t now) {
    std::lock_guard lock(mutex_);
    Bound insert(insertRefresh_);
    // Also false for a hash already stored or a `localId` that is not a user, as the table's
    // constraints reject both.
    return insert.Text(1, tokenHash).Text(2, localId).Int(3, now).Step() == SQLITE_DONE;
}

std::optional<std::string> UserStore::UserForRefreshToken(const std::string& tokenHash) {
    std::lock_guard lock(mutex_);
    Bound find(findRefresh_);
    if (find.Text(1, tokenHash).Step() == SQLITE_ROW) return find.Column(0);
    return std::nullopt;
}

bool UserStore::Exists(const std::string& localId) {
    std::lock_guard lock(mutex_);
    Bound find(exists_);
    return find.Text(1, localId).Step() == SQLITE_ROW;
}

// Deletes only the users row; ON DELETE CASCADE removes the rest. An unknown id also gives true,
// since a DELETE that matches nothing still completes.
bool UserStore::DeleteUser(const std::string& localId) {
    std::lock_guard lock(mutex_);
    Bound remove(deleteUser_);
    return remove.Text(1, localId).Step() == SQLITE_DONE;
}

bool UserStore::Healthy() {
    std::lock_guard lock(mutex_);
    // An empty table passes too: the query has to run, not to find a row.
    return Exec(db_, "SELECT 1 FROM users LIMIT 1", nullptr);
}

} // namespace atl::server
