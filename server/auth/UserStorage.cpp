#include "server/auth/UserStorage.hpp"

#include <openssl/rand.h>

#include <array>

namespace atl::server {

std::string NewUserId() {
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string id;
    while (id.size() < 28) {
        std::array<unsigned char, 32> bytes{};
        if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) return {};
        // 248 is the largest multiple of 62 below 256: no character is
        // drawn more often than another.
        for (unsigned char b : bytes) {
            if (b < 248 && id.size() < 28) id += kChars[b % 62];
        }
    }
    return id;
}

} // namespace atl::server
