#pragma once

#include "engine/json/Fields.hpp"

#include <chrono>
#include <cstdint>

namespace atl::game {

/// A date-time stored as one number: its UTC file time (100-nanosecond
/// intervals since 1601-01-01 00:00 UTC).
struct JsonDateTime {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    using TimePoint = std::chrono::time_point<std::chrono::system_clock, Ticks>;

    std::int64_t value = 0;

    JsonDateTime() = default;
    JsonDateTime(TimePoint time); // NOLINT(google-explicit-constructor): converts both ways by design
    operator TimePoint() const;   // NOLINT(google-explicit-constructor)

    /// Seconds from 1601-01-01 to 1970-01-01.
    static constexpr std::int64_t kEpochDifferenceSeconds = 11'644'473'600;

    ATOLL_JSON_FIELDS(JsonDateTime, value)
};

} // namespace atl::game
