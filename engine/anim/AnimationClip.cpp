/*
 * Takes the greatest last-key time over the five tracks of each curve, relying on keys sorted by
 * time; without keys it is 0.
 */
#include "engine/anim/AnimationClip.hpp"

#include <algorithm>

namespace atl::engine {

float AnimationClip::LastKeyTime() const {
    float last = 0;
    auto consider = [&last](const auto& keys) {
        if (!keys.empty()) last = std::max(last, keys.back().time);
    };
    for (const ClipCurves& c : curves) {
        consider(c.position);
        consider(c.scale);
        consider(c.rotation);
        consider(c.color);
        consider(c.sprite);
    }
    return last;
}

} // namespace atl::engine
