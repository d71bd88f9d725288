#pragma once

#include "engine/json/Fields.hpp"
#include "records/tables/CsvError.hpp"
#include "records/tables/CsvGrid.hpp"

#include <cstdint>
#include <optional>

namespace atl::game {

/// One item name.
struct ItemTableData {
    /// Item ID.
    std::int32_t id = 0;
    /// Content ID of the item's name.
    std::int32_t nametid = 0;

    [[nodiscard]] std::int32_t ID() const { return id; }
    /// Columns 0 … 1 in field order.
    [[nodiscard]] std::optional<CsvError> LoadTable(const CsvGrid& grid, std::int32_t row);

    ATOLL_JSON_FIELDS(ItemTableData, id, nametid)

    friend bool operator==(const ItemTableData&, const ItemTableData&) = default;
};

} // namespace atl::game
