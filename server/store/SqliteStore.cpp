#include "server/store/SqliteStore.hpp"

#include "engine/core/Log.hpp"
#include "engine/json/JsonReader.hpp"
#include "engine/json/JsonWriter.hpp"

#include <sqlite3.h>

#include <fcntl.h>
#include <linux/futex.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <ctime>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

namespace atl::server {

namespace {

/// A failed SQLite call inside a transaction. Thrown only inside this file's
/// operations and caught by SqliteStore::Run, which rolls back.
struct SqliteFailure {
    int code = SQLITE_ERROR;
    std::string message;
};

// Each migration runs in its own transaction and moves the schema to the
// version of its index + 1. Never edit a released step: add a new one.
constexpr const char* kMigrations[] = {
    // 1: accounts and what they own. Records are kept as the JSON the
    // answers carry, keyed by the columns the rules look up by.
    R"sql(
CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE counters(name TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE players(playerid INTEGER PRIMARY KEY AUTOINCREMENT, uid TEXT NOT NULL UNIQUE,
                     info TEXT NOT NULL, user TEXT NOT NULL, state TEXT NOT NULL);
CREATE TABLE tiles(uid TEXT NOT NULL, id TEXT NOT NULL, record TEXT NOT NULL, PRIMARY KEY(uid, id)) WITHOUT ROWID;
CREATE TABLE animals(uid TEXT NOT NULL, id TEXT NOT NULL, record TEXT NOT NULL, PRIMARY KEY(uid, id)) WITHOUT ROWID;
CREATE TABLE eggs(uid TEXT PRIMARY KEY, record TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE mails(id INTEGER PRIMARY KEY AUTOINCREMENT, uid TEXT NOT NULL, record TEXT NOT NULL);
CREATE TABLE rewards(uid TEXT NOT NULL, list INTEGER NOT NULL, rewardid INTEGER NOT NULL, state INTEGER NOT NULL,
                     PRIMARY KEY(uid, list, rewardid)) WITHOUT ROWID;
CREATE TABLE trash(uid TEXT NOT NULL, trashid INTEGER NOT NULL, record TEXT NOT NULL,
                   PRIMARY KEY(uid, trashid)) WITHOUT ROWID;
CREATE TABLE texts(id INTEGER PRIMARY KEY, record TEXT NOT NULL);
)sql",
    // 2: the withdrawal ledger, and the mailbox looked up by account.
    R"sql(
CREATE INDEX mails_by_uid ON mails(uid, id);
CREATE TABLE withdrawals(txid TEXT PRIMARY KEY, uid TEXT NOT NULL, createtime INTEGER NOT NULL,
                         record TEXT NOT NULL);
CREATE INDEX withdrawals_by_uid ON withdrawals(uid, createtime);
)sql",
};

void DisableMemoryStatistics() {
    // The statistics sit behind one global mutex that every allocation takes;
    // must happen before the library initialises.
    static std::once_flag once;
    // Done once per process, since sqlite3_config must not run beside other SQLite calls and has
    // no effect on a library already initialised. Open calls this before it touches a handle.
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

} // namespace

/// One open database handle and its prepared statements, used by one call at a time.
struct SqliteConnection {
    sqlite3* db = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> statements;

    // Statements are finalized before the handle is closed, because SQLite keeps a handle alive
    // for as long as statements on it remain. A failed open can leave a handle too, and it is
    // closed here as well.
    ~SqliteConnection() {
        for (auto& [sql, stmt] : statements)
            sqlite3_finalize(stmt);
        if (db) sqlite3_close_v2(db);
    }

    // The text describes the latest call on this handle, so Fail has to come before another SQLite
    // call. It is copied into the exception, because the ROLLBACK that follows would replace it.
    [[noreturn]] void Fail(int code) const { throw SqliteFailure{code, sqlite3_errmsg(db)}; }

    /// The cached statement of `sql`, a string literal (keyed by its address).
    sqlite3_stmt* Prepare(const char* sql) {
        auto it = statements.find(sql);
        if (it != statements.end()) return it->second;
        sqlite3_stmt* stmt = nullptr;
        const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (rc != SQLITE_OK) Fail(rc);
        statements.emplace(sql, stmt);
        return stmt;
    }
};

namespace {

/// A cached statement for one use: bound, stepped, reset when it goes.
class Statement {
public:
    // Two live Statements with the same literal on one connection would share a single
    // sqlite3_stmt and disturb each other, so end one before starting the next.
    Statement(SqliteConnection& connection, const char* sql)
        : connection_(connection), stmt_(connection.Prepare(sql)) {}
    // The reset ends the statement's hold on the database, which a later COMMIT or reuse depends
    // on. Its result is ignored because Step has already thrown for a failure. Clearing the
    // bindings frees the copied texts while the statement waits in the cache.
    ~Statement() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // SQLITE_TRANSIENT makes SQLite take a copy, so the text need not outlive this call. Parameter
    // indexes start at 1, whereas the columns of Text and Int start at 0.
    Statement& Bind(int index, std::string_view text) {
        Check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& Bind(int index, std::int64_t value) {
        Check(sqlite3_bind_int64(stmt_, index, value));
        return *this;
    }
    /// True while a row is there; false once done.
    bool Step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        connection_.Fail(rc);
    }
    // Steps to the end and drops rows, for statements whose result is of no interest.
    void Run() {
        while (Step()) {
        }
    }
    [[nodiscard]] std::string Text(int column) const {
        // The text is fetched before its length, as SQLite may convert the value first. The copy
        // is needed because the next step or reset invalidates the pointer; a NULL column becomes
        // an empty string.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                    : std::string();
    }
    // A NULL column reads as 0, which AddText relies on for an empty table.
    [[nodiscard]] std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }

private:
    void Check(int rc) const {
        if (rc != SQLITE_OK) connection_.Fail(rc);
    }
    SqliteConnection& connection_;
    sqlite3_stmt* stmt_;
};

template <class T> T ReadRecord(const std::string& text) {
    std::optional<T> record = json::Read<T>(text);
    // An unreadable record is an error and not an absent one: the exception ends the whole
    // transaction, so a caller does not mistake damaged data for a new player and write over it.
    if (!record) throw SqliteFailure{SQLITE_CORRUPT, "a stored record is not readable"};
    return std::move(*record);
}

class SqliteTransaction final : public StoreTransaction {
public:
    explicit SqliteTransaction(SqliteConnection& connection) : c_(connection) {}

    // The uid comes from the argument and playerid from its column; the other three parts are
    // parsed from JSON. None means there is no such account.
    std::optional<PlayerRow> LoadPlayer(std::string_view uid) override {
        Statement s(c_, "SELECT playerid, info, user, state FROM players WHERE uid = ?1");
        s.Bind(1, uid);
        if (!s.Step()) return std::nullopt;
        PlayerRow row;
        row.uid = std::string(uid);
        row.playerid = s.Int(0);
        row.info = ReadRecord<game::PlayerData>(s.Text(1));
        row.user = ReadRecord<game::GameUserData>(s.Text(2));
        row.state = ReadRecord<PlayerState>(s.Text(3));
        return row;
    }

    void SavePlayer(PlayerRow& row) override {
        const std::string info = json::Write(row.info);
        const std::string user = json::Write(row.user);
        const std::string state = json::Write(row.state);
        // A playerid of 0 marks a row not yet stored, as AUTOINCREMENT ids start at 1. The new id
        // is the rowid, because playerid is the INTEGER PRIMARY KEY. A second insert for the same
        // uid breaks the UNIQUE rule and throws.
        if (row.playerid == 0) {
            Statement s(c_, "INSERT INTO players(uid, info, user, state) VALUES(?1, ?2, ?3, ?4)");
            s.Bind(1, row.uid).Bind(2, info).Bind(3, user).Bind(4, state).Run();
            row.playerid = sqlite3_last_insert_rowid(c_.db);
        } else {
            // Matched by uid; if no such row exists, nothing is changed and no error is raised.
            Statement s(c_, "UPDATE players SET info = ?2, user = ?3, state = ?4 WHERE uid = ?1");
            s.Bind(1, row.uid).Bind(2, info).Bind(3, user).Bind(4, state).Run();
        }
    }

    std::vector<std::string> AllPlayers() override {
        // Ids grow with each insert, so this is the order in which accounts were created.
        Statement s(c_, "SELECT uid FROM players ORDER BY playerid");
        std::vector<std::string> uids;
        while (s.Step())
            uids.push_back(s.Text(0));
        return uids;
    }

    void DeleteAccount(std::string_view uid) override {
        // The schema declares no foreign keys, so nothing cascades: a new table with a uid column
        // has to be added here, or its rows outlive the account. The deletes share the caller's
        // transaction, so they take effect together or not at all.
        static constexpr const char* kDeletes[] = {
            "DELETE FROM tiles WHERE uid = ?1",       "DELETE FROM animals WHERE uid = ?1",
            "DELETE FROM eggs WHERE uid = ?1",        "DELETE FROM mails WHERE uid = ?1",
            "DELETE FROM rewards WHERE uid = ?1",     "DELETE FROM trash WHERE uid = ?1",
            "DELETE FROM withdrawals WHERE uid = ?1", "DELETE FROM players WHERE uid = ?1",
        };
        for (const char* sql : kDeletes) {
            Statement s(c_, sql);
            s.Bind(1, uid).Run();
        }
    }

    /// Every record of the query's first column, for one player (bound as ?1).
    template <class Record>
    std::vector<Record> AllRecords(const char* sql, std::string_view uid) {
        Statement s(c_, sql);
        s.Bind(1, uid);
        std::vector<Record> records;
        while (s.Step())
            records.push_back(ReadRecord<Record>(s.Text(0)));
        return records;
    }
    /// The player's (?1) record with the id ?2, or none.
    template <class Record>
    std::optional<Record> OneRecord(const char* sql, std::string_view uid, std::string_view id) {
        Statement s(c_, sql);
        s.Bind(1, uid).Bind(2, id);
        if (!s.Step()) return std::nullopt;
        return ReadRecord<Record>(s.Text(0));
    }

    std::vector<game::TileData> Tiles(std::string_view uid) override {
        // The ids are text and sort as text, so "10" comes before "9".
        return AllRecords<game::TileData>("SELECT record FROM tiles WHERE uid = ?1 ORDER BY id", uid);
    }
    std::optional<game::TileData> Tile(std::string_view uid, std::string_view id) override {
        return OneRecord<game::TileData>("SELECT record FROM tiles WHERE uid = ?1 AND id = ?2", uid, id);
    }
    void PutTile(std::string_view uid, const game::TileData& tile) override {
        // The key is (uid, id), so this adds a tile or overwrites the whole record. The id column
        // is taken from the tile itself, which keeps the two in step.
        Statement s(c_, "INSERT OR REPLACE INTO tiles(uid, id, record) VALUES(?1, ?2, ?3)");
        s.Bind(1, uid).Bind(2, tile.id).Bind(3, json::Write(tile)).Run();
    }
    void DeleteTile(std::string_view uid, std::string_view id) override {
        // Deleting an id that is not there does nothing; the uid in the condition keeps the delete
        // to the player's own tiles.
        Statement s(c_, "DELETE FROM tiles WHERE uid = ?1 AND id = ?2");
        s.Bind(1, uid).Bind(2, id).Run();
    }

    std::vector<game::AnimalData> Animals(std::string_view uid) override {
        return AllRecords<game::AnimalData>("SELECT record FROM animals WHERE uid = ?1 ORDER BY id", uid);
    }
    std::optional<game::AnimalData> Animal(std::string_view uid, std::string_view id) override {
        return OneRecord<game::AnimalData>("SELECT record FROM animals WHERE uid = ?1 AND id = ?2", uid, id);
    }
    void PutAnimal(std::string_view uid, const game::AnimalData& animal) override {
        Statement s(c_, "INSERT OR REPLACE INTO animals(uid, id, record) VALUES(?1, ?2, ?3)");
        s.Bind(1, uid).Bind(2, animal.id).Bind(3, json::Write(animal)).Run();
    }
    void DeleteAnimal(std::string_view uid, std::string_view id) override {
        Statement s(c_, "DELETE FROM animals WHERE uid = ?1 AND id = ?2");
        s.Bind(1, uid).Bind(2, id).Run();
    }

    std::optional<game::EggData> Egg(std::string_view uid) override {
        Statement s(c_, "SELECT record FROM eggs WHERE uid = ?1");
        s.Bind(1, uid);
        if (!s.Step()) return std::nullopt;
        return ReadRecord<game::EggData>(s.Text(0));
    }
    void PutEgg(std::string_view uid, const game::EggData& egg) override {
        // The key is uid alone, so a player has at most one egg and a new one replaces it.
        Statement s(c_, "INSERT OR REPLACE INTO eggs(uid, record) VALUES(?1, ?2)");
        s.Bind(1, uid).Bind(2, json::Write(egg)).Run();
    }
    void DeleteEgg(std::string_view uid) override {
        Statement s(c_, "DELETE FROM eggs WHERE uid = ?1");
        s.Bind(1, uid).Run();
    }

    std::vector<game::PlayerMailData> Mails(std::string_view uid) override {
        Statement s(c_, "SELECT id, record FROM mails WHERE uid = ?1 ORDER BY id");
        s.Bind(1, uid);
        std::vector<game::PlayerMailData> mails;
        while (s.Step()) {
            mails.push_back(ReadRecord<game::PlayerMailData>(s.Text(1)));
            // The column overrides the id in the record: PutMail writes the JSON of a new mail
            // before its id is known, so the stored text holds 0.
            mails.back().id = s.Int(0);
        }
        return mails;
    }
    std::optional<game::PlayerMailData> Mail(std::string_view uid, std::int64_t id) override {
        Statement s(c_, "SELECT record FROM mails WHERE uid = ?1 AND id = ?2");
        s.Bind(1, uid).Bind(2, id);
        if (!s.Step()) return std::nullopt;
        game::PlayerMailData mail = ReadRecord<game::PlayerMailData>(s.Text(0));
        mail.id = id;
        return mail;
    }
    void PutMail(std::string_view uid, game::PlayerMailData& mail) override {
        // As with players, an id of 0 means insert, and the id assigned is handed back through the
        // argument. An update matches the uid too, so it cannot change another account's mail.
        if (mail.id == 0) {
            Statement s(c_, "INSERT INTO mails(uid, record) VALUES(?1, ?2)");
            s.Bind(1, uid).Bind(2, json::Write(mail)).Run();
            mail.id = sqlite3_last_insert_rowid(c_.db);
        } else {
            Statement s(c_, "UPDATE mails SET record = ?3 WHERE uid = ?1 AND id = ?2");
            s.Bind(1, uid).Bind(2, mail.id).Bind(3, json::Write(mail)).Run();
        }
    }

    std::vector<game::PlayerRewardData> Rewards(std::string_view uid, RewardList list) override {
        // Rewards are plain columns and not JSON. The list number is part of the key, so the same
        // rewardid can have a separate state in each list.
        Statement s(c_, "SELECT rewardid, state FROM rewards WHERE uid = ?1 AND list = ?2 ORDER BY rewardid");
        s.Bind(1, uid).Bind(2, static_cast<std::int64_t>(list));
        std::vector<game::PlayerRewardData> rewards;
        while (s.Step()) {
            rewards.push_back(
                {static_cast<std::int32_t>(s.Int(0)), static_cast<game::RewardState>(s.Int(1))});
        }
        return rewards;
    }
    void PutReward(std::string_view uid, RewardList list, const game::PlayerRewardData& reward) override {
        Statement s(c_, "INSERT OR REPLACE INTO rewards(uid, list, rewardid, state) VALUES(?1, ?2, ?3, ?4)");
        s.Bind(1, uid)
            .Bind(2, static_cast<std::int64_t>(list))
            .Bind(3, static_cast<std::int64_t>(reward.rewardid))
            .Bind(4, static_cast<std::int64_t>(reward.rewardstate))
            .Run();
    }

    std::vector<game::TrashData> Trash(std::string_view uid) override {
        Statement s(c_, "SELECT record FROM trash WHERE uid = ?1 ORDER BY trashid");
        s.Bind(1, uid);
        std::vector<game::TrashData> trash;
        while (s.Step())
            trash.push_back(ReadRecord<game::TrashData>(s.Text(0)));
        return trash;
    }
    void PutTrash(std::string_view uid, const game::TrashData& trash) override {
        Statement s(c_, "INSERT OR REPLACE INTO trash(uid, trashid, record) VALUES(?1, ?2, ?3)");
        s.Bind(1, uid).Bind(2, static_cast<std::int64_t>(trash.trashid)).Bind(3, json::Write(trash)).Run();
    }

    void AddWithdrawal(std::string_view uid, const game::WithdrawData& withdrawal) override {
        // A plain INSERT, unlike the other puts: a txid already in the ledger raises an error and
        // undoes the transaction instead of overwriting the earlier withdrawal.
        Statement s(c_, "INSERT INTO withdrawals(txid, uid, createtime, record) VALUES(?1, ?2, ?3, ?4)");
        s.Bind(1, withdrawal.txid)
            .Bind(2, uid)
            .Bind(3, withdrawal.createtime)
            .Bind(4, json::Write(withdrawal))
            .Run();
    }
    std::vector<game::WithdrawData> Withdrawals(std::string_view uid) override {
        // The txid breaks ties between withdrawals of the same createtime, so the order is the
        // same on each read.
        Statement s(c_, "SELECT record FROM withdrawals WHERE uid = ?1 ORDER BY createtime, txid");
        s.Bind(1, uid);
        std::vector<game::WithdrawData> list;
        while (s.Step())
            list.push_back(ReadRecord<game::WithdrawData>(s.Text(0)));
        return list;
    }

    std::int32_t AddText(game::ContentData& text, std::int32_t firstId) override {
        std::int64_t id = firstId;
        {
            // Picks the larger of firstId and the highest id plus one. With a firstId of 1000, an
            // empty table gives 1000, a highest id of 20 gives 1000 and one of 1004 gives 1005.
            // The inner scope resets this query before the insert.
            Statement s(c_, "SELECT max(id) FROM texts");
            if (s.Step() && s.Int(0) >= firstId) id = s.Int(0) + 1;
        }
        // Set before the record is written, so that the stored JSON carries the id as well.
        text.id = static_cast<std::int32_t>(id);
        Statement s(c_, "INSERT INTO texts(id, record) VALUES(?1, ?2)");
        s.Bind(1, id).Bind(2, json::Write(text)).Run();
        return text.id;
    }
    std::vector<game::ContentData> Texts() override {
        Statement s(c_, "SELECT record FROM texts ORDER BY id");
        std::vector<game::ContentData> texts;
        while (s.Step())
            texts.push_back(ReadRecord<game::ContentData>(s.Text(0)));
        return texts;
    }

    std::string NewObjectId() override {
        // The first call inserts 1 and later ones add 1, so ids come out as "1", "2", "3" from one
        // counter shared by all accounts. The increment belongs to the transaction: a rollback
        // returns the number, and a later call hands it out again.
        Statement s(c_, "INSERT INTO counters(name, value) VALUES('object', 1) "
                        "ON CONFLICT(name) DO UPDATE SET value = value + 1 RETURNING value");
        if (!s.Step()) c_.Fail(SQLITE_ERROR);
        return std::to_string(s.Int(0));
    }

    std::optional<bool> Maintenance() override {
        Statement s(c_, "SELECT value FROM settings WHERE key = 'maintenance'");
        // None means the setting was never stored, which differs from a stored "off"; a value
        // other than "on" reads as false.
        if (!s.Step()) return std::nullopt;
        return s.Text(0) == "on";
    }
    void SetMaintenance(bool on) override {
        Statement s(c_, "INSERT OR REPLACE INTO settings(key, value) VALUES('maintenance', ?1)");
        s.Bind(1, on ? std::string_view("on") : std::string_view("off")).Run();
    }

private:
    SqliteConnection& c_;
};

/// Runs a constant script (schema steps, pragmas); never text from outside.
void ExecScript(SqliteConnection& c, const char* sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(c.db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        // The message belongs to SQLite, so it is copied and freed before the throw. Statements
        // that ran before the failing one are not undone here; the caller's transaction has to do
        // that.
        std::string text = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw SqliteFailure{rc, text};
    }
}

/// Puts the file in WAL mode. Connections that do this at once on a new file
/// get SQLITE_BUSY at once, without the busy handler's wait: try again for
/// as long as that wait would have been.
void EnterWalMode(SqliteConnection& c, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        try {
            ExecScript(c, "PRAGMA journal_mode=WAL");
            return;
        } catch (const SqliteFailure& failure) {
            if ((failure.code & 0xff) != SQLITE_BUSY || std::chrono::steady_clock::now() > deadline) throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

int ReadVersion(SqliteConnection& c) {
    Statement s(c, "SELECT version FROM schema_version");
    // An empty table counts as version 0, while a missing table makes the constructor throw.
    return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

} // namespace

// Follows from the number of migrations, so adding a step raises it; with two steps it is 2.
const int SqliteStore::kSchemaVersion = static_cast<int>(std::size(kMigrations));

namespace {

constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
constexpr const char* kClosing = "the store is closing: nothing was written";

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t Ns(std::chrono::nanoseconds duration) { return duration.count(); }

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) &&
              std::atomic<std::uint32_t>::is_always_lock_free);

/// Sleeps while `word` holds `expected`, for at most `timeoutNs`; woken by FutexWakeAll.
void FutexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected, std::int64_t timeoutNs) {
    const timespec timeout{static_cast<time_t>(timeoutNs / 1000000000), static_cast<long>(timeoutNs % 1000000000)};
    ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, expected, &timeout, nullptr,
              0);
}

void FutexWakeAll(std::atomic<std::uint32_t>& word) {
    ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE,
              std::numeric_limits<int>::max(), nullptr, nullptr, 0);
}

void FutexWakeOne(std::atomic<std::uint32_t>& word) {
    ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

/// How long the writer, done with a group, looks for the next writes before
/// it lets a caller write alone.
constexpr std::int64_t kLinger = 50000;

/// Looks at `ready()` until it is true or `forNs` have passed.
template <class Ready> void LookFor(std::int64_t forNs, Ready ready) {
    const std::int64_t until = NowNs() + forNs;
    for (;;) {
        for (int i = 0; i < 32; ++i) {
            if (ready()) return;
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        if (NowNs() >= until) return;
    }
}

bool IsBusy(int code) { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }

/// Runs one constant statement of the writer's own (BEGIN, COMMIT, savepoints).
void Exec(SqliteConnection& connection, const char* sql) {
    Statement statement(connection, sql);
    statement.Run();
}

/// Undoes what is left of the connection's transaction; nothing when SQLite
/// already rolled it back.
void RollbackAll(SqliteConnection& connection) {
    if (!sqlite3_get_autocommit(connection.db)) sqlite3_exec(connection.db, "ROLLBACK", nullptr, nullptr, nullptr);
}

/// The store whose writer connection this thread is using, if any: a write
/// started from inside a write would wait for itself.
thread_local const SqliteStore* tWriterOf = nullptr;

} // namespace

struct SqliteStore::WriteJob {
    const Work* work = nullptr;
    std::string* error = nullptr;
    StoreStatus status = StoreStatus::Failed;
    /// The number of the group it joined (0: run by its own caller).
    std::uint32_t group = 0;
    /// A submitted write owns its work and error and is answered through
    /// `done` (and then freed) by whoever ran it; one of Run has none.
    Work ownedWork;
    std::string message;
    Done done;
    void Fail(StoreStatus why, const std::string& message) {
        status = why;
        if (error) *error = message;
    }
};

SqliteStore::SqliteStore(std::filesystem::path file) : file_(std::move(file)), closeBy_(kNever) {}

SqliteStore::~SqliteStore() {
    {
        std::lock_guard lock(queueMutex_);
        writerStopping_ = true;
    }
    writerWake_.notify_one();
    if (writer_.joinable()) writer_.join();
    {
        std::lock_guard lock(checkpointMutex_);
        stopping_ = true;
    }
    checkpointWake_.notify_one();
    if (checkpointer_.joinable()) checkpointer_.join();
}

std::unique_ptr<SqliteConnection> SqliteStore::Acquire(std::string* error) {
    {
        std::lock_guard lock(poolMutex_);
        if (!pool_.empty()) {
            auto connection = std::move(pool_.back());
            pool_.pop_back();
            return connection;
        }
    }
    auto connection = std::make_unique<SqliteConnection>();
    const int rc = sqlite3_open_v2(file_.c_str(), &connection->db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        if (error)
            *error = file_.string() + ": " +
                     (connection->db ? sqlite3_errmsg(connection->db) : sqlite3_errstr(rc));
        return nullptr;
    }
    sqlite3_busy_timeout(connection->db, static_cast<int>(kBusyTimeout.count()));
    try {
        const std::string pragmas =
            "PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; "
            "PRAGMA journal_size_limit=" +
            std::to_string(kLogLimitBytes) + ";";
        EnterWalMode(*connection, kBusyTimeout);
        ExecScript(*connection, pragmas.c_str());
        // Checkpoints run on the store's own thread (below), so a commit never
        // waits for the copy into the database file and its sync.
        sqlite3_wal_hook(connection->db, &SqliteStore::OnWalCommit, this);
    } catch (const SqliteFailure& failure) {
        if (error) *error = file_.string() + ": " + failure.message;
        return nullptr;
    }
    return connection;
}

// The connection must come back without an open transaction or a live Statement, as the next user
// begins its own.
void SqliteStore::Release(std::unique_ptr<SqliteConnection> connection) {
    std::lock_guard lock(poolMutex_);
    pool_.push_back(std::move(connection));
}

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::filesystem::path& file, std::string* error) {
    DisableMemoryStatistics();
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Created by us first so that it never exists with wider permissions;
    // SQLite gives its -wal and -shm files the database file's mode.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error) *error = file.string() + ": " + std::generic_category().message(errno);
        return nullptr;
    }
    ::fchmod(fd, 0600);
    ::close(fd);

    std::unique_ptr<SqliteStore> store(new SqliteStore(file));
    auto connection = store->Acquire(error);
    if (!connection) return nullptr;
    try {
        ExecScript(*connection,
                   "BEGIN IMMEDIATE;"
                   "CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL);"
                   "INSERT INTO schema_version SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM schema_version);"
                   "COMMIT;");
        const int found = ReadVersion(*connection);
        if (found > kSchemaVersion) {
            if (error) {
                *error = file.string() + ": schema version " + std::to_string(found) +
                         " is newer than this server knows (" + std::to_string(kSchemaVersion) +
                         "); run a newer atoll-server";
            }
            return nullptr;
        }
        for (int version = 1; version <= kSchemaVersion; ++version) {
            ExecScript(*connection, "BEGIN IMMEDIATE");
            try {
                // Read again inside the transaction: another process may have
                // migrated meanwhile, and a step must never run twice.
                if (ReadVersion(*connection) < version) {
                    ExecScript(*connection, kMigrations[version - 1]);
                    Statement s(*connection, "UPDATE schema_version SET version = ?1");
                    s.Bind(1, static_cast<std::int64_t>(version)).Run();
                }
                ExecScript(*connection, "COMMIT");
            } catch (...) {
                sqlite3_exec(connection->db, "ROLLBACK", nullptr, nullptr, nullptr);
                throw;
            }
        }
    } catch (const SqliteFailure& failure) {
        if (error) *error = file.string() + ": " + failure.message;
        return nullptr;
    }
    // The writer waits for other processes in its own handler, which also
    // gives up at the close deadline.
    sqlite3_busy_handler(connection->db, &SqliteStore::OnWriterBusy, store.get());
    // The writer's page cache holds a group's changed pages and the accounts
    // being played. With SQLite's default of 2 MB, a group of a few hundred
    // calls spilled its pages to the log before its COMMIT, and the pages of
    // the players and tiles it touched were read back from the file.
    ExecScript(*connection, ("PRAGMA cache_size=-" + std::to_string(kWriterCacheKiB)).c_str());
    store->writerConnection_ = std::move(connection);
    store->writer_ = std::thread([raw = store.get()] { raw->WriterLoop(); });
    store->checkpointer_ = std::thread([raw = store.get()] { raw->CheckpointLoop(); });
    return store;
}


// Called by SQLite on the committing thread right after a commit, with the number of pages in the
// log. It merely sets a flag and wakes the other thread, so the commit is not held up. A result
// other than SQLITE_OK would surface as an error of a commit that has already happened.
int SqliteStore::OnWalCommit(void* self, sqlite3*, const char*, int frames) {
    auto* store = static_cast<SqliteStore*>(self);
    if (frames >= kCheckpointFrames) {
        {
            std::lock_guard lock(store->checkpointMutex_);
            store->checkpointDue_ = true;
        }
        store->checkpointWake_.notify_one();
    }
    return SQLITE_OK;
}

int SqliteStore::OnWriterBusy(void* self, int) {
    auto* store = static_cast<SqliteStore*>(self);
    const std::int64_t until = std::min(store->busyUntil_, store->closeBy_.load(std::memory_order_relaxed));
    const std::int64_t now = NowNs();
    if (now >= until) return 0;
    // Short steps: the lock is taken soon after it is free, and a close
    // deadline set meanwhile is seen within a millisecond.
    std::this_thread::sleep_for(std::chrono::nanoseconds(std::min<std::int64_t>(until - now, 1000000)));
    return 1;
}

void SqliteStore::CheckpointLoop() {
    std::string error;
    auto connection = Acquire(&error);
    if (!connection) {
        engine::Log::Error("game store checkpoints: " + error);
        return;
    }
    // The second step holds this process's writers back: it must not wait
    // long for a lock another process holds (it is tried again later).
    sqlite3_busy_timeout(connection->db, 50);
    std::unique_lock lock(checkpointMutex_);
    while (!stopping_) {
        checkpointWake_.wait_for(lock, std::chrono::seconds(1), [&] { return stopping_ || checkpointDue_; });
        if (stopping_) break;
        checkpointDue_ = false;
        lock.unlock();
        // Passive first: copies the bulk of the log and syncs the database
        // file while writers go on.
        int logFrames = 0;
        int copied = 0;
        sqlite3_wal_checkpoint_v2(connection->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
        if (logFrames >= kRestartFrames) {
            // The log restarts by itself at the first write after a
            // checkpoint that copied all of it, which steady writes never
            // leave time for. Then, once it is long, the few pages written
            // meanwhile are copied with this process's writers held back
            // (two syncs: a pause of some milliseconds, hence rare), so that
            // the next commit starts the log over (cut back to
            // kLogLimitBytes) instead of letting it grow for as long as
            // writes keep coming.
            std::lock_guard writers(writeMutex_);
            sqlite3_wal_checkpoint_v2(connection->db, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
        }
        lock.lock();
    }
}

StoreStatus SqliteStore::Run(TxMode mode, const Work& work, std::string* error) {
    if (mode == TxMode::Read) {
        auto connection = Acquire(error);
        if (!connection) return StoreStatus::Failed;
        const StoreStatus status = RunRead(*connection, work, error);
        Release(std::move(connection));
        return status;
    }
    if (tWriterOf == this) {
        if (error) *error = "a write was started from inside another write";
        return StoreStatus::Failed;
    }
    WriteJob job;
    job.work = &work;
    job.error = error;
    if (NowNs() >= closeBy_.load(std::memory_order_relaxed)) {
        job.Fail(StoreStatus::Closed, kClosing);
        return job.status;
    }
    bool alone = false;
    bool wake = false;
    {
        std::lock_guard lock(queueMutex_);
        // Nobody writing: run it on this thread, sparing a lone write two
        // thread switches. Otherwise it joins the group forming.
        if (!writerBusy_ && queue_.empty()) {
            writerBusy_ = true;
            alone = true;
        } else {
            job.group = openGroup_;
            queue_.push_back(&job);
            queued_.store(true, std::memory_order_relaxed);
            wake = std::exchange(writerAsleep_, false);
        }
    }
    if (alone) {
        WriteJob* const jobs[] = {&job};
        RunGroup(jobs, 1);
        ReleaseWriter();
        return job.status;
    }
    if (wake) writerWake_.notify_one();
    AwaitGroup(job);
    return job.status;
}

void SqliteStore::Submit(TxMode mode, Work work, Done done) {
    if (mode == TxMode::Read || tWriterOf == this) {
        // A read never waits for a group; a write from inside a write is
        // refused by Run as it would be there.
        Store::Submit(mode, std::move(work), std::move(done));
        return;
    }
    auto job = std::make_unique<WriteJob>();
    job->ownedWork = std::move(work);
    job->work = &job->ownedWork;
    job->error = &job->message;
    job->done = std::move(done);
    // The writer tells a submitted write from one of Run by its completion.
    if (!job->done) job->done = [](StoreStatus, std::string) {};
    if (NowNs() >= closeBy_.load(std::memory_order_relaxed)) {
        job->Fail(StoreStatus::Closed, kClosing);
        return Complete(std::move(job));
    }
    bool alone = false;
    bool wake = false;
    {
        std::lock_guard lock(queueMutex_);
        if (!writerBusy_ && queue_.empty()) {
            writerBusy_ = true;
            alone = true;
        } else {
            job->group = openGroup_;
            // The writer owns it from here on and answers it.
            queue_.push_back(job.release());
            queued_.store(true, std::memory_order_relaxed);
            wake = std::exchange(writerAsleep_, false);
        }
    }
    if (alone) {
        WriteJob* const jobs[] = {job.get()};
        RunGroup(jobs, 1);
        ReleaseWriter();
        return Complete(std::move(job));
    }
    if (wake) writerWake_.notify_one();
}

void SqliteStore::Complete(std::unique_ptr<WriteJob> job) {
    try {
        job->done(job->status, std::move(job->message));
    } catch (const std::exception& e) {
        // Only this answer is lost: the writer goes on with the next group.
        engine::Log::Error(std::string("game store: a write's completion failed: ") + e.what());
    } catch (...) {
        engine::Log::Error("game store: a write's completion failed");
    }
}

void SqliteStore::AwaitGroup(WriteJob& job) {
    const std::size_t parity = job.group % 2;
    std::atomic<std::uint32_t>& word = finishedGroup_[parity];
    for (;;) {
        const std::uint32_t finished = word.load(std::memory_order_acquire);
        if (static_cast<std::int32_t>(finished - job.group) >= 0) break;
        const std::int64_t closeBy = closeBy_.load(std::memory_order_relaxed);
        const std::int64_t now = NowNs();
        if (now >= closeBy) {
            std::lock_guard lock(queueMutex_);
            auto it = std::find(queue_.begin(), queue_.end(), &job);
            if (it != queue_.end()) {
                // Its turn has not come: it leaves the queue untouched.
                queue_.erase(it);
                job.Fail(StoreStatus::Closed, kClosing);
                return;
            }
            // The writer has it: its group ends soon, the writer's waits
            // being bounded by the same deadline.
        }
        // A bounded sleep: a close deadline set meanwhile is seen.
        const std::int64_t step = Ns(std::chrono::milliseconds(100));
        sleepers_[parity].fetch_add(1);
        FutexWait(word, finished, now >= closeBy ? step : std::min(step, closeBy - now));
        sleepers_[parity].fetch_sub(1);
    }
    // The writer woke one sleeper of the group: the first one up wakes the
    // others, so that the writer goes on to the next group at once.
    std::atomic<std::uint32_t>& woken = wokenGroup_[parity];
    std::uint32_t before = woken.load(std::memory_order_relaxed);
    if (sleepers_[parity].load() > 0 && static_cast<std::int32_t>(before - job.group) < 0 &&
        woken.compare_exchange_strong(before, job.group, std::memory_order_relaxed)) {
        FutexWakeAll(word);
    }
}

void SqliteStore::ReleaseWriter() {
    bool wake = false;
    {
        std::lock_guard lock(queueMutex_);
        writerBusy_ = false;
        if (!queue_.empty() || writerStopping_) wake = std::exchange(writerAsleep_, false);
    }
    if (wake) writerWake_.notify_one();
}

void SqliteStore::WriterLoop() {
    pthread_setname_np(pthread_self(), "store-writer");
    std::vector<WriteJob*> group;
    std::vector<std::unique_ptr<WriteJob>> submitted;
    std::unique_lock lock(queueMutex_);
    for (;;) {
        while (writerBusy_ || queue_.empty()) {
            if (writerStopping_ && !writerBusy_ && queue_.empty()) return;
            writerAsleep_ = true;
            writerWake_.wait(lock);
        }
        writerAsleep_ = false;
        writerBusy_ = true;
        do {
            group.swap(queue_);
            queued_.store(false, std::memory_order_relaxed);
            const std::uint32_t number = openGroup_++;
            lock.unlock();
            RunGroup(group.data(), group.size());
            // The submitted writes are the writer's; those of Run belong to
            // callers that may leave as soon as the group is published.
            for (WriteJob* job : group) {
                if (job->done) submitted.emplace_back(job);
            }
            // Callers still looking see the group done; of those asleep one
            // is woken, which wakes the others. No job of Run is touched
            // after this.
            const std::size_t parity = number % 2;
            finishedGroup_[parity].store(number);
            if (sleepers_[parity].load() > 0) FutexWakeOne(finishedGroup_[parity]);
            group.clear();
            for (auto& job : submitted) Complete(std::move(job));
            submitted.clear();
            // Under load the next writes come within microseconds: the writer
            // stays taken a moment, so that they queue and form the next
            // group (with no wake-up needed) instead of one of them running
            // alone while the others wait for it.
            LookFor(kLinger, [&] { return queued_.load(std::memory_order_relaxed); });
            lock.lock();
        } while (!queue_.empty());
        writerBusy_ = false;
    }
}

void SqliteStore::RunGroup(WriteJob* const* jobs, std::size_t count) {
    std::lock_guard writers(writeMutex_);
    const SqliteStore* const outer = std::exchange(tWriterOf, this);
    SqliteConnection& c = *writerConnection_;
    writingSince_.store(NowNs(), std::memory_order_relaxed);
    auto statusOf = [&](int code) {
        if (IsBusy(code)) return NowNs() >= closeBy_.load() ? StoreStatus::Closed : StoreStatus::Busy;
        return StoreStatus::Failed;
    };
    bool committed = false;
    StoreStatus groupStatus = StoreStatus::Ok;
    std::string groupError;
    auto failGroup = [&](StoreStatus status, const std::string& message) {
        groupStatus = status;
        groupError = message;
    };
    // Writes that ran but whose transaction did not commit fail too; one
    // that failed by itself keeps its own error.
    auto failRan = [&](std::size_t from, std::size_t to, StoreStatus status, const std::string& message) {
        for (std::size_t i = from; i < to; ++i) {
            if (jobs[i]->status == StoreStatus::Ok || jobs[i]->status == StoreStatus::RolledBack) {
                jobs[i]->Fail(status, message);
            }
        }
    };
    std::size_t next = 0;
    while (next < count) {
        const std::size_t first = next;
        if (NowNs() >= closeBy_.load()) {
            for (std::size_t i = first; i < count; ++i) jobs[i]->Fail(StoreStatus::Closed, kClosing);
            break;
        }
        busyUntil_ = NowNs() + Ns(kBusyTimeout);
        try {
            Exec(c, "BEGIN IMMEDIATE");
        } catch (const SqliteFailure& failure) {
            RollbackAll(c);
            const StoreStatus status = statusOf(failure.code);
            const std::string message = status == StoreStatus::Closed ? kClosing : failure.message;
            for (std::size_t i = first; i < count; ++i) jobs[i]->Fail(status, message);
            failGroup(status, message);
            break;
        }
        bool lost = false;
        std::string lostBecause;
        for (; next < count && !lost; ++next) {
            WriteJob& job = *jobs[next];
            auto undo = [&](int code, const std::string& message) {
                if (sqlite3_get_autocommit(c.db)) {
                    // SQLite ended the whole transaction (disk full, I/O):
                    // the writes before this one went with it.
                    lost = true;
                    lostBecause = message;
                } else {
                    sqlite3_exec(c.db, "ROLLBACK TO call; RELEASE call", nullptr, nullptr, nullptr);
                }
                job.Fail(statusOf(code), message);
            };
            try {
                Exec(c, "SAVEPOINT call");
                SqliteTransaction tx(c);
                if ((*job.work)(tx)) {
                    Exec(c, "RELEASE call");
                    job.status = StoreStatus::Ok;
                } else {
                    Exec(c, "ROLLBACK TO call");
                    Exec(c, "RELEASE call");
                    job.status = StoreStatus::RolledBack;
                }
            } catch (const SqliteFailure& failure) {
                undo(failure.code, failure.message);
            } catch (const std::exception& e) {
                undo(SQLITE_ERROR, e.what());
            } catch (...) {
                undo(SQLITE_ERROR, "the transaction's work failed");
            }
        }
        if (lost) {
            const std::string message = "the transaction was lost with a write beside it: " + lostBecause;
            failRan(first, next - 1, StoreStatus::Failed, message);
            failGroup(StoreStatus::Failed, message);
            continue; // the rest in a new transaction
        }
        try {
            Exec(c, "COMMIT");
            committed = true;
        } catch (const SqliteFailure& failure) {
            RollbackAll(c);
            failRan(first, next, statusOf(failure.code), failure.message);
            failGroup(statusOf(failure.code), failure.message);
        }
    }
    writingSince_.store(0, std::memory_order_relaxed);
    {
        std::lock_guard lock(healthMutex_);
        const std::int64_t now = NowNs();
        if (committed) lastCommit_ = now;
        if (groupStatus != StoreStatus::Ok && groupStatus != StoreStatus::Closed) {
            lastFailure_ = now;
            lastFailureBusy_ = groupStatus == StoreStatus::Busy;
            lastFailureMessage_ = groupError;
        }
    }
    tWriterOf = outer;
}

StoreStatus SqliteStore::RunRead(SqliteConnection& connection, const Work& work, std::string* error) {
    StoreStatus status = StoreStatus::Ok;
    auto fail = [&](int code, const std::string& message) {
        sqlite3_exec(connection.db, "ROLLBACK", nullptr, nullptr, nullptr);
        status = IsBusy(code) ? StoreStatus::Busy : StoreStatus::Failed;
        if (error) *error = message;
    };
    try {
        Exec(connection, "BEGIN");
        SqliteTransaction tx(connection);
        if (work(tx)) {
            Exec(connection, "COMMIT");
        } else {
            Exec(connection, "ROLLBACK");
            status = StoreStatus::RolledBack;
        }
    } catch (const SqliteFailure& failure) {
        fail(failure.code, failure.message);
    } catch (const std::exception& e) {
        fail(SQLITE_ERROR, e.what());
    } catch (...) {
        fail(SQLITE_ERROR, "the transaction's work failed");
    }
    return status;
}

void SqliteStore::CloseBy(std::chrono::steady_clock::time_point deadline) {
    closeBy_.store(Ns(deadline.time_since_epoch()));
    // Callers asleep in their group's wait look at the deadline again.
    for (auto& word : finishedGroup_) FutexWakeAll(word);
}

SqliteStore::Probe SqliteStore::ProbeWrite(std::string* error) {
    {
        std::lock_guard lock(queueMutex_);
        if (writerBusy_ || !queue_.empty()) return Probe::WriterBusy;
        writerBusy_ = true;
    }
    Probe result = Probe::Ok;
    {
        std::lock_guard writers(writeMutex_);
        SqliteConnection& c = *writerConnection_;
        busyUntil_ = NowNs() + Ns(kProbeTimeout);
        try {
            // Takes the write lock and lets it go: nothing is written.
            Exec(c, "BEGIN IMMEDIATE");
            Exec(c, "ROLLBACK");
        } catch (const SqliteFailure& failure) {
            RollbackAll(c);
            if (error) *error = failure.message;
            result = Probe::Failed;
        }
    }
    ReleaseWriter();
    return result;
}

bool SqliteStore::Healthy(std::string* reason) {
    auto unhealthy = [&](std::string why) {
        if (reason) *reason = std::move(why);
        return false;
    };
    std::string error;
    const StoreStatus read = Run(
        TxMode::Read,
        [](StoreTransaction& tx) {
            (void)tx.Maintenance();
            return true;
        },
        &error);
    if (read != StoreStatus::Ok) {
        // The answer may leave the machine: no paths in it.
        if (const std::string path = file_.string() + ": "; error.starts_with(path)) error.erase(0, path.size());
        return unhealthy("cannot read the database: " + error);
    }
    const std::int64_t now = NowNs();
    const std::int64_t since = writingSince_.load(std::memory_order_relaxed);
    if (since != 0 && now - since > Ns(kStuckAfter)) {
        return unhealthy("a write has waited " + std::to_string((now - since) / 1000000) +
                         " ms for the database (is another process holding its write lock?)");
    }
    {
        std::lock_guard lock(healthMutex_);
        const bool failedLast = lastFailure_ > lastCommit_;
        // A database that failed (disk, corruption) is only trusted again
        // once a write commits.
        if (failedLast && !lastFailureBusy_) return unhealthy("the last write failed: " + lastFailureMessage_);
        if (!failedLast && lastCommit_ != 0 && now - lastCommit_ < Ns(kStuckAfter)) return true;
    }
    // Nothing committed lately, or the last writes found the database
    // locked: see whether the write lock can be had now.
    switch (ProbeWrite(&error)) {
    case Probe::Ok: {
        std::lock_guard lock(healthMutex_);
        if (lastFailure_ > lastCommit_ && lastFailureBusy_) lastFailure_ = 0;
        return true;
    }
    case Probe::WriterBusy: {
        // Our own writes are going on (for less than kStuckAfter, above).
        std::lock_guard lock(healthMutex_);
        if (lastFailure_ > lastCommit_) return unhealthy("the last write failed: " + lastFailureMessage_);
        return true;
    }
    case Probe::Failed: break;
    }
    return unhealthy("cannot take the write lock within " + std::to_string(kProbeTimeout.count()) +
                     " ms (is another process holding it?): " + error);
}

// Gives -1 when the file cannot be opened or the version not read; the connection goes back to the
// pool in the latter case too.
int SqliteStore::SchemaVersion() {
    std::string error;
    auto connection = Acquire(&error);
    if (!connection) return -1;
    int version = -1;
    try {
        version = ReadVersion(*connection);
    } catch (const SqliteFailure&) {
    }
    Release(std::move(connection));
    return version;
}

} // namespace atl::server
