#pragma once

#include "engine/json/Fields.hpp"

#include <cstdint>

namespace atl::game {

/// Version thresholds of three features: a feature is shown while the app's
/// own version number (major * 10000 + minor * 100 + patch) is below its value.
struct ShowWalletVersionData {
    std::int32_t showwalletversion = 0;
    std::int32_t showbuyamberversion = 0;
    std::int32_t showexchangekrvversion = 0;

    ATOLL_JSON_FIELDS(ShowWalletVersionData, showwalletversion, showbuyamberversion, showexchangekrvversion)
};

} // namespace atl::game
