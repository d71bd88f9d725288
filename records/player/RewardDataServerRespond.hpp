#pragma once

#include "records/gateway/ServerRespond.hpp"
#include "records/player/RewardDataServerRespondData.hpp"

#include <optional>

namespace atl::game {

/// Answer of the unlock and rank reward state requests.
struct RewardDataServerRespond : ServerRespond {
    std::optional<RewardDataServerRespondData> data;

    ATOLL_JSON_FIELDS_EXTEND(RewardDataServerRespond, ServerRespond, data)
};

} // namespace atl::game
