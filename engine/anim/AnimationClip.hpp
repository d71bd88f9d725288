#pragma once

#include "engine/anim/SkeletonData.hpp"
#include "engine/core/Math.hpp"

#include <memory>
#include <string>
#include <vector>

namespace atl::engine {

struct Texture;

/// Keyframes that move one object of a small tree: its local position,
/// scale and rotation, and the picture and colour of its sprite renderer.
/// An empty track leaves that value alone. Keys in order of time.
struct ClipCurves {
    /// The object, by child names from the animator's object ("Glow",
    /// "Body/Eye"); empty for the animator's own object.
    std::string path;

    template <class T>
    struct Key {
        float time = 0;
        T value{};
        CurveType curve = CurveType::Linear;
    };
    struct SpriteKey {
        float time = 0;
        std::shared_ptr<const Texture> sprite;
    };

    std::vector<Key<Vec3>> position;
    std::vector<Key<Vec3>> scale;
    /// Degrees, counter-clockwise.
    std::vector<Key<float>> rotation;
    std::vector<Key<Color>> color;
    /// Always stepped: a picture shows from its key to the next.
    std::vector<SpriteKey> sprite;
};

/// A clip of keyframes played by an animator state.
struct AnimationClip {
    std::string name;
    /// Seconds; at least the last key's time.
    float length = 0;
    std::vector<ClipCurves> curves;

    /// The last key time of every curve.
    [[nodiscard]] float LastKeyTime() const;
};

} // namespace atl::engine
