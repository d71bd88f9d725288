/*
 * Builds and checks compact tokens of three base64url parts joined by dots: header, payload and
 * signature. Sign computes the HMAC over the first two parts and appends it. Verify first looks in
 * the calling thread's cache and runs the full Check only on a miss, then tests kind and expiry in
 * both cases. Check goes from the outside in: shape, header, signature, and only then the JSON.
 * The cache is per thread and so needs no lock.
 */
#include "server/auth/TokenSigner.hpp"

#include <nlohmann/json.hpp>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <atomic>
#include <functional>
#include <cassert>

namespace atl::server {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::string_view kIssuer = "atoll";

// The inverse of kAlphabet: the offsets 0, 26 and 52 follow its order, so the two must change
// together. Padding and white space give -1 as well.
int DecodeChar(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

// The header is fixed: anything else (another algorithm, "none") is refused
// by comparing the text itself, before any of it is interpreted.
const std::string& HeaderPart() {
    static const std::string header = TokenSigner::Base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})");
    return header;
}

} // namespace



std::string TokenSigner::Base64UrlEncode(std::string_view bytes) {
    std::string out;
    // The exact length without padding: 32 bytes give 130 / 3 = 43 characters, ten groups of four
    // and three for the last two bytes.
    out.reserve((bytes.size() * 4 + 2) / 3);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    // One byte left over needs two characters and two bytes need three; the unused low bits are
    // zero, which Base64UrlDecode insists on.
    if (rest == 1) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
    } else if (rest == 2) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
    }
    return out;
}

std::optional<std::string> TokenSigner::Base64UrlDecode(std::string_view text) {
    // A single character left over carries 6 bits, too few for a byte, so no encoder produces this
    // length.
    if (text.size() % 4 == 1) return std::nullopt;
    std::string out;
    out.reserve(text.size() * 3 / 4);
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        const int v = DecodeChar(c);
        if (v < 0) return std::nullopt;
        // Old bits shift out of the top of the unsigned value harmlessly, since only the lowest 12
        // at most are still needed. "QQ" gives 16 and 16, so 1040: the byte is 1040 >> 4 = 65,
        // "A", and the 4 bits left are zero. "QR" gives 1041, leaves a 1 and is refused.
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    // Leftover bits must be zero, so each token has exactly one spelling.
    if (bits > 0 && (buffer & ((1u << bits) - 1)) != 0) return std::nullopt;
    return out;
}

std::string TokenSigner::Mac(std::string_view signingInput) const {
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()),
         reinterpret_cast<const unsigned char*>(signingInput.data()), signingInput.size(), mac.data(), &length);
    return std::string(reinterpret_cast<const char*>(mac.data()), length);
}

std::string TokenSigner::Sign(const TokenClaims& claims) const {
    nlohmann::json payload = {{"iss", kIssuer},          {"sub", claims.subject}, {"provider", claims.provider},
                              {"kind", claims.kind},     {"iat", claims.issuedAt}, {"exp", claims.expiresAt}};
    // With the replace handler, a claim that is not valid UTF-8 gets replacement characters; the
    // default handler would throw from dump.
    std::string input = HeaderPart() + "." +
                        Base64UrlEncode(payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    const std::string signature = Base64UrlEncode(Mac(input));
    input += '.';
    input += signature;
    return input;
}

namespace {

/// A token a thread verified, and what it says.
struct VerifiedToken {
    // Signer ids start at 1, so 0 marks a slot that matches no signer.
    std::uint64_t signer = 0;
    std::string token;
    TokenClaims claims;
};
constexpr std::size_t kVerifiedSlots = 256;
/// Direct-mapped by the token's hash: a token that another one displaced
/// is only checked again.
thread_local std::array<VerifiedToken, kVerifiedSlots> tVerified;
std::atomic<std::uint64_t> gNextSigner{1};

} // namespace

TokenSigner::TokenSigner(std::string key) : key_(std::move(key)), id_(gNextSigner.fetch_add(1)) {
    assert(!key_.empty() && "empty signing key");
}

std::optional<TokenClaims> TokenSigner::Verify(std::string_view token, std::string_view kind, std::int64_t now) const {
    // Tested before the hash, which bounds the work per call and the size of a token kept in a
    // slot.
    if (token.size() > 4096) return std::nullopt;
    VerifiedToken& seen = tVerified[std::hash<std::string_view>{}(token) % kVerifiedSlots];
    std::optional<TokenClaims> claims;
    if (seen.signer == id_ && seen.token == token) {
        claims = seen.claims;
    } else {
        claims = Check(token);
        // Returning here leaves the slot alone, so a token that fails does not push out a verified
        // one.
        if (!claims) return std::nullopt;
        seen.signer = id_;
        seen.token.assign(token);
        seen.claims = *claims;
    }
    // Tested outside the cache because both depend on the call, not on the token alone. The expiry
    // second itself is too late: a token with exp 1000 passes at 999 and fails at 1000.
    if (claims->kind != kind || now >= claims->expiresAt) return std::nullopt;
    return claims;
}

std::optional<TokenClaims> TokenSigner::Check(std::string_view token) const {
    const std::size_t firstDot = token.find('.');
    if (firstDot == std::string_view::npos) return std::nullopt;
    const std::size_t secondDot = token.find('.', firstDot + 1);
    // Exactly two dots are allowed; a third would otherwise end up in the signature part.
    if (secondDot == std::string_view::npos || token.find('.', secondDot + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    if (token.substr(0, firstDot) != HeaderPart()) return std::nullopt;
    const auto signature = Base64UrlDecode(token.substr(secondDot + 1));
    // An HMAC-SHA256 is 32 bytes, and the comparison below reads that many from both sides, so a
    // shorter signature must not reach it.
    if (!signature || signature->size() != 32) return std::nullopt;
    // Computed over the text as received, not over a payload written out again, so spacing and key
    // order in the JSON do not matter.
    const std::string expected = Mac(token.substr(0, secondDot));
    if (CRYPTO_memcmp(expected.data(), signature->data(), expected.size()) != 0) return std::nullopt;

    // Only a payload this server signed gets here.
    const auto payloadText = Base64UrlDecode(token.substr(firstDot + 1, secondDot - firstDot - 1));
    if (!payloadText) return std::nullopt;
    // With exceptions off, bad JSON yields a discarded value, which is_object then refuses.
    const auto payload = nlohmann::json::parse(*payloadText, nullptr, false);
    if (!payload.is_object()) return std::nullopt;
    // A missing claim and one of the wrong type both become empty, so one test below covers both.
    // An empty provider is let through.
    auto text = [&](const char* key) -> std::string {
        auto it = payload.find(key);
        return it != payload.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    auto number = [&](const char* key) -> std::optional<std::int64_t> {
        auto it = payload.find(key);
        if (it == payload.end() || !it->is_number_integer()) return std::nullopt;
        return it->get<std::int64_t>();
    };
    TokenClaims claims;
    claims.subject = text("sub");
    claims.provider = text("provider");
    claims.kind = text("kind");
    const auto issued = number("iat");
    const auto expires = number("exp");
    if (text("iss") != kIssuer || claims.subject.empty() || claims.kind.empty() || !issued || !expires) {
        return std::nullopt;
    }
    claims.issuedAt = *issued;
    claims.expiresAt = *expires;
    return claims;
}

} // namespace atl::server
