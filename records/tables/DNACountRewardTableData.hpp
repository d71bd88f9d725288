#pragma once

#include "engine/json/Fields.hpp"
#include "records/tables/CsvError.hpp"
#include "records/tables/CsvGrid.hpp"
#include "records/tables/RewardType.hpp"

#include <cstdint>
#include <optional>

namespace atl::game {

/// One collection-rank reward; the table's order is the order of the ranks.
struct DNACountRewardTableData {
    /// Rank reward ID.
    std::int32_t id = 0;
    /// DNA unlock entries (state not None) the player must have.
    std::int32_t conditionrank = 0;
    /// Kind of reward.
    RewardType rewardtype = RewardType::None;
    /// Reward item ID.
    std::int32_t rewardid = 0;
    /// Reward amount.
    std::int32_t rewardqty = 0;

    [[nodiscard]] std::int32_t ID() const { return id; }
    /// Columns 0 … 4 in field order.
    [[nodiscard]] std::optional<CsvError> LoadTable(const CsvGrid& grid, std::int32_t row);

    ATOLL_JSON_FIELDS(DNACountRewardTableData, id, conditionrank, rewardtype, rewardid, rewardqty)

    friend bool operator==(const DNACountRewardTableData&, const DNACountRewardTableData&) = default;
};

} // namespace atl::game
