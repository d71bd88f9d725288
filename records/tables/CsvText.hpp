#pragma once

#include "records/tables/CsvGrid.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace atl::game {

/// Cutting CSV text into cells. The rules are those of the line pattern
///   (((?<x>(?=[,\r\n]+))|"(?<x>([^"]|"")+)"|(?<x>[^,\r\n]+)),?)|((?<=[,])$)
/// matched repeatedly left to right with explicit capture, one cell per match
/// (after an empty match the search moves on by one character). The splitter
/// below is written by hand for speed and gives the same cells for every line;
/// the tests hold it against the pattern itself.
namespace csv {

/// Calls `emit(std::string_view)` for each cell of `line`, in order. The cells
/// are views into `line`, with doubled quotes not yet collapsed; an empty cell
/// points at the separator (or the end of the line) where it was found.
template <class Emit>
void ForEachCell(std::string_view line, Emit&& emit) {
    const std::size_t n = line.size();
    const char* s = line.data();
    std::size_t pos = 0;
    while (pos < n) {
        const char c = s[pos];
        if (c == ',' || c == '\r' || c == '\n') {
            // An empty field in front of a separator. It consumes a comma; a
            // lone carriage return or line feed gives an empty match, after
            // which the search moves past it.
            emit(std::string_view(s + pos, 0));
            ++pos;
            continue;
        }
        if (c == '"') {
            // A quoted field: units of one non-quote character or a doubled
            // quote, at least one, then a closing quote. The units are forced
            // (a quote can only start a doubled quote), so the longest run
            // stops at the first lone quote, which closes the field. A run that
            // reaches the end of the line backs off to its last doubled quote
            // that has a unit before it and closes on that pair's first quote.
            std::size_t i = pos + 1;
            std::size_t lastPair = 0;
            while (i < n) {
                if (s[i] != '"') {
                    ++i;
                } else if (i + 1 < n && s[i + 1] == '"') {
                    if (i > pos + 1) lastPair = i;
                    i += 2;
                } else {
                    break;
                }
            }
            std::size_t close = 0;
            if (i < n) {
                if (i > pos + 1) close = i;
            } else {
                close = lastPair;
            }
            if (close != 0) {
                emit(std::string_view(s + pos + 1, close - pos - 1));
                pos = close + 1;
                if (pos < n && s[pos] == ',') ++pos;
                continue;
            }
            // Not a quoted field after all: read as a plain one, quote included.
        }
        std::size_t end = pos + 1;
        while (end < n && s[end] != ',' && s[end] != '\r' && s[end] != '\n') ++end;
        emit(std::string_view(s + pos, end - pos));
        pos = end;
        if (pos < n && s[pos] == ',') ++pos;
    }
    // A comma at the very end leaves one last, empty field.
    if (n > 0 && s[n - 1] == ',') emit(std::string_view(s + n, 0));
}

/// Calls `line(std::string_view)` for each line of `text`. Only a carriage
/// return followed by a line feed ends a line; empty lines count, so a text
/// ending with "\r\n" has a last, empty line, and the empty text is one empty line.
template <class Line>
void ForEachLine(std::string_view text, Line&& line) {
    std::size_t from = 0;
    while (true) {
        std::size_t at = text.find("\r\n", from);
        if (at == std::string_view::npos) {
            line(text.substr(from));
            return;
        }
        line(text.substr(from, at - from));
        from = at + 2;
    }
}

} // namespace csv

/// The cells of one line, in order, with doubled quotes still doubled.
[[nodiscard]] std::vector<std::string> SplitCsvLine(std::string_view line);

/// The cell grid of a whole text; every cell has its doubled quotes collapsed.
[[nodiscard]] CsvGrid SplitCsvGrid(std::string_view csvText);

/// The grid as one text: rows 0 … L − 1, each cell of columns 0 … W − 1
/// followed by "|" (nothing for an absent cell), "\n" after each row.
[[nodiscard]] std::string FormatCsvGrid(const CsvGrid& grid);

/// Writes FormatCsvGrid(grid) as one debug log line.
void DebugOutputGrid(const CsvGrid& grid);

} // namespace atl::game
