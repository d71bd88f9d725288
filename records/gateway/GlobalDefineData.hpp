#pragma once

#include "engine/json/Fields.hpp"

namespace atl::game {

struct GlobalDefineData {
    /// Exchange rate between amber and the KRV token.
    double fxrate = 0.0;

    ATOLL_JSON_FIELDS(GlobalDefineData, fxrate)
};

} // namespace atl::game
