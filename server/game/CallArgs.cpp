/*
 * Reads a call's data into a flat map of text values and turns them into numbers only when a
 * handler asks. Parse accepts an object whose members are all strings, or no data at all. Text
 * looks a value up, and Int and Int64 pass it on to ParseDecimal with their own ranges. A missing
 * value and an unreadable number both come back empty, so handlers refuse them alike.
 */
#include "server/game/CallArgs.hpp"

#include "engine/json/JsonDocument.hpp"
#include "engine/json/JsonReader.hpp"

#include <limits>

namespace atl::server {

CallArgs::ParseStatus CallArgs::Parse(std::string_view data, CallArgs& out, std::string* error) {
    out = CallArgs{};
    auto malformed = [&](const char* why) {
        if (error) *error = why;
        // Drops the members read so far, so a failed parse leaves no partial arguments.
        out = CallArgs{};
        return ParseStatus::Malformed;
    };
    if (data.empty() || data == "null") return ParseStatus::Ok;
    json::JsonDocument document(data);
    if (!document.Ok()) return malformed("data is not JSON");
    const json::JsonValue& root = document.Root();
    if (root.IsNull()) return ParseStatus::Ok;
    if (!root.IsObject()) return malformed("data is not an object");
    json::JsonValue::Members members(root);
    std::string_view key;
    json::JsonValue value;
    while (members.Next(key, value)) {
        std::string text;
        if (!json::ReadString(value, text)) return malformed("every data member must be text");
        // Does not stop the parse: the value is kept, the status can still be Ok, and the flag
        // alone records the size.
        if (text.size() > kMaxValueBytes) out.oversized_ = true;
        if (!out.values_.emplace(std::string(key), std::move(text)).second) {
            return malformed("a data key is given twice");
        }
    }
    return ParseStatus::Ok;
}

std::optional<std::string_view> CallArgs::Text(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    // The view points into the stored string, so it must not outlive these arguments.
    return std::string_view(it->second);
}

std::optional<std::int64_t> CallArgs::ParseDecimal(std::string_view text, std::int64_t min,
                                                   std::int64_t max) {
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    // The largest 64-bit value has 19 digits, so longer text cannot fit.
    if (text.empty() || text.size() > 19) return std::nullopt;
    // Each number has one spelling: "0" passes, while "007" and "-0" do not.
    if (text.front() == '0' && (text.size() > 1 || negative)) return std::nullopt;
    // Accumulated as a negative number so that the smallest value fits.
    std::int64_t value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return std::nullopt;
        const int digit = ch - '0';
        // Tests before multiplying, so the step cannot overflow: after 922337203685477580, a final
        // 8 still fits and a 9 is refused.
        if (value < (std::numeric_limits<std::int64_t>::min() + digit) / 10) return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // "9223372036854775808" without a minus sign lands here; its negation would not fit.
        if (value == std::numeric_limits<std::int64_t>::min()) return std::nullopt;
        value = -value;
    }
    if (value < min || value > max) return std::nullopt;
    return value;
}

std::optional<std::int32_t> CallArgs::Int(std::string_view key) const {
    auto text = Text(key);
    if (!text) return std::nullopt;
    auto value = ParseDecimal(*text, std::numeric_limits<std::int32_t>::min(),
                              std::numeric_limits<std::int32_t>::max());
    if (!value) return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

std::optional<std::int64_t> CallArgs::Int64(std::string_view key) const {
    auto text = Text(key);
    if (!text) return std::nullopt;
    return ParseDecimal(*text, std::numeric_limits<std::int64_t>::min(),
                        std::numeric_limits<std::int64_t>::max());
}

} // namespace atl::server
