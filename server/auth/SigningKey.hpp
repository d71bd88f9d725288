#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace atl::server {

/// The secret that signs the server's tokens.
///
/// A configured key (the "signing_key" setting, at least 32 characters) is
/// used as it is. Otherwise the key is read from `dataDir/signing.key`, and on
/// the first start 32 random bytes are written there, readable by the owner
/// only (mode 0600). A key file that others can read is refused: tokens made
/// with a leaked key cannot be told from real ones.
class SigningKey {
public:
    /// The raw key bytes, or none with `error` set.
    [[nodiscard]] static std::optional<std::string> Load(const std::string& configured,
                                                         const std::filesystem::path& dataDir, std::string* error);

    static constexpr const char* FileName = "signing.key";
    static constexpr std::size_t MinimumConfiguredLength = 32;
};

} // namespace atl::server
