#pragma once

#include "records/tables/BaseTable.hpp"
#include "records/tables/CsvError.hpp"
#include "records/tables/CsvGrid.hpp"
#include "records/tables/CsvText.hpp"
#include "records/tables/OrderedMap.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace atl::game {

/// A table read from CSV text: the records by ID, or the first bad cell.
/// On failure the table is empty: a half-read table is never handed out.
template <class T>
struct CsvTableResult {
    OrderedMap<std::int32_t, T> table;
    std::optional<CsvError> error;

    [[nodiscard]] bool ok() const { return !error; }
    explicit operator bool() const { return ok(); }
};

/// Fills a dictionary of records, keyed by record ID, from CSV text with one
/// record per line. Line 0 is a header and is never read; every other line
/// becomes one record, stored by assignment (a later line with the same ID
/// replaces the earlier record in its place). A line whose first cell is
/// absent, such as the empty last line of a text that ends with "\r\n",
/// yields a record at its defaults under ID 0.
///
/// The reader holds no state.
template <BaseTable T>
class CSVReader {
public:
    using Table = OrderedMap<std::int32_t, T>;

    /// Reads `inputCsvFile` (the text of a CSV resource) with a new reader.
    [[nodiscard]] static CsvTableResult<T> CreateTable(std::string_view inputCsvFile) {
        return CSVReader().loadTable(inputCsvFile);
    }

    [[nodiscard]] CsvTableResult<T> loadTable(std::string_view inputCsvFile) const {
        CsvTableResult<T> result;
        result.error = mapping(SplitCsvGrid(inputCsvFile), result.table);
        return result;
    }

    [[nodiscard]] static CsvGrid SplitCsvGrid(std::string_view csvText) { return atl::game::SplitCsvGrid(csvText); }
    [[nodiscard]] static std::vector<std::string> SplitCsvLine(std::string_view line) {
        return atl::game::SplitCsvLine(line);
    }
    static void DebugOutputGrid(const CsvGrid& grid) { atl::game::DebugOutputGrid(grid); }

    /// Reads rows 1 … L − 1 of `grid` into `records`. Returns the first bad
    /// cell; `records` is then left as it was.
    [[nodiscard]] std::optional<CsvError> mapping(const CsvGrid& grid, Table& records) const {
        Table read = records;
        read.reserve(read.size() + static_cast<std::size_t>(grid.LineCount()));
        for (std::int32_t row = 1; row < grid.LineCount(); ++row) {
            T record{};
            if (auto error = record.LoadTable(grid, row)) return error;
            const std::int32_t id = record.ID();
            read.Assign(id, std::move(record));
        }
        records = std::move(read);
        return std::nullopt;
    }
};

} // namespace atl::game
