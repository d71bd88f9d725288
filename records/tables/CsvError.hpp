#pragma once

#include <cstdint>
#include <string>

namespace atl::game {

/// The first cell of a CSV text that could not be read into its record.
/// `row` and `column` are grid indices (0-based: row 0 is the header line);
/// people see them 1-based, as line and column numbers.
struct CsvError {
    std::int32_t row = 0;
    std::int32_t column = 0;
    std::string reason;

    friend bool operator==(const CsvError&, const CsvError&) = default;
};

} // namespace atl::game
