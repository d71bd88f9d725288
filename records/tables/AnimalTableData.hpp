#pragma once

#include "engine/json/Fields.hpp"
#include "records/tables/CsvError.hpp"
#include "records/tables/CsvGrid.hpp"
#include "records/tables/AnimalSkinType.hpp"

#include <cstdint>
#include <optional>

namespace atl::game {

/// One animal species; its ID is also the `animalid` of the player's animals.
struct AnimalTableData {
    /// Species ID.
    std::int32_t id = 0;
    /// Content ID of the species name.
    std::int32_t nametid = 0;
    /// Custom = the look is assembled from the animal's DNA parts.
    AnimalSkinType skintype = AnimalSkinType::None;
    /// Base of the amber price of the next level.
    std::int32_t amberprice = 0;
    /// Base of the food needed to start amber production.
    std::int32_t foodprice = 0;
    /// Production cycle in minutes.
    std::int32_t cycletime = 0;

    [[nodiscard]] std::int32_t ID() const { return id; }
    /// Columns 0 … 5 in field order.
    [[nodiscard]] std::optional<CsvError> LoadTable(const CsvGrid& grid, std::int32_t row);

    ATOLL_JSON_FIELDS(AnimalTableData, id, nametid, skintype, amberprice, foodprice, cycletime)

    friend bool operator==(const AnimalTableData&, const AnimalTableData&) = default;
};

} // namespace atl::game
