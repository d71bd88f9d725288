#pragma once

#include <string>
#include <string_view>

namespace CLI {
class App;
}

namespace atl::app {

/// "<program> <version>" with " (git <description>)" when built from a
/// checkout: what `--version` prints.
[[nodiscard]] std::string VersionText(std::string_view program);

/// The options every program has: `--version` (prints `VersionText` and
/// exits) and `--log-level debug|warning|error` (the lowest level of the
/// lines written, on stderr and in the log file; default debug).
void AddProgramOptions(CLI::App& cli, std::string_view program);

} // namespace atl::app
