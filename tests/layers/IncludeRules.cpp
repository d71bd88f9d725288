#include "IncludeRules.hpp"

#include <algorithm>

namespace atl::test {

const std::vector<IncludeRule>& IncludeRules() {
    // Top folders a source may name in an include; anything else (a system or
    // library header given with quotes) is not the project's to judge.
    static const std::vector<IncludeRule> rules = {
        // The engine knows nothing of the game; inside it, each part sees
        // only the parts below it.
        {"engine/core/", {}},
        {"engine/json/", {"engine/core/"}},
        {"engine/input/", {"engine/core/"}},
        {"engine/nav/", {"engine/core/"}},
        {"engine/audio/", {"engine/core/"}},
        {"engine/platform/", {"engine/core/"}},
        {"engine/render/", {"engine/core/"}},
        {"engine/anim/", {"engine/core/", "engine/json/", "engine/render/"}},
        {"engine/physics/", {"engine/core/", "engine/input/", "engine/render/"}},
        {"engine/ui/", {"engine/core/", "engine/input/", "engine/platform/", "engine/render/"}},
        {"engine/script/", {"engine/core/", "engine/input/", "engine/json/", "engine/platform/", "engine/render/", "engine/ui/"}},
        {"engine/", {"engine/"}},
        // The hosted backend's client: the engine's core and platform only.
        {"backend/", {"engine/core/", "engine/platform/"}},
        // The records client and server share: no controller, no network.
        {"records/", {"engine/core/", "engine/json/"}},
        // The game: the engine, the backend client, the shared records, and
        // no program or server code.
        {"game/common/", {"engine/"}},
        {"game/", {"engine/", "backend/", "records/", "game/"}},
        // The server: the shared records and the engine's core and JSON; never
        // the client. The in-process sender implements the backend's sender.
        // The router and the front end hand calls to the game service
        // interface; the rules and their store are the program's to open.
        {"server/service/", {}},
        {"server/core/", {"engine/core/", "engine/json/", "records/", "server/service/", "server/auth/", "server/core/"}},
        {"server/http/", {"engine/core/", "engine/json/", "records/", "server/service/", "server/auth/", "server/core/",
                          "server/http/"}},
        {"server/embedded/", {"engine/core/", "engine/json/", "records/", "server/", "backend/HttpSender.hpp"}},
        {"server/", {"engine/core/", "engine/json/", "records/", "server/"}},
        // Programs, tools, tests and benchmarks put the layers together.
        {"app/", {"engine/", "backend/", "records/", "game/", "server/", "app/"}},
        {"tools/", {"engine/", "records/", "tools/"}},
    };
    return rules;
}

namespace {

const std::vector<std::string_view> kProjectFolders = {"engine/", "backend/", "records/", "game/",
                                                       "server/", "app/",     "tools/"};

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

const IncludeRule* RuleFor(std::string_view path) {
    for (const IncludeRule& rule : IncludeRules()) {
        if (StartsWith(path, rule.folder)) return &rule;
    }
    return nullptr;
}

} // namespace

std::vector<std::string> UpwardIncludes(std::string_view path, std::string_view text) {
    std::vector<std::string> out;
    const IncludeRule* rule = RuleFor(path);
    if (!rule) return out;
    int line = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view l = text.substr(start, end - start);
        ++line;
        start = end + 1;
        const std::size_t hash = l.find_first_not_of(" \t");
        if (hash == std::string_view::npos || l[hash] != '#') continue;
        l.remove_prefix(hash + 1);
        l.remove_prefix(std::min(l.find_first_not_of(" \t"), l.size()));
        if (!StartsWith(l, "include")) continue;
        const std::size_t open = l.find('"');
        const std::size_t close = open == std::string_view::npos ? open : l.find('"', open + 1);
        if (close == std::string_view::npos) continue;
        const std::string_view included = l.substr(open + 1, close - open - 1);
        // A path that climbs out of the file's folder is found beside the
        // file, past every include folder the build gives the target: no
        // layer could be checked for it.
        if (StartsWith(included, "../") || included.find("/../") != std::string_view::npos) {
            out.push_back(std::string(path) + ":" + std::to_string(line) + ": includes " + std::string(included));
            continue;
        }
        const bool ours = std::any_of(kProjectFolders.begin(), kProjectFolders.end(),
                                      [&](std::string_view f) { return StartsWith(included, f); });
        if (!ours || StartsWith(included, rule->folder)) continue;
        const bool allowed = std::any_of(rule->may.begin(), rule->may.end(),
                                         [&](const std::string& f) { return StartsWith(included, f); });
        if (!allowed) out.push_back(std::string(path) + ":" + std::to_string(line) + ": includes " + std::string(included));
    }
    return out;
}

} // namespace atl::test
