/*
 * Tests UpwardIncludes twice: on planted texts whose verdict is known, then on the real sources
 * below ATOLL_SOURCE_DIR. The function is handed a path and a text, so a planted path needs no
 * file behind it. The planted half gives the other its meaning: a checker that found nothing would
 * pass the tree, but fails the cases that expect a report. The tree walk gathers every report
 * before it judges, so one run names all offending lines.
 */
#include "IncludeRules.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace atl::test {
namespace {

// One planted source. `path` picks the rule, `text` is scanned, and `expected` holds the full
// reports in line order; an empty list means that each include in the text is allowed.
struct Case {
    const char* name;
    const char* path;
    const char* text;
    std::vector<std::string> expected;
};

class PlantedIncludes : public ::testing::TestWithParam<Case> {};

TEST_P(PlantedIncludes, AreJudgedByTheLayerOfTheirFolder) {
    const Case& c = GetParam();
    EXPECT_EQ(UpwardIncludes(c.path, c.text), c.expected);
}

// The lambda makes `name` part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlantedIncludes,
    ::testing::Values(
        Case{"EngineIncludesTheGame", "engine/core/Planted.cpp",
             "#include \"engine/core/Log.hpp\"\n#include \"game/flow/GameController.hpp\"\n",
             {"engine/core/Planted.cpp:2: includes game/flow/GameController.hpp"}},
        Case{"EngineCoreIncludesTheInterface", "engine/core/Planted.hpp", "#  include \"engine/ui/Text.hpp\"\n",
             {"engine/core/Planted.hpp:1: includes engine/ui/Text.hpp"}},
        Case{"GameIncludesAProgram", "game/ui/Planted.cpp", "#include \"app/GameSettings.hpp\"\n",
             {"game/ui/Planted.cpp:1: includes app/GameSettings.hpp"}},
        Case{"GameIncludesTheServer", "game/player/Planted.cpp", "#include \"server/store/Store.hpp\"\n",
             {"game/player/Planted.cpp:1: includes server/store/Store.hpp"}},
        Case{"RecordsIncludeAController", "records/player/Planted.hpp",
             "#include \"game/player/PlayerController.hpp\"\n",
             {"records/player/Planted.hpp:1: includes game/player/PlayerController.hpp"}},
        Case{"ServerIncludesTheClient", "server/game/Planted.cpp",
             "#include \"records/player/PlayerData.hpp\"\n#include \"game/gateway/RTDBConnection.hpp\"\n",
             {"server/game/Planted.cpp:2: includes game/gateway/RTDBConnection.hpp"}},
        Case{"ServerIncludesTheBackend", "server/core/Planted.cpp", "#include \"backend/HttpClient.hpp\"\n",
             {"server/core/Planted.cpp:1: includes backend/HttpClient.hpp"}},
        Case{"TheRouterReachesTheRulesOnlyThroughTheServiceInterface", "server/core/Planted.cpp",
             "#include \"server/service/GameService.hpp\"\n#include \"server/game/GameRules.hpp\"\n",
             {"server/core/Planted.cpp:2: includes server/game/GameRules.hpp"}},
        Case{"TheInProcessSenderMayImplementTheBackendsSender", "server/embedded/Planted.cpp",
             "#include \"backend/HttpSender.hpp\"\n", {}},
        Case{"DownwardAndLibraryIncludesPass", "game/world/Planted.cpp",
             "#include \"engine/nav/NavMesh.hpp\"\n#include \"records/tables/GlobalDefine.hpp\"\n"
             "#include <SDL.h>\n#include \"nlohmann/json.hpp\"\n// #include \"app/GameSettings.hpp\"\n",
             {}},
        Case{"AClimbingPathIsNeverAllowed", "app/Planted.cpp",
             "#include \"../game/flow/GameController.hpp\"\n#include \"app/../engine/core/Log.hpp\"\n",
             {"app/Planted.cpp:1: includes ../game/flow/GameController.hpp",
              "app/Planted.cpp:2: includes app/../engine/core/Log.hpp"}},
        Case{"ProgramsMayIncludeEverything", "app/Planted.cpp",
             "#include \"server/game/OpenGameService.hpp\"\n#include \"game/flow/GameController.hpp\"\n", {}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(IncludeLayers, NoSourceOfTheTreeIncludesUpward) {
    const std::filesystem::path root(ATOLL_SOURCE_DIR);
    std::vector<std::string> found;
    int read = 0;
    for (const char* top : {"engine", "backend", "records", "game", "server", "app", "tools"}) {
        // The directory iterator would throw on a folder that does not exist.
        if (!std::filesystem::exists(root / top)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / top)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".hpp")) continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            ++read;
            // The rules match on prefixes such as "game/", so the path is made relative to the
            // root and given forward slashes on every platform.
            for (auto& v : UpwardIncludes(entry.path().lexically_relative(root).generic_string(), text.str())) {
                found.push_back(std::move(v));
            }
        }
    }
    // Guards against an empty pass: with a wrong root nothing is read and nothing found. 100 files
    // still fail, 101 are enough.
    EXPECT_GT(read, 100) << "the tree's sources were not found under " << root;
    std::string all;
    for (const auto& v : found) all += v + "\n";
    EXPECT_TRUE(found.empty()) << found.size() << " upward includes:\n" << all;
}

} // namespace
} // namespace atl::test
