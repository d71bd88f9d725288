// The CSV splitter and grid on any text: every line must give the cells of the
// line pattern (run by PCRE2), with doubled quotes collapsed, and the readers
// built on the grid must come back with a table or an error, never crash.

#include "records/tables/CSVReader.hpp"
#include "records/tables/ContentData.hpp"
#include "records/tables/CsvText.hpp"
#include "records/tables/DailyBonusTableData.hpp"
#include "records/tables/EggTableData.hpp"
#include "records/tables/TrashTableData.hpp"

#include "tests/game/tables/CsvLinePattern.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace atl::game;

std::string Collapse(std::string_view cell) {
    std::string out;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        out.push_back(cell[i]);
        if (cell[i] == '"' && i + 1 < cell.size() && cell[i + 1] == '"') ++i;
    }
    return out;
}

[[noreturn]] void Fail(const char* what, std::int32_t row, std::int32_t column) {
    std::fprintf(stderr, "%s at row %d, column %d\n", what, row, column);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static csvtest::CsvLinePattern pattern;
    if (!pattern.Ready()) Fail("the line pattern did not compile", 0, 0);
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const CsvGrid grid = SplitCsvGrid(text);
    std::int32_t row = 0;
    std::int32_t widest = 0;
    csv::ForEachLine(text, [&](std::string_view line) {
        // Counted before any verdict, so that a line without one still keeps
        // the later lines on their own rows.
        const std::int32_t at = row++;
        widest = std::max(widest, grid.CellCount(at));
        auto cells = pattern.Split(line);
        if (!cells) return; // PCRE2 hit a resource limit: no verdict for this line
        if (static_cast<std::int32_t>(cells->size()) != grid.CellCount(at)) Fail("cell count differs", at, 0);
        for (std::int32_t column = 0; column < grid.CellCount(at); ++column) {
            if (grid.Cell(column, at) != Collapse((*cells)[static_cast<std::size_t>(column)])) {
                Fail("cell differs", at, column);
            }
        }
    });
    if (grid.LineCount() != row || grid.RowCount() != row + 1) Fail("line count differs", row, 0);
    if (grid.ColumnCount() != widest + 1) Fail("column count differs", row, widest);
    if (!grid.IsAbsent(0, row) || !grid.IsAbsent(widest, 0)) Fail("the extra row or column is not absent", row, widest);

    (void)FormatCsvGrid(grid);
    auto check = [](const auto& result) {
        if (!result.ok() && !result.table.empty()) Fail("a failed read kept records", result.error->row, result.error->column);
    };
    check(CSVReader<ContentData>::CreateTable(text));
    check(CSVReader<DailyBonusTableData>::CreateTable(text));
    check(CSVReader<EggTableData>::CreateTable(text));
    check(CSVReader<TrashTableData>::CreateTable(text));
    return 0;
}
