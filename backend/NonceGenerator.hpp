#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace atl::backend {

/// Nonces for Sign in with Apple: a random text kept on the device (the raw
/// nonce) and its SHA-256 (sent to Apple). Raw nonces are secrets: never log one.
class NonceGenerator {
public:
    /// 64 characters, in this order (there is no capital W).
    static constexpr std::string_view CharacterSet =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._";
    /// The error text of a nonce of no characters.
    static constexpr std::string_view NonPositiveLengthError = "Expected nonce to have positive length";

    /// One random byte, or none when the source failed.
    using ByteSource = std::function<std::optional<std::uint8_t>()>;

    /// OpenSSL's cryptographic generator, one byte per draw.
    [[nodiscard]] static ByteSource CryptographicSource();

    /// `length` characters of the set: rounds of 16 bytes drawn one at a time;
    /// a byte below 64 picks that character, a byte of 64 or more is skipped
    /// (so every character is equally likely). Returns none, with `error` set,
    /// when `length` is not positive or the source fails.
    [[nodiscard]] static std::optional<std::string> GenerateRandomString(int length, const ByteSource& source,
                                                                         std::string* error = nullptr);

    /// SHA-256 of the UTF-8 bytes of `rawNonce`, 64 lower-case hexadecimal characters.
    [[nodiscard]] static std::string Sha256Hex(std::string_view rawNonce);
};

} // namespace atl::backend
