#pragma once

#include "engine/json/Fields.hpp"

#include <cstdint>

namespace atl::game {

/// One message in the player's mailbox.
struct PlayerMailData {
    /// Message ID, sent as decimal text in mail calls.
    std::int64_t id = 0;
    std::int32_t subjecttid = 0;
    std::int32_t contenttid = 0;
    bool isread = false;
    /// The message carries a reward to claim.
    bool isreward = false;
    /// A RewardType value.
    std::int32_t rewardtype = 0;
    std::int32_t rewardid = 0;
    std::int32_t rewardqty = 0;
    /// Validity period (not read by the client).
    std::int64_t starttime = 0;
    std::int64_t endtime = 0;

    ATOLL_JSON_FIELDS(PlayerMailData, id, subjecttid, contenttid, isread, isreward, rewardtype, rewardid, rewardqty,
                      starttime, endtime)
};

} // namespace atl::game
