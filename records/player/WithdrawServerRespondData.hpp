/*
 * Bundles a shared player record with an optional withdrawal record; either can be absent while
 * the other is present.
 */
#pragma once

#include "engine/json/Fields.hpp"
#include "records/gateway/WithdrawData.hpp"
#include "records/player/PlayerData.hpp"

#include <memory>
#include <optional>

namespace atl::game {

struct WithdrawServerRespondData {
    std::shared_ptr<PlayerData> playerinfo;
    std::optional<WithdrawData> withdraw;

    ATOLL_JSON_FIELDS(WithdrawServerRespondData, playerinfo, withdraw)
};

} // namespace atl::game
