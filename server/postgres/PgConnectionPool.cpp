#include "server/postgres/PgConnectionPool.hpp"

#include <algorithm>
#include <cassert>

namespace atl::server {

void PgConnectionPool::Lease::Return() {
    if (pool_ && connection_) pool_->Give(std::move(connection_));
    connection_.reset();
}

PgConnectionPool::PgConnectionPool(Settings settings) : settings_(std::move(settings)) {
    settings_.size = std::max<std::size_t>(settings_.size, 1);
}

PgConnectionPool::~PgConnectionPool() {
    std::lock_guard lock(mutex_);
    assert(busy_ == 0 && "a connection is still lent out");
    idle_.clear();
}

PgConnectionPool::Lease PgConnectionPool::Acquire(std::string* error, std::chrono::milliseconds timeout) {
    if (timeout == std::chrono::milliseconds::zero()) timeout = settings_.acquireTimeout;
    {
        std::unique_lock lock(mutex_);
        const bool free = freed_.wait_for(lock, timeout, [&] {
            return !idle_.empty() || busy_ + idle_.size() < settings_.size;
        });
        if (!free) {
            if (error) {
                *error = "all " + std::to_string(settings_.size) + " database connections stayed in use for " +
                         std::to_string(timeout.count()) + " ms";
            }
            return {};
        }
        ++busy_;
        if (!idle_.empty()) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            return Lease(this, std::move(connection));
        }
    }
    // Opened outside the lock: a connection takes a round trip or more,
    // and other callers may be served from the idle ones meanwhile.
    auto connection = PgConnection::Connect(settings_.url, error);
    if (connection && settings_.onConnect) {
        try {
            settings_.onConnect(*connection);
        } catch (const PgFailure& failure) {
            if (error) *error = "setting up a database connection: " + failure.message;
            connection.reset();
        }
    }
    if (!connection) {
        {
            std::lock_guard lock(mutex_);
            --busy_;
        }
        freed_.notify_one();
        return {};
    }
    return Lease(this, std::move(connection));
}

void PgConnectionPool::Give(std::unique_ptr<PgConnection> connection) {
    // A connection is given back outside any transaction; one still inside
    // one (its caller failed half-way) or broken is not lent again.
    if (connection->Ok() && connection->InTransaction()) connection->RollbackQuietly();
    const bool keep = connection->Ok() && !connection->InTransaction();
    if (!keep) connection.reset();
    {
        std::lock_guard lock(mutex_);
        --busy_;
        if (keep) idle_.push_back(std::move(connection));
    }
    freed_.notify_one();
}

std::size_t PgConnectionPool::open() {
    std::lock_guard lock(mutex_);
    return busy_ + idle_.size();
}

} // namespace atl::server
