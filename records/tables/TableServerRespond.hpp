#pragma once

#include "records/gateway/ServerRespond.hpp"
#include "records/tables/TableServerRespondData.hpp"

#include <optional>

namespace atl::game {

/// Answer of GetAllConstant and of GetConstantLocalization.
struct TableServerRespond : ServerRespond {
    std::optional<TableServerRespondData> data;

    ATOLL_JSON_FIELDS_EXTEND(TableServerRespond, ServerRespond, data)
};

} // namespace atl::game
