/*
 * Copies a server's SQLite data into PostgreSQL and proves the copy before it is committed.
 * ImportSqliteStores first brings both sides to the current schemas, then opens the files
 * read-only and passes them with one target connection to CopyTables, driven by the two table
 * lists below. Rows travel as optional text, and each table is hashed once as read and once as
 * stored, so both sides must give the same columns in the same order. The caller owns the
 * transaction: CopyTables reports failure by returning false, and ImportSqliteStores then rolls
 * back. The id sequences are set last, once the rows are in place.
 */
#include "server/postgres/SqliteImport.hpp"

#include "server/postgres/PgConnection.hpp"
#include "server/auth/UserStore.hpp"
#include "server/postgres/PostgresStore.hpp"
#include "server/postgres/PostgresUserStore.hpp"
#include "server/store/SqliteStore.hpp"

#include <openssl/evp.h>
#include <sqlite3.h>

#include <array>
#include <chrono>
#include <memory>

namespace atl::server {

namespace {

/// A running SHA-256 of the values of a table, each with its length, so
/// that ("ab", "c") and ("a", "bc") differ.
class Digest {
public:
    // Owns the OpenSSL context from here to the destructor; copying is deleted because two owners
    // would free it twice.
    Digest() : context_(EVP_MD_CTX_new()) { EVP_DigestInit_ex(context_, EVP_sha256(), nullptr); }
    ~Digest() { EVP_MD_CTX_free(context_); }
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;

    // The length goes in as its 8 raw bytes in the machine's own order. That is enough here, since
    // both digests being compared are made in the same process and neither is stored.
    void Add(std::string_view value) {
        const std::uint64_t size = value.size();
        EVP_DigestUpdate(context_, &size, sizeof size);
        EVP_DigestUpdate(context_, value.data(), value.size());
    }
    /// NULL, unlike any text (whose length is below this).
    void AddNull() {
        // All 64 bits set, a length no real value reaches. An empty text hashes a length of 0
        // instead, so a NULL that turned into an empty text changes the digest.
        const std::uint64_t marker = ~std::uint64_t{0};
        EVP_DigestUpdate(context_, &marker, sizeof marker);
    }
    void Add(const std::optional<std::string>& value) {
        if (value) {
            // The explicit string_view picks the overload above; a plain std::string converts
            // equally well to either parameter type, and the call would be ambiguous.
            Add(std::string_view(*value));
        } else {
            AddNull();
        }
    }
    // Ends the hash, so it is called once, after the last Add.
    [[nodiscard]] std::array<unsigned char, 32> Finish() {
        std::array<unsigned char, 32> out{};
        unsigned int length = 0;
        EVP_DigestFinal_ex(context_, out.data(), &length);
        return out;
    }

private:
    EVP_MD_CTX* context_;
};

using Value = std::optional<std::string>;

/// The text form of a SQLite value, as PostgreSQL gives it back; NULL stays NULL.
Value SqliteText(sqlite3_stmt* statement, int column) {
    // The type is asked before the text is fetched, because fetching may convert the value and
    // SQLite's type answer is only dependable before that.
    if (sqlite3_column_type(statement, column) == SQLITE_NULL) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    // The byte count is taken after the text call, so it is the length of the UTF-8 form, and text
    // with embedded zero bytes keeps its full length. An integer 42 becomes the two characters
    // "42".
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

/// Runs a prepared insert with `values` as its parameters; the values come
/// from the source file, so they go as parameters, never into the SQL.
void InsertRow(PgConnection& target, const char* sql, const std::vector<Value>& v) {
    // Each braced argument list has its length fixed when compiled, so each column count needs a
    // case of its own. The tables below have 2 to 6 columns; a wider one needs a new case, or its
    // first row throws and CopyTables reports it like a database failure.
    switch (v.size()) {
    case 2: target.Run(sql, {v[0], v[1]}); return;
    case 3: target.Run(sql, {v[0], v[1], v[2]}); return;
    case 4: target.Run(sql, {v[0], v[1], v[2], v[3]}); return;
    case 5: target.Run(sql, {v[0], v[1], v[2], v[3], v[4]}); return;
    case 6: target.Run(sql, {v[0], v[1], v[2], v[3], v[4], v[5]}); return;
    default: throw PgFailure{"0A000", "a table of " + std::to_string(v.size()) + " columns", false};
    }
}

} // namespace

// Handles the tables one after another: check that the target is empty, insert row by row while
// hashing, read back, compare. Database failures are caught here and become false with a message
// naming the table. `copied` gains an entry as each table passes, so after a false it may name
// tables whose rows the caller's rollback removes; use it only after success.
bool CopyTables(sqlite3* source, PgConnection& target, const std::vector<TableCopy>& tables,
                std::vector<CopiedTable>& copied, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    for (const TableCopy& table : tables) {
        try {
            PgRows present = target.Run(table.postgresSelect);
            if (!present.empty()) {
                return fail(std::string("the database already holds rows in ") + table.name +
                            "; copy into a database no server has used");
            }
        } catch (const PgFailure& failure) {
            return fail(std::string(table.name) + ": " + failure.message);
        }
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(source, table.sqliteSelect, -1, &statement, nullptr) != SQLITE_OK) {
            return fail(std::string(table.name) + ": " + sqlite3_errmsg(source));
        }
        // Finalizes the statement on every way out of this round, including the early returns.
        std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> guard(statement, &sqlite3_finalize);
        const int columns = sqlite3_column_count(statement);
        Digest sourceDigest;
        std::int64_t rows = 0;
        // One buffer reused for all rows; each column is overwritten on every pass, NULLs
        // included.
        std::vector<Value> values(static_cast<std::size_t>(columns));
        for (;;) {
            const int rc = sqlite3_step(statement);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) return fail(std::string(table.name) + ": " + sqlite3_errmsg(source));
            for (int c = 0; c < columns; ++c) {
                values[static_cast<std::size_t>(c)] = SqliteText(statement, c);
                // Hashed as read, before the insert, so the digest stands for the source and not
                // for anything the database made of it.
                sourceDigest.Add(values[static_cast<std::size_t>(c)]);
            }
            try {
                InsertRow(target, table.postgresInsert, values);
            } catch (const PgFailure& failure) {
                // `rows` counts the rows already inserted, so the failing one is rows + 1: after 4
                // good inserts the message says row 5.
                return fail(std::string(table.name) + ", row " + std::to_string(rows + 1) + ": " + failure.message);
            }
            ++rows;
        }
        // Read back: what the database holds now must be what was read.
        Digest targetDigest;
        std::int64_t back = 0;
        try {
            // A transaction sees its own uncommitted inserts, so this returns the rows just
            // written, with any change PostgreSQL made to them on the way in.
            PgRows stored = target.Run(table.postgresSelect);
            back = stored.size();
            for (int r = 0; r < stored.size(); ++r) {
                for (int c = 0; c < columns; ++c) {
                    if (stored.IsNull(r, c)) {
                        targetDigest.AddNull();
                    } else {
                        targetDigest.Add(stored.View(r, c));
                    }
                }
            }
        } catch (const PgFailure& failure) {
            return fail(std::string(table.name) + ": " + failure.message);
        }
        // Compared before the digests so that a lost or extra row gets a message with both
        // numbers.
        if (back != rows) {
            return fail(std::string(table.name) + ": " + std::to_string(rows) + " rows read but " +
                        std::to_string(back) + " stored");
        }
        // The digest depends on order. If the two SELECTs sorted differently, equal rows would
        // still fail here.
        if (sourceDigest.Finish() != targetDigest.Finish()) {
            return fail(std::string(table.name) + ": the stored rows differ from the rows read");
        }
        copied.push_back({table.name, rows});
    }
    return true;
}

namespace {

// Columns are matched by position, so the three statements of an entry must list them in one
// order. SQLite's `user` column is `game_user` on the other side, because an unquoted `user` in
// PostgreSQL means the current role. The file's `counters` table is not in the list; its object
// counter is carried over as a sequence value at the end of the import.
const std::vector<TableCopy> kGameTables = {
    {"players", "SELECT playerid, uid, info, user, state FROM players ORDER BY playerid",
     "INSERT INTO players(playerid, uid, info, game_user, state) VALUES($1, $2, $3, $4, $5)",
     "SELECT playerid, uid, info, game_user, state FROM players ORDER BY playerid"},
    {"tiles", "SELECT uid, id, record FROM tiles ORDER BY uid, id",
     "INSERT INTO tiles(uid, id, record) VALUES($1, $2, $3)", "SELECT uid, id, record FROM tiles ORDER BY uid, id"},
    {"animals", "SELECT uid, id, record FROM animals ORDER BY uid, id",
     "INSERT INTO animals(uid, id, record) VALUES($1, $2, $3)", "SELECT uid, id, record FROM animals ORDER BY uid, id"},
    {"eggs", "SELECT uid, record FROM eggs ORDER BY uid", "INSERT INTO eggs(uid, record) VALUES($1, $2)",
     "SELECT uid, record FROM eggs ORDER BY uid"},
    {"mails", "SELECT id, uid, record FROM mails ORDER BY id", "INSERT INTO mails(id, uid, record) VALUES($1, $2, $3)",
     "SELECT id, uid, record FROM mails ORDER BY id"},
    {"rewards", "SELECT uid, list, rewardid, state FROM rewards ORDER BY uid, list, rewardid",
     "INSERT INTO rewards(uid, list, rewardid, state) VALUES($1, $2, $3, $4)",
     "SELECT uid, list, rewardid, state FROM rewards ORDER BY uid, list, rewardid"},
    {"trash", "SELECT uid, trashid, record FROM trash ORDER BY uid, trashid",
     "INSERT INTO trash(uid, trashid, record) VALUES($1, $2, $3)",
     "SELECT uid, trashid, record FROM trash ORDER BY uid, trashid"},
    {"texts", "SELECT id, record FROM texts ORDER BY id", "INSERT INTO texts(id, record) VALUES($1, $2)",
     "SELECT id, record FROM texts ORDER BY id"},
    {"withdrawals", "SELECT txid, uid, createtime, record FROM withdrawals ORDER BY txid",
     "INSERT INTO withdrawals(txid, uid, createtime, record) VALUES($1, $2, $3, $4)",
     "SELECT txid, uid, createtime, record FROM withdrawals ORDER BY txid"},
    {"settings", "SELECT key, value FROM settings ORDER BY key", "INSERT INTO settings(key, value) VALUES($1, $2)",
     "SELECT key, value FROM settings ORDER BY key"},
};

// Users first: identities and refresh tokens name them.
const std::vector<TableCopy> kUserTables = {
    {"users", "SELECT local_id, created_at, deleting_since FROM users ORDER BY local_id",
     "INSERT INTO users(local_id, created_at, deleting_since) VALUES($1, $2, $3)",
     "SELECT local_id, created_at, deleting_since FROM users ORDER BY local_id"},
    {"identities", "SELECT provider, subject, local_id FROM identities ORDER BY provider, subject",
     "INSERT INTO identities(provider, subject, local_id) VALUES($1, $2, $3)",
     "SELECT provider, subject, local_id FROM identities ORDER BY provider, subject"},
    {"refresh_tokens",
     "SELECT token_hash, family, local_id, issued_at, rotated_at, replaced_by FROM refresh_tokens ORDER BY token_hash",
     "INSERT INTO refresh_tokens(token_hash, family, local_id, issued_at, rotated_at, replaced_by) "
     "VALUES($1, $2, $3, $4, $5, $6)",
     "SELECT token_hash, family, local_id, issued_at, rotated_at, replaced_by FROM refresh_tokens "
     "ORDER BY token_hash"},
};

using SqliteHandle = std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)>;

/// `file` opened to read, in one read transaction (one snapshot).
SqliteHandle OpenToRead(const std::filesystem::path& file, std::string* error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails; it holds the error text and
        // must still be closed, after the message is copied.
        if (error) *error = file.string() + ": " + (db ? sqlite3_errmsg(db) : "cannot open");
        sqlite3_close_v2(db);
        return {nullptr, &sqlite3_close_v2};
    }
    SqliteHandle handle(db, &sqlite3_close_v2);
    // Waits up to 10 seconds for another connection's lock before giving up.
    sqlite3_busy_timeout(db, 10000);
    // A plain BEGIN reads nothing yet: the snapshot starts with the first SELECT and then holds
    // for all later ones on this handle.
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        if (error) *error = file.string() + ": " + sqlite3_errmsg(db);
        return {nullptr, &sqlite3_close_v2};
    }
    return handle;
}

} // namespace

bool ImportSqliteStores(const std::filesystem::path& dataDir, const std::string& url,
                        std::vector<CopiedTable>& copied, std::string* error) {
    const auto gameFile = dataDir / "game.sqlite3";
    const auto usersFile = dataDir / UserStore::FileName;
    // Stops before any store is opened or the database is contacted.
    if (!std::filesystem::exists(gameFile)) {
        if (error) *error = gameFile.string() + ": no such file";
        return false;
    }
    // Without a sign-in file only the game tables are copied, and `users` below stays null.
    const bool withUsers = std::filesystem::exists(usersFile);
    {
        // Brings the files to this server's schemas; their rows stay as they are.
        if (!SqliteStore::Open(gameFile, error)) return false;
        if (withUsers) {
            const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
            if (!UserStore::Open(dataDir, now, error)) return false;
        }
        // And the database to this server's schemas.
        PostgresStoreSettings settings;
        settings.url = url;
        // One connection is enough to make the schemas; the copy itself uses a separate one,
        // opened after this block.
        settings.poolSize = 1;
        auto store = PostgresStore::Open(settings, error);
        if (!store || !PostgresUserStore::Open(store->pool(), error)) return false;
    }
    // Opened only after the schema step above, so the SELECT lists meet the columns they name.
    auto game = OpenToRead(gameFile, error);
    if (!game) return false;
    SqliteHandle users(nullptr, &sqlite3_close_v2);
    if (withUsers) {
        users = OpenToRead(usersFile, error);
        if (!users) return false;
    }
    auto target = PgConnection::Connect(url, error);
    if (!target) return false;
    try {
        // The lock must come before the first SELECT, which fixes the transaction's snapshot. A
        // write that commits while the lock is awaited is then seen by the empty-table check.
        // EXCLUSIVE mode still lets plain reads through and lasts until commit or rollback.
        target->Exec("BEGIN ISOLATION LEVEL SERIALIZABLE");
        // No server may write while the copy runs.
        target->Exec("LOCK TABLE players, tiles, animals, eggs, mails, rewards, trash, texts, withdrawals, settings, "
                     "users, identities, refresh_tokens IN EXCLUSIVE MODE");
        if (!CopyTables(game.get(), *target, kGameTables, copied, error) ||
            (users && !CopyTables(users.get(), *target, kUserTables, copied, error))) {
            target->RollbackQuietly();
            return false;
        }
        // The numbers handed out go on from where the file left them, so
        // none is handed out twice.
        sqlite3_stmt* counter = nullptr;
        std::int64_t objects = 0;
        if (sqlite3_prepare_v2(game.get(), "SELECT value FROM counters WHERE name = 'object'", -1, &counter,
                               nullptr) == SQLITE_OK &&
            sqlite3_step(counter) == SQLITE_ROW) {
            objects = sqlite3_column_int64(counter, 0);
        }
        sqlite3_finalize(counter);
        // The two-argument setval marks the value as used: with a counter of 500 the next id is
        // 501. Without a counter row `objects` stays 0 and the sequence is left alone.
        if (objects > 0) target->Run("SELECT setval('object_ids', $1)", {objects});
        // Rows inserted with explicit ids do not advance the sequence, so the next new player
        // would collide with a copied one. The `false` makes the given value itself the next: a
        // highest playerid of 41 gives 42, and an empty table gives 1.
        target->Exec("SELECT setval(pg_get_serial_sequence('players', 'playerid'), "
                     "coalesce((SELECT max(playerid) FROM players), 0) + 1, false)");
        target->Exec("SELECT setval(pg_get_serial_sequence('mails', 'id'), "
                     "coalesce((SELECT max(id) FROM mails), 0) + 1, false)");
        // A serializable commit can itself be refused; that throws too and ends in the handler
        // below.
        target->Exec("COMMIT");
    } catch (const PgFailure& failure) {
        target->RollbackQuietly();
        if (error) *error = failure.message;
        return false;
    }
    return true;
}

} // namespace atl::server
