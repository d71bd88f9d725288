#include "engine/core/Clock.hpp"

#include <ctime>
#include <mutex>

namespace atl::engine {
namespace {

std::mutex g_mutex;
std::shared_ptr<const Clock> g_clock;

std::shared_ptr<const Clock> Installed() {
    static const std::shared_ptr<const Clock> system = std::make_shared<const SystemClock>();
    std::lock_guard lock(g_mutex);
    return g_clock ? g_clock : system;
}

/// What `Current` hands out. Completions on other threads read the clock too:
/// each call holds the clock installed at that moment for as long as it runs,
/// so a `Set` meanwhile never frees a clock that is being read.
class InstalledClock final : public Clock {
public:
    [[nodiscard]] TimePoint UtcNow() const override { return Installed()->UtcNow(); }
    [[nodiscard]] std::chrono::seconds LocalOffset() const override { return Installed()->LocalOffset(); }
};

} // namespace

const Clock& Clock::Current() {
    static const InstalledClock current;
    return current;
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

void GameTimeClock::FollowGameTime(double seconds) {
    if (!(seconds >= 0)) return; // also NaN
    const auto nanos = static_cast<std::int64_t>(seconds * 1e9);
    std::int64_t seen = gameNanos_.load(std::memory_order_relaxed);
    while (nanos > seen && !gameNanos_.compare_exchange_weak(seen, nanos, std::memory_order_release)) {
    }
}

void GameTimeClock::Advance(std::chrono::nanoseconds by) {
    if (by.count() <= 0) return;
    jumpedNanos_.fetch_add(by.count(), std::memory_order_release);
}

} // namespace atl::engine
