/*
 * Converts the cells of one grid row into typed fields and keeps the first failure. The Read
 * overloads fetch their cell through Take, which yields nothing once an error is stored, so later
 * fields keep their values. The parsers are static and only return false; Read turns that into an
 * error with the quoted cell and its column.
 */
#include "records/tables/CsvRowReader.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

namespace atl::game {

namespace {

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

std::string_view CsvRowReader::Trim(std::string_view text) {
    while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
    return text;
}

// Builds the quoted cell text for error messages, cut after 40 bytes and then marked with "...".
std::string CsvRowReader::Quote(std::string_view text) {
    constexpr std::size_t kShown = 40;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    // Control bytes are shown, not sent: a cell's escape sequence must not
    // reach the terminal that prints the message.
    for (char c : text.substr(0, kShown)) {
        const auto byte = static_cast<unsigned char>(c);
        // The escape byte 0x1b, for example, comes out as the four characters `\x1b`.
        if (byte < 0x20 || byte == 0x7f) {
            out.append("\\x");
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0xf]);
        } else {
            out.push_back(c);
        }
    }
    if (text.size() > kShown) out.append("...");
    out.push_back('"');
    return out;
}

void CsvRowReader::Fail(std::int32_t column, std::string reason) {
    // Later failures are dropped, so the reported cell is the first one that failed in reading
    // order.
    if (error_) return;
    error_ = CsvError{row_, column, std::move(reason)};
}

std::optional<std::string_view> CsvRowReader::Take(std::int32_t column) {
    if (error_) return std::nullopt;
    auto cell = grid_.Cell(column, row_);
    if (!cell) Fail(column, "missing cell");
    return cell;
}

// Writes `out` only on success, so a rejected cell leaves the field as it was.
bool CsvRowReader::ParseInt(std::string_view text, std::int32_t& out) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    // Digits only: from_chars alone would also take a second sign.
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    std::int64_t magnitude = 0;
    for (char c : text) {
        magnitude = magnitude * 10 + (c - '0');
        // Checking after each digit keeps the 64-bit value from overflowing on long input.
        // 2147483648 must still pass here, because with a minus sign it is the smallest 32-bit
        // integer.
        if (magnitude > 2147483648LL) return false;
    }
    std::int64_t value = negative ? -magnitude : magnitude;
    // Rejects 2147483648 without a minus sign, which the check in the loop let through.
    if (value > 2147483647LL) return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

bool CsvRowReader::ParseFloat(std::string_view text, float& out) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Plain numbers only: no second sign, no "inf" or "nan", no hexadecimal.
    if (text.empty() || !((text[0] >= '0' && text[0] <= '9') || text[0] == '.')) return false;
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // from_chars stops at the first character it cannot use, so "1.5x" parses as 1.5; comparing
    // `end` with the end of the text rejects it.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return false;
    out = negative ? -value : value;
    return true;
}

void CsvRowReader::Read(std::int32_t column, std::int32_t& out) {
    auto cell = Take(column);
    if (!cell) return;
    if (!ParseInt(*cell, out)) {
        std::string_view digits = Trim(*cell);
        bool looksNumeric = !digits.empty();
        for (std::size_t i = 0; i < digits.size(); ++i) {
            char c = digits[i];
            if (!((c >= '0' && c <= '9') || (i == 0 && (c == '+' || c == '-')))) looksNumeric = false;
        }
        // "2147483648" is reported as out of range and "12a" as not an integer. The size test puts
        // a lone "+" in the second group.
        Fail(column, Quote(*cell) + (looksNumeric && digits.size() > 1 ? " is out of range for an integer"
                                                                        : " is not an integer"));
    }
}

void CsvRowReader::Read(std::int32_t column, float& out) {
    auto cell = Take(column);
    if (!cell) return;
    if (!ParseFloat(*cell, out)) Fail(column, Quote(*cell) + " is not a decimal number");
}

void CsvRowReader::Read(std::int32_t column, std::string& out) {
    auto cell = Take(column);
    if (!cell) return;
    out.assign(cell->data(), cell->size());
}

} // namespace atl::game
