/*
 * Carries the estimated gas price, zero unless JSON supplies one.
 */
#pragma once

#include "engine/json/Fields.hpp"

namespace atl::game {

struct GasPriceData {
    double estimatedgasprice = 0.0;

    ATOLL_JSON_FIELDS(GasPriceData, estimatedgasprice)
};

} // namespace atl::game
