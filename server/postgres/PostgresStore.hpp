#pragma once

#include "server/postgres/PgConnectionPool.hpp"
#include "server/store/Store.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>
#include <cstddef>
#include <memory>
#include <string>

namespace atl::server {

/// How concurrent writes of one player are kept apart.
enum class WriteIsolation {
    /// READ COMMITTED, and the player's row locked (SELECT ... FOR UPDATE)
    /// by the write's first LoadPlayer: writes of one player queue on the
    /// lock and each sees everything the one before it committed; writes of
    /// different players never wait for each other.
    RowLocks,
    /// SERIALIZABLE: the database detects writes that could not have run one
    /// after the other and fails one of them, which is run again.
    Serializable,
};

struct PostgresStoreSettings {
    /// "postgresql://user:password@host:port/database" or a "key=value" string.
    std::string url;
    /// Connections of this process at most.
    std::size_t poolSize = 8;
    WriteIsolation isolation = WriteIsolation::RowLocks;
    /// Runs of one call's work at most when it loses races (serialization
    /// failures, deadlocks, a key taken meanwhile) before the call is
    /// reported Busy.
    int maxAttempts = 10;
    /// How long a call waits for a free connection, and how long a write
    /// waits for a row lock, before it is reported Busy.
    std::chrono::milliseconds acquireTimeout{10000};
    std::chrono::milliseconds lockTimeout{10000};
};

/// The game store in a PostgreSQL database, shared by every atoll-server
/// process that names it: nothing a call needs is kept in one process.
///
/// Each call is one transaction on a pooled connection, through prepared
/// statements only. Reads run as REPEATABLE READ READ ONLY: one snapshot
/// for the whole call, so a read never sees half of a write, and it never
/// waits or fails because of writers. Writes run as `settings.isolation`
/// says; when one loses a race the database detects (a serialization
/// failure, a deadlock, a unique key taken meanwhile), it is rolled back and
/// its work run again from the start on a fresh transaction, up to
/// `maxAttempts` times, so the work must keep its effects to the
/// transaction. A call is answered Ok only once COMMIT has returned: it is
/// then in the database's log, durable as the database's own settings make
/// it (synchronous_commit on: on disk).
///
/// The records are kept as the JSON the answers carry, as in the SQLite
/// store; keys compare byte by byte (COLLATE "C"), as SQLite's do. The
/// schema carries its version (table game_schema), migrated forward by the
/// first server that opens it (under an advisory lock, so servers starting
/// together never run a step twice); a database written by a newer server
/// is refused.
class PostgresStore final : public Store {
public:
    /// The newest schema this program knows.
    static const int kSchemaVersion;
    /// How long a write's failure keeps the store unhealthy when no write
    /// commits after it.
    static constexpr std::chrono::seconds kFailureMemory{5};

    /// Connects, creates or migrates the schema. Null with `error` set
    /// (never holding the password) when the database cannot be reached, a
    /// migration fails or the schema is newer than kSchemaVersion.
    [[nodiscard]] static std::unique_ptr<PostgresStore> Open(const PostgresStoreSettings& settings,
                                                             std::string* error);
    /// The connections of this process, for the other stores of the same
    /// database (the sign-in service's), so that the process keeps one
    /// pool of `settings.poolSize` connections.
    [[nodiscard]] const std::shared_ptr<PgConnectionPool>& pool() const { return pool_; }
    /// A pool for `settings`: its connections wait at most
    /// `settings.lockTimeout` for a row lock.
    [[nodiscard]] static std::shared_ptr<PgConnectionPool> MakePool(const PostgresStoreSettings& settings);
    ~PostgresStore() override;

    StoreStatus Run(TxMode mode, const Work& work, std::string* error = nullptr) override;
    /// A write is run (as Run runs it) on one of the store's own threads, as
    /// many as the pool has connections, started at the first such write:
    /// the caller goes on at once and `done` is called on that thread. A
    /// read, and a write asked for from inside a write, run as Run's on the
    /// caller's thread.
    void Submit(TxMode mode, Work work, Done done) override;
    /// A write waits (for a connection, for its player's row) at most until
    /// `deadline`: one still waiting then has its statement cancelled and
    /// ends Closed, and so does every write asked for after it. A write
    /// that holds its player's row is running and is let finish.
    void CloseBy(std::chrono::steady_clock::time_point deadline) override;
    /// False, with `reason`, when the database does not answer a read
    /// within two seconds, or when this server's last write failed for the
    /// database's sake (a lost connection, a database that is shutting down
    /// or out of resources), less than kFailureMemory ago, and no write has
    /// committed since.
    [[nodiscard]] bool Healthy(std::string* reason = nullptr) override;
    [[nodiscard]] int SchemaVersion() override;

    [[nodiscard]] const PostgresStoreSettings& settings() const { return settings_; }
    /// Transactions run again after losing a race, since the store opened.
    [[nodiscard]] std::uint64_t retries() const { return retries_.load(std::memory_order_relaxed); }

private:
    explicit PostgresStore(const PostgresStoreSettings& settings);

    friend class WaitingWrite;
    /// The writes still waiting for their player's row, for CloseBy to
    /// cancel at its deadline.
    bool StartWaiting(PgConnection* connection);
    void StopWaiting(PgConnection* connection);
    [[nodiscard]] bool PastDeadline() const;
    void CloserLoop();

    void SubmittedLoop();

    PostgresStoreSettings settings_;
    std::shared_ptr<PgConnectionPool> pool_;
    std::atomic<std::uint64_t> retries_{0};

    /// Steady-clock nanoseconds after which no write waits (CloseBy).
    std::atomic<std::int64_t> closeBy_{std::numeric_limits<std::int64_t>::max()};
    std::mutex waitingMutex_;
    std::condition_variable closerWake_;
    std::vector<PgConnection*> waiting_;
    /// The deadline passed: waiting writes were cancelled, none may start waiting.
    bool closed_ = false;
    bool stopping_ = false;
    std::thread closer_;

    /// Submitted writes waiting for a thread, and the threads that run them.
    std::mutex submittedMutex_;
    std::condition_variable submittedWake_;
    std::deque<std::function<void()>> submitted_;
    std::vector<std::thread> submitters_;
    bool submittedStopping_ = false;

    std::mutex healthMutex_;
    /// Why the last write failed for the database's sake, and when; empty
    /// once one commits.
    std::string lastWriteFailure_;
    std::chrono::steady_clock::time_point lastWriteFailureAt_{};
};

} // namespace atl::server
