/*
 * Extends the common verdict with an optional exchange rate record, empty until an answer's data
 * is read.
 */
#pragma once

#include "records/gateway/GlobalDefineData.hpp"
#include "records/gateway/ServerRespond.hpp"

#include <optional>

namespace atl::game {

/// Answer of GetFXRate.
struct GlobalDefineRespond : ServerRespond {
    std::optional<GlobalDefineData> data;

    ATOLL_JSON_FIELDS_EXTEND(GlobalDefineRespond, ServerRespond, data)
};

} // namespace atl::game
