/*
 * Adds the wallet version record to the common verdict; it is optional, so test it before use.
 */
#pragma once

#include "records/gateway/ServerRespond.hpp"
#include "records/gateway/ShowWalletVersionData.hpp"

#include <optional>

namespace atl::game {

/// Answer of GetShowWalletVersion.
struct ShowWalletRespond : ServerRespond {
    std::optional<ShowWalletVersionData> data;

    ATOLL_JSON_FIELDS_EXTEND(ShowWalletRespond, ServerRespond, data)
};

} // namespace atl::game
