#pragma once

#include "game/gateway/ServerRespond.hpp"
#include "game/tables/TableServerRespondData.hpp"

#include <optional>

namespace atl::game {

/// Answer of GetAllConstant and of GetConstantLocalization.
struct TableServerRespond : ServerRespond {
    std::optional<TableServerRespondData> data;

    ATOLL_JSON_FIELDS_EXTEND(TableServerRespond, ServerRespond, data)
};

} // namespace atl::game
