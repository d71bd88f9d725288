#pragma once

#include "engine/json/Fields.hpp"
#include "records/tables/CsvError.hpp"
#include "records/tables/CsvGrid.hpp"
#include "records/tables/MissionType.hpp"
#include "records/tables/RewardType.hpp"

#include <cstdint>
#include <optional>

namespace atl::game {

/// One daily mission; its ID (1 … 5) selects the player's mission counter and reward state.
struct MissionTableData {
    /// Mission number.
    std::int32_t id = 0;
    /// Content ID of the mission text.
    std::int32_t nametid = 0;
    /// What is counted.
    MissionType missiontype = MissionType::None;
    /// Count needed to complete the mission.
    std::int32_t missionqty = 0;
    /// Kind of reward.
    RewardType rewardtype = RewardType::None;
    /// Reward item ID (for Item rewards).
    std::int32_t rewardid = 0;
    /// Reward amount.
    std::int32_t rewardqty = 0;

    [[nodiscard]] std::int32_t ID() const { return id; }
    /// Columns 0 … 6 in field order.
    [[nodiscard]] std::optional<CsvError> LoadTable(const CsvGrid& grid, std::int32_t row);

    ATOLL_JSON_FIELDS(MissionTableData, id, nametid, missiontype, missionqty, rewardtype, rewardid, rewardqty)

    friend bool operator==(const MissionTableData&, const MissionTableData&) = default;
};

} // namespace atl::game
