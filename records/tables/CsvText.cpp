/*
 * Turns CSV text into cells or a grid, and a grid back into readable text. SplitCsvGrid feeds each
 * line's cells straight into the grid, which collapses doubled quotes; SplitCsvLine copies them as
 * they stand.
 */
#include "records/tables/CsvText.hpp"

#include "engine/core/Log.hpp"

#include <algorithm>

namespace atl::game {

std::vector<std::string> SplitCsvLine(std::string_view line) {
    std::vector<std::string> cells;
    csv::ForEachCell(line, [&](std::string_view cell) { cells.emplace_back(cell); });
    return cells;
}

CsvGrid SplitCsvGrid(std::string_view csvText) {
    CsvGrid grid;
    // One pass to size the buffers: a cell per comma and one more per line at most,
    // and never more text than the input.
    const auto commas = static_cast<std::size_t>(std::count(csvText.begin(), csvText.end(), ','));
    const auto lines = static_cast<std::size_t>(std::count(csvText.begin(), csvText.end(), '\n')) + 1;
    // "a,b\r\nc" has one comma and two lines, so room is made for three cells.
    grid.Reserve(csvText.size(), commas + lines, lines);
    csv::ForEachLine(csvText, [&](std::string_view line) {
        // Runs for empty lines too, so row numbers stay equal to line numbers.
        grid.BeginLine();
        csv::ForEachCell(line, [&](std::string_view cell) { grid.AddRawCell(cell); });
    });
    grid.Finish();
    return grid;
}

std::string FormatCsvGrid(const CsvGrid& grid) {
    std::string out;
    const std::int32_t width = grid.ColumnCount() - 1;
    for (std::int32_t row = 0; row < grid.LineCount(); ++row) {
        for (std::int32_t column = 0; column < width; ++column) {
            // Absent and empty cells look the same in this output: both give just the "|".
            if (auto cell = grid.Cell(column, row)) out.append(*cell);
            out.push_back('|');
        }
        out.push_back('\n');
    }
    return out;
}

void DebugOutputGrid(const CsvGrid& grid) { engine::Log::Debug(FormatCsvGrid(grid)); }

} // namespace atl::game
