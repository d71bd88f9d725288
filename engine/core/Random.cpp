/*
 * Draws all numbers from one static Mersenne Twister, seeded from the system's random device until
 * InitState reseeds it. It has no lock, and each draw advances the shared sequence, so an extra
 * call shifts the results that follow.
 */
#include "engine/core/Random.hpp"

#include <random>

namespace atl::engine::Random {
namespace {

std::mt19937& Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

} // namespace

void InitState(std::uint32_t seed) { Generator().seed(seed); }

int Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // The distribution includes both ends, hence the - 1: Range(0, 3) gives 0, 1 or 2.
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(Generator());
}

float Range(float min, float maxInclusive) {
    if (maxInclusive <= min) return min;
    // uniform_real_distribution is half-open; stepping the end up one ulp makes max reachable.
    const float hi = std::nextafter(maxInclusive, maxInclusive + 1.0f);
    float v = std::uniform_real_distribution<float>(min, hi)(Generator());
    // A draw can land on the stepped-up end itself, so it is clamped back.
    return v > maxInclusive ? maxInclusive : v;
}

float value() { return Range(0.0f, 1.0f); }

Vec3 insideUnitSphere() {
    // Points of the cube outside the sphere are redrawn, which keeps the density even; about 52%
    // pass.
    for (;;) {
        Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

} // namespace atl::engine::Random
