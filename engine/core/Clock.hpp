#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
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

/// A wall clock that runs with the game's own time instead of the machine's.
/// It starts at `start` and moves only when told: the frame loop sets how far
/// the game time has run (`FollowGameTime`), a script jumps it ahead
/// (`Advance`). A scripted run with `--fast` plays minutes of game time in
/// seconds; the game and the embedded server both reading this clock keeps
/// production timers, countdowns and the server's rules in step with the
/// frames. Read from any thread; moved from the main loop.
class GameTimeClock final : public Clock {
public:
    explicit GameTimeClock(TimePoint start, std::chrono::seconds offset = {}) : start_(start), offset_(offset) {}

    [[nodiscard]] TimePoint UtcNow() const override {
        const auto ran = std::chrono::nanoseconds(gameNanos_.load(std::memory_order_acquire) +
                                                  jumpedNanos_.load(std::memory_order_acquire));
        return start_ + std::chrono::duration_cast<TimePoint::duration>(ran);
    }
    [[nodiscard]] std::chrono::seconds LocalOffset() const override { return offset_; }

    /// The game time has run `seconds` since the clock started; earlier
    /// values than the last are ignored, so the clock never runs backwards.
    void FollowGameTime(double seconds);
    /// Moves the clock `by` ahead of the game time for good (negative: ignored).
    void Advance(std::chrono::nanoseconds by);
    /// How far the clock has been moved ahead of the game time.
    [[nodiscard]] std::chrono::nanoseconds advanced() const {
        return std::chrono::nanoseconds(jumpedNanos_.load(std::memory_order_acquire));
    }

private:
    TimePoint start_;
    std::chrono::seconds offset_;
    std::atomic<std::int64_t> gameNanos_{0};
    std::atomic<std::int64_t> jumpedNanos_{0};
};

} // namespace atl::engine
