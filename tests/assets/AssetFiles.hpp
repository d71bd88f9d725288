#pragma once

// Shared by the shipped-asset tests: where assets/ is, the design tables, and
// the files of a kind under a folder.

#include "records/tables/DesignTables.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace atl::assets_test {

inline std::filesystem::path AssetRoot() { return std::filesystem::path(ATOLL_SOURCE_DIR) / "assets"; }

/// Resource paths ("Island/Nest") of every file with `extension` under
/// `folder` of assets/ (all of assets/ when empty), sorted.
inline std::vector<std::string> ResourcesUnder(const std::string& folder, const std::string& extension) {
    std::vector<std::string> out;
    const auto root = AssetRoot();
    const auto start = folder.empty() ? root : root / folder;
    if (!std::filesystem::exists(start)) return out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(start)) {
        if (!entry.is_regular_file() || entry.path().extension() != extension) continue;
        auto rel = std::filesystem::relative(entry.path(), root);
        rel.replace_extension();
        out.push_back(rel.generic_string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

/// The shipped design tables; loaded once.
inline const game::TableServerRespondData& Tables() {
    static const game::TableServerRespondData data = [] {
        auto r = game::DesignTables::Load(AssetRoot() / "tables");
        if (!r.ok() || !r.respond->data) throw std::runtime_error("design tables: " + r.error);
        return *r.respond->data;
    }();
    return data;
}

/// "%02d"-style formatting of an id with at least `digits` digits.
inline std::string Padded(long long value, int digits) {
    std::string s = std::to_string(value);
    while (static_cast<int>(s.size()) < digits) s.insert(s.begin(), '0');
    return s;
}

} // namespace atl::assets_test
