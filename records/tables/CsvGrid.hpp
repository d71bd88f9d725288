#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace atl::game {

/// The cells of a CSV text, indexed [column, row]. For a text of L lines
/// whose widest line has W cells the grid is W + 1 columns by L + 1 rows;
/// cells that no line supplies (short lines, the extra column, the extra row)
/// are absent, which is not the same as an empty cell.
///
/// Storage is by line: only supplied cells take memory, so a text with one
/// very wide line and many short ones stays small.
class CsvGrid {
public:
    CsvGrid() = default;

    /// W + 1.
    [[nodiscard]] std::int32_t ColumnCount() const { return columnCount_; }
    /// L + 1.
    [[nodiscard]] std::int32_t RowCount() const { return static_cast<std::int32_t>(rowStarts_.size()); }
    /// L, the number of lines of the text.
    [[nodiscard]] std::int32_t LineCount() const { return RowCount() - 1; }
    /// Cells supplied by line `row` (0 for the extra row and for rows outside the grid).
    [[nodiscard]] std::int32_t CellCount(std::int32_t row) const;

    /// The text of a cell, or none when the cell is absent (also outside the
    /// grid). The view is valid while the grid lives.
    [[nodiscard]] std::optional<std::string_view> Cell(std::int32_t column, std::int32_t row) const;
    [[nodiscard]] bool IsAbsent(std::int32_t column, std::int32_t row) const { return !Cell(column, row); }

    /// Building, line by line: BeginLine, then AddRawCell for each of its cells.
    /// Finish adds the extra row and column.
    void BeginLine();
    /// Room for `textBytes` of cell text, `cells` cells and `lines` lines.
    void Reserve(std::size_t textBytes, std::size_t cells, std::size_t lines);
    /// Appends a cell as the line holds it; its doubled quotes are collapsed here.
    void AddRawCell(std::string_view rawText);
    void Finish();

private:
    struct Slot {
        std::size_t offset;
        std::size_t length;
    };

    std::vector<Slot> cells_;
    // Index in cells_ of each row's first cell, plus one past the last line.
    std::vector<std::size_t> rowStarts_;
    std::string text_;
    std::int32_t columnCount_ = 1;
    bool finished_ = false;
};

} // namespace atl::game
