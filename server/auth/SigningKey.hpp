#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace atl::server {

/// The secret that signs the server's tokens.
///
/// It comes from one of three places, in this order: a key file the operator
/// names (`configuredFile`, its text without the trailing line end), a key
/// given as text (`configured`, at least 32 characters), else
/// `dataDir/signing.key`, where the first start writes 32 random bytes
/// readable by the owner only (mode 0600). Every key file is checked the
/// same way wherever it comes from: a file that group or others may read or
/// write is refused (tokens made with a leaked key cannot be told from real
/// ones), and so is anything that is not a regular file.
class SigningKey {
public:
    /// The raw key bytes, or none with `error` set.
    [[nodiscard]] static std::optional<std::string> Load(const std::string& configured,
                                                         const std::filesystem::path& configuredFile,
                                                         const std::filesystem::path& dataDir, std::string* error);

    /// The bytes of a key file after the checks above (`followLinks` false:
    /// a symbolic link is refused too); none with `error` set.
    [[nodiscard]] static std::optional<std::string> ReadFile(const std::filesystem::path& file, bool followLinks,
                                                             std::string* error);

    static constexpr const char* FileName = "signing.key";
    static constexpr std::size_t MinimumConfiguredLength = 32;
};

} // namespace atl::server
