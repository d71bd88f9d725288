#pragma once

#include "engine/json/Fields.hpp"
#include "records/tables/CsvError.hpp"
#include "records/tables/CsvGrid.hpp"

#include <cstdint>
#include <optional>

namespace atl::game {

/// One tile kind; its ID is also the `tileid` of the player's tiles.
struct TileTableData {
    /// Tile kind ID.
    std::int32_t id = 0;
    /// Content ID of the tile name.
    std::int32_t nametid = 0;
    /// Price of buying the tile, and base of the next level's price.
    std::int32_t amberprice = 0;
    /// Food production cycle in minutes.
    std::int32_t cycletime = 0;
    /// Base of the food output.
    std::int32_t foodout = 0;
    /// Highest ground-view index (views 0 … maxview).
    std::int32_t maxview = 0;
    /// Highest decoration ID (decorations 1 … maxdeco).
    std::int32_t maxdeco = 0;

    [[nodiscard]] std::int32_t ID() const { return id; }
    /// Columns 0 … 6 in field order.
    [[nodiscard]] std::optional<CsvError> LoadTable(const CsvGrid& grid, std::int32_t row);

    ATOLL_JSON_FIELDS(TileTableData, id, nametid, amberprice, cycletime, foodout, maxview, maxdeco)

    friend bool operator==(const TileTableData&, const TileTableData&) = default;
};

} // namespace atl::game
