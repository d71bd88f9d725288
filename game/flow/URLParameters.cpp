/*
 * Joins the parts of a page address back into text, splits a query or fragment into a map, and
 * reads numbers out of such a map. The readers take a value only when the whole trimmed text is a
 * number; otherwise the caller's default comes back.
 */
#include "game/flow/URLParameters.hpp"

#include <charconv>
#include <cmath>
#include <limits>

namespace atl::game {
namespace {

std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

/// from_chars takes no leading "+": it is dropped here, once.
std::string_view DropPlus(std::string_view s) {
    // A plus before a minus stays, so "+-5" fails to parse instead of reading as -5.
    if (!s.empty() && s.front() == '+' && (s.size() == 1 || s[1] != '-')) s.remove_prefix(1);
    return s;
}

} // namespace

std::string URLParameters::Host() { return Port().empty() ? Hostname() : Hostname() + ":" + Port(); }
// Adds only the slashes, so the protocol must bring its own colon, as in "https:".
std::string URLParameters::Origin() { return Protocol() + "//" + Host(); }
std::string URLParameters::Href() { return Origin() + Pathname() + Search() + Hash(); }

std::map<std::string, std::string> URLParameters::ParseURLParams(std::optional<std::string_view> aText) {
    std::map<std::string, std::string> result;
    // Without this return, a lone "?" would yield one entry with an empty key.
    if (!aText || aText->size() <= 1) return result;
    std::string_view rest = aText->substr(1);
    for (;;) {
        const auto cut = rest.find('&');
        const std::string_view piece = rest.substr(0, cut);
        const auto equals = piece.find('=');
        // Only the first "=" splits: "a=b=c" gives a the value "b=c", while "=x" becomes a key as
        // a whole.
        if (equals == std::string_view::npos || equals == 0)
            result[std::string(piece)] = std::string();
        else
            result[std::string(piece.substr(0, equals))] = std::string(piece.substr(equals + 1));
        // Tested after storing, so the last piece counts too; a trailing "&" leaves an empty
        // piece, stored under the empty key.
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    return result;
}

double DictionaryStringStringExt::GetDouble(const std::map<std::string, std::string>& aDict, const std::string& aKey,
                                            double aDefault) {
    const auto it = aDict.find(aKey);
    if (it == aDict.end()) return aDefault;
    const std::string_view text = DropPlus(Trim(it->second));
    if (text.empty()) return aDefault;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value,
                                              std::chars_format::general);
    // Parsing stops at the first unusable character, so "12px" ends early and gives the default.
    // "inf" and "nan" do parse, hence the finite check.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return aDefault;
    return value;
}

std::int32_t DictionaryStringStringExt::GetInt(const std::map<std::string, std::string>& aDict,
                                               const std::string& aKey, std::int32_t aDefault) {
    const auto it = aDict.find(aKey);
    if (it == aDict.end()) return aDefault;
    const std::string_view text = DropPlus(Trim(it->second));
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "1.5" stops at the point and "3000000000" is out of range, so both give the default.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return aDefault;
    return value;
}

} // namespace atl::game
