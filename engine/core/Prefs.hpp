#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace atl::engine {

/// Stored key/value preferences (integers and texts), kept in
/// Paths::ConfigDir()/prefs.json. Changes are in memory until `Save`, which
/// writes the whole file atomically (temporary file, then rename). A corrupt
/// file (not JSON, not an object, or nested deeper than kMaxJsonDepth) is
/// reported, set aside as prefs.json.corrupt (.corrupt.1 … when earlier
/// copies are there) and treated as empty; only a regular file is read.
/// Thread-safe.
class Prefs {
public:
    [[nodiscard]] static bool HasKey(std::string_view key);
    [[nodiscard]] static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    [[nodiscard]] static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    /// Writes the file if anything changed; false (and an error line) when it could not.
    static bool Save();
    /// Forgets what is in memory; the next access reads the file again
    /// (after a change of Paths, and in tests to simulate a restart).
    static void Reload();
    [[nodiscard]] static std::filesystem::path FilePath();
};

} // namespace atl::engine
