#pragma once

#include "engine/json/Fields.hpp"

#include <cstdint>

namespace atl::server {

/// What the server keeps per account that no answer carries: the UTC days on
/// which the daily counters were last reset, and the mini-game in progress.
/// Days are whole days since 1970-01-01 UTC.
struct PlayerState {
    /// Day of the five mission counters.
    std::int64_t missionday = 0;
    /// Day of the daily bonus state (Available once per day).
    std::int64_t bonusday = 0;
    /// Day the batteries were last refilled.
    std::int64_t batteryday = 0;
    /// Day, week (weeks start on Monday 00:00 UTC) and month
    /// (year × 12 + month) of the withdrawal balances.
    std::int64_t withdrawday = 0;
    std::int64_t withdrawweek = 0;
    std::int64_t withdrawmonth = 0;
    /// A mini-game was started and its reward is still to be claimed.
    bool gameboyopen = false;
    /// Account creation time (server seconds).
    std::int64_t createtime = 0;

    ATOLL_JSON_FIELDS(PlayerState, missionday, bonusday, batteryday, withdrawday, withdrawweek, withdrawmonth,
                      gameboyopen, createtime)
};

} // namespace atl::server
