/*
 * Joins the server's verdict to an optional gas price, which stays empty when no data was read.
 */
#pragma once

#include "records/gateway/GasPriceData.hpp"
#include "records/gateway/ServerRespond.hpp"

#include <optional>

namespace atl::game {

/// Answer of GetEstimatedGasPrice.
struct GasPriceRespond : ServerRespond {
    std::optional<GasPriceData> data;

    ATOLL_JSON_FIELDS_EXTEND(GasPriceRespond, ServerRespond, data)
};

} // namespace atl::game
