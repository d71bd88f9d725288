/*
 * Adds the version flag and the log level option to a program's parser. The level is set by a
 * callback during the parse, so lines logged earlier still follow the level in force before it.
 */
#include "app/ProgramOptions.hpp"

#include "app/BuildVersion.hpp"
#include "engine/core/Log.hpp"

#include <CLI/CLI.hpp>

namespace atl::app {

std::string VersionText(std::string_view program) {
    std::string text(program);
    text.append(" ").append(build::kVersion);
    // An empty description ends at its first character, and the parentheses are then left out.
    if (build::kGitDescription[0] != '\0') text.append(" (git ").append(build::kGitDescription).append(")");
    return text;
}

void AddProgramOptions(CLI::App& cli, std::string_view program) {
    cli.set_version_flag("--version", VersionText(program), "Print the version and exit");
    cli.add_option_function<std::string>(
           "--log-level",
           [](const std::string& name) {
               // IsMember has already refused other names by the time this runs; a name ParseLevel
               // does not know would leave the level as it is.
               if (auto level = engine::Log::ParseLevel(name)) engine::Log::SetMinimumLevel(*level);
           },
           "The lowest level of the log lines written: debug (all), warning or error")
        ->check(CLI::IsMember({"debug", "warning", "error"}))
        ->option_text("LEVEL");
}

} // namespace atl::app
