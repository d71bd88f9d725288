/*
 * Normalizes typed wallet addresses, checks their form and shortens them for output. FromTyped
 * only cleans the text up, so its result still has to pass IsValid before it counts as an address.
 * MaskAll searches longer text for addresses and hands each one to Masked. The functions share no
 * state.
 */
#include "records/gateway/WalletAddress.hpp"

#include <cstdint>

namespace atl::game::WalletAddress {
namespace {

constexpr std::size_t kLength = 42;  // "0x" and 40 digits

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

/// The code point at `i` and its length in bytes; 0 for a byte that starts none.
char32_t DecodeAt(std::string_view s, std::size_t i, std::size_t& length) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // A failed decode returns 0 and leaves the length at 1, so FromTyped copies that byte
    // unchanged and still moves on.
    length = 1;
    if (b0 < 0x80) return b0;
    std::size_t n = (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    char32_t cp = b0 & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: EF BC 90 gives 0xF, then 0x3FC, then 0xFF10, the
        // full-width zero.
        cp = (cp << 6) | (b & 0x3F);
    }
    length = n;
    return cp;
}

bool IsSpace(char32_t cp) { return cp == ' ' || cp == '\t' || cp == '\r' || cp == '\n' || cp == 0x3000; }

} // namespace

bool IsValid(std::string_view text) {
    // The length test comes first, so text[0] and text[1] are read only when they exist.
    if (text.size() != kLength || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return false;
    for (std::size_t i = 2; i < text.size(); ++i)
        if (!IsHex(text[i])) return false;
    return true;
}

std::string FromTyped(std::string_view typed) {
    std::string out;
    out.reserve(typed.size());
    for (std::size_t i = 0; i < typed.size();) {
        std::size_t length = 1;
        const char32_t cp = DecodeAt(typed, i, length);
        if (cp == 0x3000) {
            out += ' ';
        } else if (cp >= 0xFF01 && cp <= 0xFF5E) {
            // The full-width block mirrors printable ASCII one for one.
            out += static_cast<char>(cp - 0xFF01 + 0x21);
        } else {
            out.append(typed.substr(i, length));
        }
        i += length;
    }
    // Trimming follows the conversion, so an ideographic space at either end is a plain one by
    // now. Text of nothing but spaces ends up empty.
    std::size_t first = 0;
    while (first < out.size() && IsSpace(static_cast<unsigned char>(out[first]))) ++first;
    std::size_t last = out.size();
    while (last > first && IsSpace(static_cast<unsigned char>(out[last - 1]))) --last;
    return out.substr(first, last - first);
}

std::string Masked(std::string_view address) {
    if (address.size() < kLength) return "\xE2\x80\xA6";  // …
    return std::string(address.substr(0, 6)) + "\xE2\x80\xA6" + std::string(address.substr(address.size() - 4));
}

std::string MaskAll(std::string_view text) {
    std::string out;
    std::size_t copied = 0;
    // Stopping where a whole address no longer fits also keeps text[i + 1] in range.
    for (std::size_t i = 0; i + kLength <= text.size(); ++i) {
        if (text[i] != '0' || (text[i + 1] != 'x' && text[i + 1] != 'X')) continue;
        // A whole address, not part of a longer hexadecimal run (a
        // transaction id has 64 digits and is no address).
        if (i > 0 && IsHex(text[i - 1])) continue;
        std::size_t end = i + 2;
        while (end < text.size() && IsHex(text[end])) ++end;
        // "0x" with 64 digits is a run of 66, not 42, and is skipped whole; ++i then lands on end.
        if (end - i != kLength) {
            i = end - 1;
            continue;
        }
        out.append(text.substr(copied, i - copied));
        out += Masked(text.substr(i, kLength));
        copied = end;
        i = end - 1;
    }
    // Each masked address sets copied to at least 42, so 0 means that none was found.
    if (copied == 0) return std::string(text);
    out.append(text.substr(copied));
    return out;
}

} // namespace atl::game::WalletAddress
