#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace atl::server {

/// The "data" object of one call: text keys to text values, read strictly.
/// Numbers travel as decimal text; a value that is not one reads as none,
/// and the rules refuse the call.
class CallArgs {
public:
    /// Longest value accepted, in bytes. Longer values make the call a refusal.
    static constexpr std::size_t kMaxValueBytes = 256;

    enum class ParseStatus {
        Ok,
        /// Not a JSON object or null, a member that is not text, or a key
        /// given twice: the request is malformed.
        Malformed,
    };

    /// Reads `data` ("null" or an empty text: no members).
    [[nodiscard]] static ParseStatus Parse(std::string_view data, CallArgs& out, std::string* error);

    /// The text under `key`; none when absent.
    [[nodiscard]] std::optional<std::string_view> Text(std::string_view key) const;
    /// The 32-bit integer under `key`: an optional minus sign and decimal
    /// digits, no leading zeros, no sign on zero, within the 32-bit range.
    [[nodiscard]] std::optional<std::int32_t> Int(std::string_view key) const;
    /// The same for 64-bit numbers (message ids).
    [[nodiscard]] std::optional<std::int64_t> Int64(std::string_view key) const;
    /// True when some value is longer than kMaxValueBytes.
    [[nodiscard]] bool Oversized() const { return oversized_; }

    /// Strict decimal parsing shared with the operator's tools.
    [[nodiscard]] static std::optional<std::int64_t> ParseDecimal(std::string_view text, std::int64_t min,
                                                                  std::int64_t max);

private:
    std::map<std::string, std::string, std::less<>> values_;
    bool oversized_ = false;
};

} // namespace atl::server
