#pragma once

#include "engine/core/Math.hpp"

#include <cstdint>

namespace atl::engine {

/// The game's random numbers: one seedable generator for the main loop.
namespace Random {
/// Restarts the sequence from `seed` (tests and replays).
void InitState(std::uint32_t seed);
/// Uniform integer in [min, maxExclusive); min when the range is empty.
[[nodiscard]] int Range(int min, int maxExclusive);
/// Uniform decimal in [min, maxInclusive].
[[nodiscard]] float Range(float min, float maxInclusive);
/// Uniform in [0, 1].
[[nodiscard]] float value();
/// Uniform point inside the sphere of radius 1.
[[nodiscard]] Vec3 insideUnitSphere();
} // namespace Random

} // namespace atl::engine
