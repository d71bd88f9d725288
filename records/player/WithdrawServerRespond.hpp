/*
 * Extends the common server answer with an optional withdrawal payload, which stays empty until a
 * value is set.
 */
#pragma once

#include "records/gateway/ServerRespond.hpp"
#include "records/player/WithdrawServerRespondData.hpp"

#include <optional>

namespace atl::game {

/// Answer of WithdrawKRVFromAmber.
struct WithdrawServerRespond : ServerRespond {
    std::optional<WithdrawServerRespondData> data;

    ATOLL_JSON_FIELDS_EXTEND(WithdrawServerRespond, ServerRespond, data)
};

} // namespace atl::game
