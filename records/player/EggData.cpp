/*
 * Measures hatching progress from the server start time to the caller's clock: with starttime 1000
 * and waittime 60, the egg is complete at 1060, when RemainTime reaches 0.
 */
#include "records/player/EggData.hpp"

#include "records/player/ElapsedSeconds.hpp"
#include "records/tables/GlobalDefine.hpp"

namespace atl::game {

std::chrono::sys_seconds EggData::StartTime() const { return GlobalDefine::ConvertToDatetime(starttime); }

bool EggData::IsComplete(std::chrono::system_clock::time_point now) const {
    return ElapsedSeconds(starttime, now) >= static_cast<double>(waittime);
}

double EggData::RemainTime(std::chrono::system_clock::time_point now) const {
    return static_cast<double>(waittime) - ElapsedSeconds(starttime, now);
}

} // namespace atl::game
