#pragma once

#include "engine/json/Fields.hpp"
#include "records/tables/CsvError.hpp"
#include "records/tables/CsvGrid.hpp"
#include "records/tables/RewardType.hpp"

#include <cstdint>
#include <optional>

namespace atl::game {

/// One offer of the merchandise shop, which shows the offers of one `itemtype`
/// at a time and charges `price` in amber.
struct MerchandiseTableData {
    /// Offer ID, sent when buying.
    std::int32_t id = 0;
    /// Content ID of the offer's name.
    std::int32_t nametid = 0;
    /// Price in amber.
    std::int32_t price = 0;
    /// Kind of goods.
    RewardType itemtype = RewardType::None;
    /// Item ID (for Item goods).
    std::int32_t itemid = 0;
    /// Amount of goods.
    std::int32_t itemqty = 0;

    [[nodiscard]] std::int32_t ID() const { return id; }
    /// Columns 0 … 5 in field order.
    [[nodiscard]] std::optional<CsvError> LoadTable(const CsvGrid& grid, std::int32_t row);

    ATOLL_JSON_FIELDS(MerchandiseTableData, id, nametid, price, itemtype, itemid, itemqty)

    friend bool operator==(const MerchandiseTableData&, const MerchandiseTableData&) = default;
};

} // namespace atl::game
