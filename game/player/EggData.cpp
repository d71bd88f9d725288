/*
 * Measures an egg's wait in seconds, from its recorded start to a time the caller supplies.
 */
#include "game/player/EggData.hpp"

#include "game/tables/GlobalDefine.hpp"

namespace atl::game {

namespace {
double SecondsBetween(std::chrono::system_clock::time_point from, std::chrono::system_clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}
} // namespace

std::chrono::sys_seconds EggData::StartTime() const { return GlobalDefine::ConvertToDatetime(starttime); }

bool EggData::IsComplete(std::chrono::system_clock::time_point now) const {
    return SecondsBetween(StartTime(), now) >= static_cast<double>(waittime);
}

// Not clamped: with a waittime of 60, it gives 15 after 45 seconds and -15 after 75.
double EggData::RemainTime(std::chrono::system_clock::time_point now) const {
    return static_cast<double>(waittime) - SecondsBetween(StartTime(), now);
}

} // namespace atl::game
