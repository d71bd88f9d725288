#pragma once

#include <filesystem>
#include <string>

namespace atl::engine {

/// Where the game keeps what it writes. Defaults follow the XDG base
/// directories: settings in $XDG_CONFIG_HOME/atoll, data (saves, credentials,
/// the embedded server's database) in $XDG_DATA_HOME/atoll, the log in
/// $XDG_STATE_HOME/atoll. `--data-dir DIR` puts all three under DIR.
namespace Paths {
[[nodiscard]] std::filesystem::path ConfigDir();
[[nodiscard]] std::filesystem::path DataDir();
/// Where the log files go (default ~/.local/state/atoll).
[[nodiscard]] std::filesystem::path StateDir();
/// Overrides the three folders (tests, bots, `--data-dir`); an empty path restores the defaults.
void SetDataDirOverride(std::filesystem::path dir);
/// Creates `dir` and its parents with owner-only permissions when missing.
/// An existing `dir` is refused (false, `reason` says why) when it is not a
/// folder, another user owns it or others may write in it: anyone who can
/// replace files there could read or plant the player's credentials.
bool EnsureDir(const std::filesystem::path& dir, std::string* reason = nullptr);
/// The same check for an existing folder, without creating anything; true
/// also when `dir` does not exist yet.
bool IsPrivateDir(const std::filesystem::path& dir, std::string* reason = nullptr);
} // namespace Paths

} // namespace atl::engine
