/*
 * Shifts between system clock time and file time by one constant, so 1970-01-01 00:00 UTC is
 * stored as 116444736000000000.
 */
#include "records/player/JsonDateTime.hpp"

namespace atl::game {

namespace {
constexpr std::int64_t kEpochTicks = JsonDateTime::kEpochDifferenceSeconds * 10'000'000;
}

JsonDateTime::JsonDateTime(TimePoint time) : value(time.time_since_epoch().count() + kEpochTicks) {}

JsonDateTime::operator TimePoint() const { return TimePoint(Ticks(value - kEpochTicks)); }

} // namespace atl::game
