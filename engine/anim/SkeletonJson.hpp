#pragma once

#include "engine/anim/SkeletonData.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace atl::engine {

/// What reading a skeleton file gave: the data, or one error line naming the
/// file and the key path of the fault ("Skeleton/Slime.json: bones[2].parent:
/// no bone named \"hips\" before this one").
struct SkeletonLoadResult {
    std::shared_ptr<const SkeletonData> data;
    std::string error;
    explicit operator bool() const { return data != nullptr; }
};

/// Reads our skeleton format (docs/skeleton-format.md).
class SkeletonJson {
public:
    /// Finds the picture of an attachment by resource path; null when missing.
    using PictureFinder = std::function<std::shared_ptr<const Texture>(std::string_view path)>;

    /// Reads `text`; `file` names it in error lines. With a `pictures` finder
    /// every attachment's picture must exist; without one none is looked up.
    [[nodiscard]] static SkeletonLoadResult Read(std::string_view text, std::string_view file,
                                                 const PictureFinder& pictures = {});

    /// Reads the skeleton at resource path `path` ("Skeleton/Slime" for
    /// assets/Skeleton/Slime.json) from the current engine's resources, its
    /// pictures too. Skeletons read before are shared while anything holds
    /// them. A missing or faulty file logs an error line and gives null.
    [[nodiscard]] static std::shared_ptr<const SkeletonData> Load(std::string_view path);
};

} // namespace atl::engine
