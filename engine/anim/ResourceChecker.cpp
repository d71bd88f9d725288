/*
 * Compares skin names in both directions: each table name is looked up in the skeleton, then each
 * skeleton skin in the set of table names.
 */
#include "engine/anim/ResourceChecker.hpp"

#include "engine/anim/SkeletonData.hpp"
#include "engine/core/Log.hpp"

#include <algorithm>
#include <unordered_set>

namespace atl::engine {

ResourceChecker::SkinReport ResourceChecker::CheckSkin(const SkeletonData& data, std::span<const std::string> tableSkins,
                                                       std::string_view templateName) {
    SkinReport report;
    // Holds views into `tableSkins`, not copies. A missing name listed twice is still reported
    // twice, as the lookup below runs per entry.
    std::unordered_set<std::string_view> named;
    for (const std::string& name : tableSkins) {
        named.insert(name);
        if (!data.FindSkin(name)) {
            Log::Error("Missing Skin in template " + std::string(templateName) + " : " + name);
            report.missingInSkeleton.push_back(name);
        }
    }
    for (const auto& skin : data.skins) {
        if (named.contains(skin->name())) continue;
        Log::Error("Missing Skin in table : " + skin->name());
        report.missingInTable.push_back(skin->name());
    }
    return report;
}

} // namespace atl::engine
