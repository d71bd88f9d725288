#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The compiler's side of the layers. A unit planted in the place of a file of
// a library (tests/layers/planted) is compiled with the command the build
// gives it, taken from compile_commands.json, with one include added: what
// the library does not link must not be found, what it links must be.

namespace atl::test {
namespace {

struct Compiled {
    int status = -1;
    std::string output;
};

nlohmann::json CompileCommands() {
    const std::filesystem::path file = std::filesystem::path(ATOLL_BINARY_DIR) / "compile_commands.json";
    std::ifstream in(file);
    if (!in) return nlohmann::json::array();
    return nlohmann::json::parse(in, nullptr, false);
}

// The build's command for the planted unit that links only `library`, or
// null when the build has none.
const nlohmann::json* PlantedEntry(const nlohmann::json& commands, const std::string& library) {
    const std::string marker = "/atoll_planted_on_" + library + ".dir/";
    for (const auto& entry : commands) {
        if (entry.value("command", std::string()).find(marker) != std::string::npos) return &entry;
    }
    return nullptr;
}

Compiled Run(const std::string& command) {
    Compiled result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    result.status = pclose(pipe);
    return result;
}

// Compiles the unit planted on `library` with `#include "header"`, checking
// syntax only (the unit is never linked), plus any `extra` arguments.
Compiled CompilePlanted(const std::string& library, const std::string& header, const std::string& extra = "") {
    const nlohmann::json commands = CompileCommands();
    const nlohmann::json* entry = PlantedEntry(commands, library);
    if (!entry) return {-1, "no compile command for the unit planted on " + library + " in compile_commands.json"};
    const std::string command = "cd '" + entry->at("directory").get<std::string>() + "' && " +
                                entry->at("command").get<std::string>() + " -fsyntax-only '-DATOLL_PLANTED_INCLUDE=\"" +
                                header + "\"' " + extra;
    return Run(command);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The compiler's own word that `header` was not found: the unit failed for
// what it cannot see, not for some other error.
bool SaysMissing(const std::string& output, const std::string& header) {
    for (const std::string& line : Lines(output)) {
        const bool names = line.find(header) != std::string::npos;
        const bool missing = line.find("No such file") != std::string::npos ||  // GCC
                             line.find("file not found") != std::string::npos;  // clang
        if (names && missing) return true;
    }
    return false;
}

enum class Seen { Found, Missing };

struct Case {
    const char* name;
    const char* library;
    const char* header;
    Seen seen;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CompiledIncludes : public ::testing::TestWithParam<Case> {};

TEST_P(CompiledIncludes, SeeOnlyWhatTheirLibraryLinks) {
    const Case& c = GetParam();
    const Compiled compiled = CompilePlanted(c.library, c.header);
    if (c.seen == Seen::Found) {
        EXPECT_EQ(compiled.status, 0) << c.library << " should see " << c.header << ":\n" << compiled.output;
    } else {
        EXPECT_NE(compiled.status, 0) << c.library << " sees " << c.header << " it does not link";
        EXPECT_TRUE(SaysMissing(compiled.output, c.header))
            << "expected the compiler to miss " << c.header << " itself:\n"
            << compiled.output;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompiledIncludes,
    ::testing::Values(
        Case{"EngineCoreSeesItself", "atoll_engine_core", "engine/core/Log.hpp", Seen::Found},
        Case{"EngineCoreSeesNoGame", "atoll_engine_core", "game/flow/GameController.hpp", Seen::Missing},
        Case{"EngineCoreSeesNoPartAboveIt", "atoll_engine_core", "engine/ui/Text.hpp", Seen::Missing},
        Case{"EngineUiSeesThePartsItLinks", "atoll_engine_ui", "engine/render/Renderer.hpp", Seen::Found},
        Case{"EngineUiSeesNoPartItDoesNotLink", "atoll_engine_ui", "engine/nav/NavMesh.hpp", Seen::Missing},
        Case{"RecordsSeeNoController", "atoll_game_player_records", "game/player/PlayerController.hpp",
             Seen::Missing},
        Case{"ServerRulesSeeTheRecords", "atoll_server_game", "records/player/PlayerData.hpp", Seen::Found},
        Case{"ServerRulesSeeNoGateway", "atoll_server_game", "game/gateway/RTDBConnection.hpp", Seen::Missing},
        Case{"ServerRulesSeeNoBackend", "atoll_server_game", "backend/HttpClient.hpp", Seen::Missing},
        Case{"TheRouterSeesTheServiceInterface", "atoll_server_core", "server/service/GameService.hpp",
             Seen::Found},
        Case{"TheRouterSeesNoRules", "atoll_server_core", "server/game/GameRules.hpp", Seen::Missing},
        Case{"GameSeesTheEngineThroughWhatItLinks", "atoll_game_player", "engine/core/Log.hpp", Seen::Found},
        Case{"GameSeesNoServer", "atoll_game_player", "server/store/Store.hpp", Seen::Missing},
        Case{"TheCompositionRootSeesNoProgram", "atoll_game_wiring", "app/GameSettings.hpp", Seen::Missing},
        Case{"APrivateLinkStaysPrivate", "atoll_app_scripting", "server/game/GameService.hpp", Seen::Missing},
        Case{"TargetsSharingAFolderShareNoHeaders", "atoll_app_scripting", "app/GameSettings.hpp", Seen::Missing},
        Case{"TargetsSharingAFolderSeeTheirOwn", "atoll_app_scripting", "app/ServerDump.hpp", Seen::Found}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// An engineer reads the error at the header's own path in the source tree,
// not at the build tree's include folder the header was found through.
TEST(CompiledIncludes, ErrorsInAHeaderNameItsSourcePath) {
    const Compiled compiled =
        CompilePlanted("atoll_test_headers", "tests/layers/planted/Broken.hpp", "-DATOLL_PLANTED_BREAK=1");
    ASSERT_NE(compiled.status, 0) << compiled.output;
    const std::string source = std::string(ATOLL_SOURCE_DIR) + "/tests/layers/planted/Broken.hpp:6:";
    bool atSource = false;
    for (const std::string& line : Lines(compiled.output)) {
        if (line.rfind(source, 0) == 0 && line.find("error") != std::string::npos) atSource = true;
        if (line.find("error") != std::string::npos) {
            EXPECT_EQ(line.find(std::string(ATOLL_BINARY_DIR) + "/include/"), std::string::npos)
                << "an error names the build tree: " << line;
        }
    }
    EXPECT_TRUE(atSource) << "no error at " << source << ":\n" << compiled.output;
}

// No file of the tree is compiled with the whole tree on its include path: a
// target that had it would see every header, linked or not.
TEST(CompiledIncludes, NoUnitHasTheTreeOnItsIncludePath) {
    const nlohmann::json commands = CompileCommands();
    ASSERT_TRUE(commands.is_array() && commands.size() > 100)
        << "compile_commands.json missing or short in " << ATOLL_BINARY_DIR;
    const std::string root = ATOLL_SOURCE_DIR;
    std::vector<std::string> wide;
    for (const auto& entry : commands) {
        std::istringstream words(entry.value("command", std::string()));
        std::string previous;
        for (std::string word; words >> word; previous = word) {
            const bool joined = word == "-I" + root || word == "-I" + root + "/" || word == "-iquote" + root ||
                                word == "-isystem" + root;
            const bool apart = (previous == "-I" || previous == "-iquote" || previous == "-isystem") &&
                               (word == root || word == root + "/");
            if (joined || apart) {
                wide.push_back(entry.value("file", std::string()));
                break;
            }
        }
    }
    std::string all;
    for (const auto& file : wide) all += file + "\n";
    EXPECT_TRUE(wide.empty()) << wide.size() << " units see the whole tree:\n" << all;
}

} // namespace
} // namespace atl::test
