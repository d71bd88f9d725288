#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace atl::engine {

class SkeletonData;

/// Developer checks of art against design data; each writes one error line
/// per fault found and also returns the faults.
class ResourceChecker {
public:
    struct SkinReport {
        /// Names the design data asks for that the skeleton has no skin of.
        std::vector<std::string> missingInSkeleton;
        /// Skins of the skeleton that the design data never names (its
        /// "default" skin too, when the data does not name it).
        std::vector<std::string> missingInTable;
        [[nodiscard]] bool ok() const { return missingInSkeleton.empty() && missingInTable.empty(); }
    };

    /// Compares the skin names a table forms (`tableSkins`, in table order)
    /// with the skins of `data`, the skeleton of template `templateName`.
    /// Lines: "Missing Skin in template <templateName> : <name>" for a name
    /// the skeleton lacks, "Missing Skin in table : <name>" for a skin no
    /// table name matches.
    static SkinReport CheckSkin(const SkeletonData& data, std::span<const std::string> tableSkins,
                                std::string_view templateName);
};

} // namespace atl::engine
