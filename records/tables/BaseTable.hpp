#pragma once

#include "records/tables/CsvError.hpp"
#include "records/tables/CsvGrid.hpp"

#include <concepts>
#include <cstdint>
#include <optional>

namespace atl::game {

/// What every table record offers: its key in its table, and a reader that
/// fills it from one row of a CSV grid.
///
///   std::int32_t ID() const;
///   std::optional<CsvError> LoadTable(const CsvGrid& grid, std::int32_t row);
///
/// LoadTable reads column 0 as the ID and the further fields from columns
/// 1, 2, 3 … by position. When the cell in column 0 is absent it returns at
/// once and leaves the record at its defaults. It returns the first cell that
/// is absent or cannot be converted; the record is then not to be used.
/// Records stay plain data (no virtual functions), so this is a concept.
template <class T>
concept BaseTable = std::default_initializable<T> && requires(T record, const T& constRecord, const CsvGrid& grid) {
    { constRecord.ID() } -> std::convertible_to<std::int32_t>;
    { record.LoadTable(grid, std::int32_t{}) } -> std::same_as<std::optional<CsvError>>;
};

} // namespace atl::game
