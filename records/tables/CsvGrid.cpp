/*
 * Keeps all cell text in one buffer, with an offset and length per cell and the index of each
 * row's first cell. A grid is filled by BeginLine and AddRawCell line by line, then closed by
 * Finish, whose extra row start lets the last line's width be found by subtraction.
 */
#include "records/tables/CsvGrid.hpp"

#include <algorithm>
#include <cassert>

namespace atl::game {

std::int32_t CsvGrid::CellCount(std::int32_t row) const {
    // The last row start belongs to the extra row and has no successor to subtract from.
    if (row < 0 || row + 1 >= RowCount()) return 0;
    return static_cast<std::int32_t>(rowStarts_[row + 1] - rowStarts_[row]);
}

std::optional<std::string_view> CsvGrid::Cell(std::int32_t column, std::int32_t row) const {
    if (column < 0 || column >= CellCount(row)) return std::nullopt;
    const Slot& slot = cells_[rowStarts_[row] + static_cast<std::size_t>(column)];
    return std::string_view(text_.data() + slot.offset, slot.length);
}

void CsvGrid::BeginLine() {
    assert(!finished_ && "CsvGrid: the grid is already finished");
    if (!rowStarts_.empty()) {
        // A line's width is known only when the next one begins: three cells give a column count
        // of 4.
        auto width = static_cast<std::int32_t>(cells_.size() - rowStarts_.back());
        columnCount_ = std::max(columnCount_, width + 1);
    }
    rowStarts_.push_back(cells_.size());
}

void CsvGrid::Reserve(std::size_t textBytes, std::size_t cells, std::size_t lines) {
    text_.reserve(textBytes);
    cells_.reserve(cells);
    rowStarts_.reserve(lines + 1);
}

void CsvGrid::AddRawCell(std::string_view rawText) {
    assert(!rowStarts_.empty() && "CsvGrid: AddRawCell before BeginLine");
    const std::size_t start = text_.size();
    // Every pair of double quotes becomes one, whether the field was quoted or not.
    std::size_t from = 0;
    while (true) {
        // Cells are short: a plain scan beats a library call here.
        std::size_t at = from;
        while (at < rawText.size() && rawText[at] != '"') ++at;
        if (at == rawText.size()) {
            text_.append(rawText.substr(from));
            break;
        }
        // For `a""b` this appends `a"`, skips the second quote and goes on at `b`, giving `a"b`.
        if (at + 1 < rawText.size() && rawText[at + 1] == '"') {
            text_.append(rawText.substr(from, at + 1 - from));
            from = at + 2;
        } else {
            text_.append(rawText.substr(from, at + 1 - from));
            from = at + 1;
        }
    }
    // Offsets stay valid when text_ grows and moves its buffer; pointers would not.
    cells_.push_back({start, text_.size() - start});
}

void CsvGrid::Finish() {
    assert(!finished_ && "CsvGrid: Finish twice");
    BeginLine(); // the extra row: it has no cells
    finished_ = true;
}

} // namespace atl::game
