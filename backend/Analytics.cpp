/*
 * Keeps one user id for the whole process in a function-local static, created on first use; setter
 * and getter share one mutex, and the getter returns a copy.
 */
#include "backend/Analytics.hpp"

#include "engine/core/Log.hpp"

#include <mutex>

namespace atl::backend {
namespace {

std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& Slot() {
    static std::string id;
    return id;
}

} // namespace

void Analytics::SetUserId(std::string_view userId) {
    {
        std::lock_guard lock(Mutex());
        Slot() = std::string(userId);
    }
    engine::Log::Debug("Analytics user id: " + std::string(userId));
}

std::string Analytics::UserId() {
    std::lock_guard lock(Mutex());
    return Slot();
}

} // namespace atl::backend
