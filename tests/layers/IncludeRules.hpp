#pragma once

// Which folder of the source tree may include which: the layers of
// docs/layering.md written down as data, so a header included against them
// fails a test instead of waiting for a link error or a cycle.

#include <string>
#include <string_view>
#include <vector>

namespace atl::test {

/// One rule: sources under `folder` may include headers under these folders
/// (their own folder always). The first rule whose folder is a prefix of the
/// source's path decides.
struct IncludeRule {
    std::string folder;
    std::vector<std::string> may;
};

/// The layers of the tree, lower ones first.
[[nodiscard]] const std::vector<IncludeRule>& IncludeRules();

/// The project's own includes (`#include "…"`) of `text`, a source at
/// `path` (relative to the tree's root), that its rule does not allow, and
/// any include that climbs out of the file's folder ("../"), each as
/// "path:line: includes X".
[[nodiscard]] std::vector<std::string> UpwardIncludes(std::string_view path, std::string_view text);

} // namespace atl::test
