#pragma once

#include "records/tables/CsvError.hpp"
#include "records/tables/CsvGrid.hpp"
#include "records/tables/EnumMember.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace atl::game {

/// Reads the cells of one grid row into a record's fields, strictly by column.
/// The first cell that is absent or cannot be converted is remembered and
/// every later read is skipped, so a record's reader can list its fields
/// plainly and hand back Error() at the end.
///
/// Conversions: integers are 32-bit with an optional sign and surrounding
/// white space; decimals are single precision with a point as the decimal
/// separator, whatever the machine's locale; enumerations take the member's
/// exact name or its decimal value; texts are taken unchanged.
class CsvRowReader {
public:
    CsvRowReader(const CsvGrid& grid, std::int32_t row) : grid_(grid), row_(row) {}

    [[nodiscard]] bool IsAbsent(std::int32_t column) const { return grid_.IsAbsent(column, row_); }

    void Read(std::int32_t column, std::int32_t& out);
    void Read(std::int32_t column, float& out);
    void Read(std::int32_t column, std::string& out);

    template <NamedEnum E>
    void Read(std::int32_t column, E& out) {
        auto cell = Take(column);
        if (!cell) return;
        std::string_view text = Trim(*cell);
        if (auto member = EnumFromName<E>(text)) {
            out = *member;
            return;
        }
        std::int32_t value = 0;
        if (!text.empty() && (text[0] == '-' || text[0] == '+' || (text[0] >= '0' && text[0] <= '9')) &&
            ParseInt(text, value)) {
            // Only a number that names a member: any other would pass on a
            // value no code of the game knows how to handle.
            for (const auto& member : EnumMembers(E{})) {
                if (static_cast<std::int64_t>(member.value) == value) {
                    out = member.value;
                    return;
                }
            }
            Fail(column, Quote(*cell) + " is no " + std::string(EnumTypeName(E{})) + " member's number");
            return;
        }
        Fail(column, Quote(*cell) + " is not a " + std::string(EnumTypeName(E{})) + " name or number");
    }

    /// The first failure of this row, if any.
    [[nodiscard]] const std::optional<CsvError>& Error() const { return error_; }
    [[nodiscard]] bool Failed() const { return error_.has_value(); }
    /// Records a failure of the caller's own (for example a list too long).
    void Fail(std::int32_t column, std::string reason);

    /// Standard integer parse: surrounding white space, optional sign, digits.
    [[nodiscard]] static bool ParseInt(std::string_view text, std::int32_t& out);
    /// Decimal parse: surrounding white space, optional sign, digits with an
    /// optional point and exponent. False for anything else or out of range.
    [[nodiscard]] static bool ParseFloat(std::string_view text, float& out);

private:
    /// The cell, or none (after recording the failure) when it is absent or an
    /// earlier cell already failed.
    std::optional<std::string_view> Take(std::int32_t column);
    static std::string_view Trim(std::string_view text);
    static std::string Quote(std::string_view text);

    const CsvGrid& grid_;
    std::int32_t row_;
    std::optional<CsvError> error_;
};

} // namespace atl::game
