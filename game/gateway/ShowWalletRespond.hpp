/*
 * Adds the optional version thresholds to the shared envelope, so one read yields both the verdict
 * and the thresholds.
 */
#pragma once

#include "game/gateway/ServerRespond.hpp"
#include "game/gateway/ShowWalletVersionData.hpp"

#include <optional>

namespace atl::game {

/// Answer of GetShowWalletVersion.
struct ShowWalletRespond : ServerRespond {
    std::optional<ShowWalletVersionData> data;

    ATOLL_JSON_FIELDS_EXTEND(ShowWalletRespond, ServerRespond, data)
};

} // namespace atl::game
