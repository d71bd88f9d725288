#pragma once

#include "server/store/Store.hpp"

#include <condition_variable>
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
/// with its own cache of prepared statements, and run side by side. Writes
/// run one after the other on the writer connection: a write that finds
/// nobody writing runs on its caller's thread, the others are handed to the
/// store's writer thread, which runs them in turn: BEGIN IMMEDIATE never meets another
/// writer of this process, so no call sleeps in SQLite's busy handler, and
/// the lock passes from one write to the next without waking a thread. The
/// busy timeout covers other processes (operator commands). Checkpoints (copying the log into the database file, with its
/// sync) run on a thread of the store once the log holds kCheckpointFrames
/// pages, or every second: the bulk while writers go on, then the few pages
/// written meanwhile with the writers held back, so that the log starts over.
class SqliteStore final : public Store {
public:
    /// The newest schema this program knows.
    static const int kSchemaVersion;
    /// Log pages after which the checkpoint thread is woken.
    static constexpr int kCheckpointFrames = 1000;
    /// Size the log file is cut back to when it starts over, in bytes.
    static constexpr long kLogLimitBytes = 8L * 1024 * 1024;

    /// Opens (creating when missing, mode 0600) and migrates `file`. Null with
    /// `error` set when the file cannot be opened, a migration fails, or the
    /// file's schema is newer than kSchemaVersion.
    [[nodiscard]] static std::unique_ptr<SqliteStore> Open(const std::filesystem::path& file,
                                                           std::string* error);

    ~SqliteStore() override;

    StoreStatus Run(TxMode mode, const Work& work, std::string* error = nullptr) override;
    [[nodiscard]] bool Healthy() override;
    [[nodiscard]] int SchemaVersion() override;

private:
    explicit SqliteStore(std::filesystem::path file);
    std::unique_ptr<SqliteConnection> Acquire(std::string* error);
    void Release(std::unique_ptr<SqliteConnection> connection);
    static int OnWalCommit(void* self, sqlite3* db, const char* schema, int frames);
    void CheckpointLoop();

    std::filesystem::path file_;
    std::mutex poolMutex_;
    std::vector<std::unique_ptr<SqliteConnection>> pool_;
    /// One write waiting for the writer thread.
    struct WriteJob;
    void WriterLoop();
    StoreStatus RunOn(SqliteConnection& connection, TxMode mode, const Work& work, std::string* error);

    /// Held by the writer thread for each write, and by a checkpoint that
    /// must keep writers back.
    std::mutex writeMutex_;

    std::mutex queueMutex_;
    std::condition_variable queueWake_;
    std::vector<WriteJob*> queue_;
    bool writerStopping_ = false;
    /// The writer connection is in use (by the writer thread, or by a caller
    /// that found nobody writing and runs its write itself).
    bool writerBusy_ = false;
    std::unique_ptr<SqliteConnection> writerConnection_;
    std::thread writer_;

    std::mutex checkpointMutex_;
    std::condition_variable checkpointWake_;
    bool checkpointDue_ = false;
    bool stopping_ = false;
    std::thread checkpointer_;
};

} // namespace atl::server
