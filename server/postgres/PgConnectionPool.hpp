#pragma once

#include "server/postgres/PgConnection.hpp"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace atl::server {

/// At most `size` connections to one database, opened when first needed and
/// kept for the next caller. A caller that finds them all in use waits for
/// one (up to a timeout); a connection that broke is closed when it comes
/// back, and a new one is opened in its place on demand. Thread-safe.
class PgConnectionPool {
public:
    struct Settings {
        std::string url;
        /// Connections at most; at least 1.
        std::size_t size = 8;
        /// How long a caller waits for a free connection before giving up.
        std::chrono::milliseconds acquireTimeout{10000};
        /// Run on each new connection before it is first lent (session
        /// settings); a PgFailure it throws fails that connection.
        std::function<void(PgConnection&)> onConnect;
    };

    /// One connection lent to one caller; back to the pool when it goes.
    class Lease {
    public:
        Lease() = default;
        Lease(PgConnectionPool* pool, std::unique_ptr<PgConnection> connection)
            : pool_(pool), connection_(std::move(connection)) {}
        ~Lease() { Return(); }
        Lease(Lease&& other) noexcept = default;
        Lease& operator=(Lease&& other) noexcept {
            Return();
            pool_ = other.pool_;
            connection_ = std::move(other.connection_);
            return *this;
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        explicit operator bool() const { return connection_ != nullptr; }
        PgConnection& operator*() const { return *connection_; }
        PgConnection* operator->() const { return connection_.get(); }

    private:
        void Return();
        PgConnectionPool* pool_ = nullptr;
        std::unique_ptr<PgConnection> connection_;
    };

    explicit PgConnectionPool(Settings settings);
    ~PgConnectionPool();
    PgConnectionPool(const PgConnectionPool&) = delete;
    PgConnectionPool& operator=(const PgConnectionPool&) = delete;

    /// A connection, waiting up to `timeout` (the pool's own when none is
    /// given) for one to be free. Empty with `error` set when none came in
    /// time or the database cannot be reached.
    [[nodiscard]] Lease Acquire(std::string* error,
                                std::chrono::milliseconds timeout = std::chrono::milliseconds::zero());

    [[nodiscard]] const Settings& settings() const { return settings_; }
    /// Connections open now (idle or lent).
    [[nodiscard]] std::size_t open();

private:
    void Give(std::unique_ptr<PgConnection> connection);

    Settings settings_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<std::unique_ptr<PgConnection>> idle_;
    /// Connections lent out or being opened: with idle_.size(), never above
    /// settings_.size.
    std::size_t busy_ = 0;
};

} // namespace atl::server
