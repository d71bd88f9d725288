#pragma once

#include "server/store/Store.hpp"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;

namespace atl::server {

struct SqliteConnection;

/// The store in one SQLite file. The file is opened in WAL mode with
/// synchronous=NORMAL: a commit is in the write-ahead log (handed to the
/// operating system) before it returns, so a killed process loses nothing it
/// acknowledged; only an operating-system crash or a power cut could lose the
/// last commits, which FULL would keep at less than half the write rate.
///
/// Readers take pooled connections (one per concurrent call, reused), each
/// with its own cache of prepared statements, and run side by side.
///
/// Writes are committed in groups on the one writer connection. A write that
/// finds nobody writing runs at once on its caller's thread. The others
/// queue; the store's writer thread takes the whole queue at once and runs it
/// as one transaction: BEGIN IMMEDIATE, each write inside a savepoint of its
/// own (a write that is refused or fails rolls back only itself), one
/// COMMIT. Every caller of the group is then answered: those waiting in Run
/// with one futex wake (they sleep on the same word), those that went on
/// after Submit through their completions. Then the writer takes the
/// next queue, which filled meanwhile, without sleeping; finding it empty, it
/// stays taken a moment (kLinger) so that writes arriving just after form
/// the next group instead of one running alone. So the file locks,
/// the commit and the hand-offs are paid once per group, not once per write,
/// and the group grows with the load.
///
/// Waiting for another process (operator commands) is bounded by a busy
/// timeout of kBusyTimeout, and by the deadline of CloseBy once the server
/// stops. Checkpoints (copying the log into the database file, with its
/// sync) run on a thread of the store once the log holds kCheckpointFrames
/// pages, or every second: the bulk while writers go on, then the few pages
/// written meanwhile with the writers held back, so that the log starts over.
class SqliteStore final : public Store {
public:
    /// The newest schema this program knows.
    static const int kSchemaVersion;
    /// Log pages after which the checkpoint thread is woken.
    static constexpr int kCheckpointFrames = 4000;
    /// Log pages after which the checkpoint holds writers back for a moment
    /// so that the log starts over.
    static constexpr int kRestartFrames = 16384;
    /// Size the log file is cut back to when it starts over, in bytes.
    static constexpr long kLogLimitBytes = 64L * 1024 * 1024;
    /// The writer connection's page cache, in KiB (readers keep SQLite's
    /// default).
    static constexpr int kWriterCacheKiB = 64 * 1024;
    /// Longest wait for a lock another process holds.
    static constexpr std::chrono::milliseconds kBusyTimeout{10000};
    /// A write waiting this long for the database makes the store unhealthy.
    static constexpr std::chrono::milliseconds kStuckAfter{1000};
    /// Longest wait of the health check's probe for the write lock.
    static constexpr std::chrono::milliseconds kProbeTimeout{200};

    /// Opens (creating when missing, mode 0600) and migrates `file`. Null with
    /// `error` set when the file cannot be opened, a migration fails, or the
    /// file's schema is newer than kSchemaVersion.
    [[nodiscard]] static std::unique_ptr<SqliteStore> Open(const std::filesystem::path& file,
                                                           std::string* error);

    ~SqliteStore() override;

    StoreStatus Run(TxMode mode, const Work& work, std::string* error = nullptr) override;
    /// A write joins the group forming and `done` is called on the writer
    /// thread once that group has committed, so the caller's thread goes on
    /// at once. A write that finds nobody writing runs on the caller's
    /// thread, as Run's does; a read runs there too.
    void Submit(TxMode mode, Work work, Done done) override;
    void CloseBy(std::chrono::steady_clock::time_point deadline) override;
    [[nodiscard]] bool Healthy(std::string* reason = nullptr) override;
    [[nodiscard]] int SchemaVersion() override;

private:
    explicit SqliteStore(std::filesystem::path file);
    std::unique_ptr<SqliteConnection> Acquire(std::string* error);
    void Release(std::unique_ptr<SqliteConnection> connection);
    static int OnWalCommit(void* self, sqlite3* db, const char* schema, int frames);
    static int OnWriterBusy(void* self, int attempts);
    void CheckpointLoop();

    std::filesystem::path file_;
    std::mutex poolMutex_;
    std::vector<std::unique_ptr<SqliteConnection>> pool_;

    /// One write waiting for its group.
    struct WriteJob;
    void WriterLoop();
    /// Runs `jobs` as one transaction on the writer connection and sets each
    /// one's status.
    void RunGroup(WriteJob* const* jobs, std::size_t count);
    /// Waits until the group holding `job` is done, or until the close
    /// deadline while it is still queued.
    void AwaitGroup(WriteJob& job);
    /// Calls a submitted write's completion.
    static void Complete(std::unique_ptr<WriteJob> job);
    /// Gives the writer connection back after a caller used it itself.
    void ReleaseWriter();
    StoreStatus RunRead(SqliteConnection& connection, const Work& work, std::string* error);
    enum class Probe { Ok, WriterBusy, Failed };
    Probe ProbeWrite(std::string* error);

    /// Held for each group, and by a checkpoint that must keep writers back.
    std::mutex writeMutex_;

    std::mutex queueMutex_;
    std::condition_variable writerWake_;
    /// The group forming: the writes queued since the writer took the last one.
    std::vector<WriteJob*> queue_;
    /// The number of the group `queue_` forms.
    std::uint32_t openGroup_ = 1;
    /// The writer connection is in use (by the writer thread, or by a caller
    /// that found nobody writing and runs its write itself, or by a probe).
    bool writerBusy_ = false;
    /// The writer thread sleeps: whoever queues a write wakes it.
    bool writerAsleep_ = false;
    bool writerStopping_ = false;
    std::unique_ptr<SqliteConnection> writerConnection_;
    std::thread writer_;
    /// The last finished group of each parity; a caller sleeps (futex) on the
    /// word of its group's parity until it reaches its group's number.
    std::array<std::atomic<std::uint32_t>, 2> finishedGroup_{};
    /// The last group of each parity whose callers were all woken.
    std::array<std::atomic<std::uint32_t>, 2> wokenGroup_{};
    /// Callers asleep on each word.
    std::array<std::atomic<int>, 2> sleepers_{};
    /// `queue_` is not empty: what the writer looks at, without the lock,
    /// while it waits a moment for the next group.
    std::atomic<bool> queued_{false};
    /// Steady-clock nanoseconds after which no write waits (CloseBy).
    std::atomic<std::int64_t> closeBy_;
    /// Until when the writer connection's busy handler waits (writer only).
    std::int64_t busyUntil_ = 0;

    /// What the health check reads: since when the current group has been
    /// running (0: none), and the last commit and the last failed group.
    std::atomic<std::int64_t> writingSince_{0};
    std::mutex healthMutex_;
    std::int64_t lastCommit_ = 0;
    std::int64_t lastFailure_ = 0;
    bool lastFailureBusy_ = false;
    std::string lastFailureMessage_;

    std::mutex checkpointMutex_;
    std::condition_variable checkpointWake_;
    bool checkpointDue_ = false;
    bool stopping_ = false;
    std::thread checkpointer_;
};

} // namespace atl::server
