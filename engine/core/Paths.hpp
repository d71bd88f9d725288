#pragma once

#include <filesystem>

namespace atl::engine {

/// Where the game keeps what it writes. Defaults follow the XDG base
/// directories: settings in $XDG_CONFIG_HOME/atoll, data (saves, credentials,
/// the embedded server's database) in $XDG_DATA_HOME/atoll. `--data-dir DIR`
/// puts both under DIR.
namespace Paths {
[[nodiscard]] std::filesystem::path ConfigDir();
[[nodiscard]] std::filesystem::path DataDir();
/// Overrides both folders (tests, bots, `--data-dir`); an empty path restores the defaults.
void SetDataDirOverride(std::filesystem::path dir);
/// Creates `dir` and its parents with owner-only permissions when missing.
bool EnsureDir(const std::filesystem::path& dir);
} // namespace Paths

} // namespace atl::engine
