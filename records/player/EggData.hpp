#pragma once

#include "engine/json/Fields.hpp"

#include <chrono>
#include <cstdint>
#include <string>

namespace atl::game {

/// The player's egg; there is at most one at a time.
struct EggData {
    /// The egg's unique ID, sent when hatching.
    std::string id;
    /// Egg kind: key of the egg table; 0 or less means no egg.
    std::int32_t eggid = 0;
    /// Hatching time in seconds.
    float waittime = 0;
    /// Start of hatching (server seconds).
    std::int64_t starttime = 0;

    [[nodiscard]] std::chrono::sys_seconds StartTime() const;
    /// True once at least `waittime` seconds (fractions counted) lie between
    /// the start and `now`.
    [[nodiscard]] bool IsComplete(std::chrono::system_clock::time_point now) const;
    /// Seconds still to wait; negative once complete.
    [[nodiscard]] double RemainTime(std::chrono::system_clock::time_point now) const;
    [[nodiscard]] bool IsVaild() const { return eggid > 0; }

    ATOLL_JSON_FIELDS(EggData, id, eggid, waittime, starttime)
};

} // namespace atl::game
