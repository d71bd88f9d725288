#pragma once

#include "engine/json/Fields.hpp"
#include "records/tables/CsvError.hpp"
#include "records/tables/CsvGrid.hpp"
#include "records/tables/RewardType.hpp"

#include <cstdint>
#include <optional>

namespace atl::game {

/// The reward for discovering one DNA part; its ID is the DNA part's ID.
struct DNAUnlockRewardTableData {
    /// DNA part ID.
    std::int32_t id = 0;
    /// The server's unlock condition (not read by the client).
    std::int32_t conditionanimal = 0;
    /// Kind of reward.
    RewardType rewardtype = RewardType::None;
    /// Reward item ID.
    std::int32_t rewardid = 0;
    /// Reward amount.
    std::int32_t rewardqty = 0;

    [[nodiscard]] std::int32_t ID() const { return id; }
    /// Columns 0 … 4 in field order.
    [[nodiscard]] std::optional<CsvError> LoadTable(const CsvGrid& grid, std::int32_t row);

    ATOLL_JSON_FIELDS(DNAUnlockRewardTableData, id, conditionanimal, rewardtype, rewardid, rewardqty)

    friend bool operator==(const DNAUnlockRewardTableData&, const DNAUnlockRewardTableData&) = default;
};

} // namespace atl::game
