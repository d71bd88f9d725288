#pragma once

#include "engine/core/Coroutine.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Random.hpp"

#include <cstddef>
#include <utility>

namespace atl::engine {
class GameObject;
}

namespace atl::game {

/// Motion routines shared by the world's objects. The sequences are started
/// by the caller on a component of its own (one that outlives the moved
/// object's hiding):
///
///   StartCoroutine(GeneralFunction::BoomIn(groundView, delay + 0.1f));
///
/// A sequence whose object is destroyed stops at its next step.
class GeneralFunction {
public:
    GeneralFunction() = delete;

    /// Pop-in: hidden for `delay` seconds, then shown 0.7 above its place,
    /// tall and thin (0.6, 1.2); drops to 0.3 below, flat and wide
    /// (1.2, 0.6), in 0.3 s; springs back to its place and scale (1, 1, 1) by
    /// 0.5 s, where it ends exactly.
    [[nodiscard]] static engine::Coroutine BoomIn(engine::GameObject& gameobject, float delay);

    /// Moves the local position to `TargetPosition` at an even speed over
    /// `totaltime` seconds, one step per frame (never past the target).
    [[nodiscard]] static engine::Coroutine MoveTo(engine::GameObject& gameobject, engine::Vec3 TargetPosition,
                                                  float totaltime);

    /// Shuffles `list` in place (each order equally likely, from the game's
    /// random generator) and returns it.
    template <class List> static List& ShuffleList(List& list) {
        const auto count = static_cast<int>(list.size());
        for (int i = 0; i < count; ++i) {
            const int r = engine::Random::Range(i, count);
            using std::swap;
            swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(r)]);
        }
        return list;
    }
};

/// `current` moved towards `target` by at most `maxDistance` (never past it).
[[nodiscard]] engine::Vec3 MoveTowards(engine::Vec3 current, engine::Vec3 target, float maxDistance);

} // namespace atl::game
