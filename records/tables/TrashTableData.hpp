#pragma once

#include "engine/json/Fields.hpp"
#include "records/tables/CsvError.hpp"
#include "records/tables/CsvGrid.hpp"
#include "records/tables/RewardType.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace atl::game {

/// One kind of trash lying on the map; its ID is also the `trashid` of the player's trash.
struct TrashTableData {
    /// Trash kind ID.
    std::int32_t id = 0;
    /// Taps that clean the trash (may be fractional).
    float conditiontime = 0;
    /// Name of the trash (not read by the client).
    std::string trashname;
    /// Kind of reward for cleaning it.
    RewardType rewardtype = RewardType::None;
    /// Reward item ID.
    std::int32_t rewardid = 0;
    /// Reward amount, also the size of the reward effect.
    std::int32_t rewardqty = 0;
    /// The server's cool-down (not read by the client).
    std::int32_t cdtime = 0;

    [[nodiscard]] std::int32_t ID() const { return id; }
    /// Columns 0 … 6 in field order.
    [[nodiscard]] std::optional<CsvError> LoadTable(const CsvGrid& grid, std::int32_t row);

    ATOLL_JSON_FIELDS(TrashTableData, id, conditiontime, trashname, rewardtype, rewardid, rewardqty, cdtime)

    friend bool operator==(const TrashTableData&, const TrashTableData&) = default;
};

} // namespace atl::game
