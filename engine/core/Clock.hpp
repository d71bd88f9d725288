#pragma once

#include <chrono>
#include <memory>

namespace atl::engine {

/// The wall clock: UTC now and the device's offset from UTC. Replaceable so
/// tests can set the device's time and zone.
class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    virtual ~Clock() = default;
    [[nodiscard]] virtual TimePoint UtcNow() const = 0;
    /// Local time minus UTC.
    [[nodiscard]] virtual std::chrono::seconds LocalOffset() const = 0;

    /// The clock in use (the system clock unless one was set). Each call made
    /// through it goes to the clock installed at the time of that call, so the
    /// reference may be kept; thread-safe, also against a concurrent `Set`.
    [[nodiscard]] static const Clock& Current();
    /// Installs `clock`; null restores the system clock.
    static void Set(std::shared_ptr<const Clock> clock);
};

class SystemClock final : public Clock {
public:
    [[nodiscard]] TimePoint UtcNow() const override { return std::chrono::system_clock::now(); }
    [[nodiscard]] std::chrono::seconds LocalOffset() const override;
};

/// A clock that stands still until moved (tests).
class ManualClock final : public Clock {
public:
    explicit ManualClock(TimePoint now = {}, std::chrono::seconds offset = {}) : now_(now), offset_(offset) {}
    [[nodiscard]] TimePoint UtcNow() const override { return now_; }
    [[nodiscard]] std::chrono::seconds LocalOffset() const override { return offset_; }
    void SetNow(TimePoint now) { now_ = now; }
    void Advance(std::chrono::system_clock::duration d) { now_ += d; }
    void SetLocalOffset(std::chrono::seconds offset) { offset_ = offset; }

private:
    TimePoint now_;
    std::chrono::seconds offset_;
};

} // namespace atl::engine
