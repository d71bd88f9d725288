/*
 * Turns random bytes into nonce text by rejection, and hashes such text to hex. The byte source is
 * passed in, so the same draws give the same nonce. A source failure discards the characters
 * gathered so far, so no shortened nonce gets out.
 */
#include "backend/NonceGenerator.hpp"

#include <openssl/rand.h>
#include <openssl/sha.h>

namespace atl::backend {

NonceGenerator::ByteSource NonceGenerator::CryptographicSource() {
    return []() -> std::optional<std::uint8_t> {
        unsigned char byte = 0;
        // Any result but 1 means the byte was not filled with usable randomness.
        if (RAND_bytes(&byte, 1) != 1) return std::nullopt;
        return byte;
    };
}

std::optional<std::string> NonceGenerator::GenerateRandomString(int length, const ByteSource& source,
                                                               std::string* error) {
    if (length <= 0) {
        if (error) *error = NonPositiveLengthError;
        return std::nullopt;
    }
    if (!source) {
        if (error) *error = "no random source";
        return std::nullopt;
    }
    std::string result;
    result.reserve(static_cast<std::size_t>(length));
    int remaining = length;
    while (remaining > 0) {
        std::uint8_t round[16];
        // The full round is drawn before any byte is used, so even length 1 costs 16 draws.
        for (auto& byte : round) {
            auto drawn = source();
            if (!drawn) {
                if (error) *error = "the random source failed";
                return std::nullopt;
            }
            byte = *drawn;
        }
        for (std::uint8_t value : round) {
            if (remaining == 0) break;
            // 63 picks '_', 64 is skipped. About one byte in four passes, so a round yields some
            // four characters.
            if (value < CharacterSet.size()) {
                result.push_back(CharacterSet[value]);
                --remaining;
            }
        }
    }
    return result;
}

std::string NonceGenerator::Sha256Hex(std::string_view rawNonce) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(rawNonce.data()), rawNonce.size(), digest);
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * SHA256_DIGEST_LENGTH);
    for (unsigned char byte : digest) {
        // High half first: 0xAF becomes "af".
        text.push_back(hex[byte >> 4]);
        text.push_back(hex[byte & 0xF]);
    }
    return text;
}

} // namespace atl::backend
