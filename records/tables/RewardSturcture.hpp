#pragma once

#include "records/tables/RewardType.hpp"

#include <cstdint>

namespace atl::game {

/// One reward of the daily bonus calendar. Built from a record's fields; not
/// itself read from or written to JSON.
struct RewardSturcture {
    atl::game::RewardType RewardType = atl::game::RewardType::None;
    std::int32_t RewardID = 0;
    std::int32_t RewardQTY = 0;

    friend bool operator==(const RewardSturcture&, const RewardSturcture&) = default;
};

} // namespace atl::game
