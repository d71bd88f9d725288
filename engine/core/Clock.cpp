#include "engine/core/Clock.hpp"

#include <ctime>
#include <mutex>

namespace atl::engine {
namespace {

std::mutex g_mutex;
std::shared_ptr<const Clock> g_clock;

} // namespace

const Clock& Clock::Current() {
    static const SystemClock system;
    std::lock_guard lock(g_mutex);
    return g_clock ? *g_clock : system;
}

void Clock::Set(std::shared_ptr<const Clock> clock) {
    std::lock_guard lock(g_mutex);
    g_clock = std::move(clock);
}

std::chrono::seconds SystemClock::LocalOffset() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::chrono::seconds(local.tm_gmtoff);
}

} // namespace atl::engine
