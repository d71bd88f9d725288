#include "records/tables/GlobalDefine.hpp"

#include <cmath>
#include <limits>

namespace atl::game {

namespace {

constexpr std::int32_t kInvalid = std::numeric_limits<std::int32_t>::min();

std::int32_t ToInt(float whole) {
    // -2^31 is exact in float; 2^31 is the first value that does not fit.
    if (!std::isfinite(whole) || whole < -2147483648.0f || whole >= 2147483648.0f) return kInvalid;
    return static_cast<std::int32_t>(whole);
}

// Every step is stored in a float on its own, so that no step is kept in a
// wider register or fused with the next one (the build also turns contraction off).
float LevelFactor(std::int32_t level) {
    const float scaled = static_cast<float>(level) * 0.15f;
    const float factor = scaled + 1.0f;
    return factor;
}

} // namespace

bool GlobalDefine::IsMobilePlatform() {
#if defined(__ANDROID__) || (defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE)
    return true;
#else
    return false;
#endif
}

std::int32_t GlobalDefine::CeilToInt(float value) { return ToInt(std::ceil(value)); }

std::int32_t GlobalDefine::TruncToInt(float value) { return ToInt(std::trunc(value)); }

std::int32_t GlobalDefine::CalculateFoodOutput(std::int32_t basic, std::int32_t level) {
    const float product = LevelFactor(level) * static_cast<float>(basic);
    return CeilToInt(product);
}

std::int32_t GlobalDefine::CalculateFoodPrice(std::int32_t basic, std::int32_t level) {
    const float product = LevelFactor(level) * static_cast<float>(basic);
    return TruncToInt(product);
}

std::int32_t GlobalDefine::CalculateAmberOutput(std::int32_t level, float talent, float friendship) {
    const float base = LevelFactor(level) * 3.0f;
    const float withTalent = base * talent;
    const float bonus = friendship + 1.0f;
    const float product = bonus * withTalent;
    return CeilToInt(product);
}

std::int32_t GlobalDefine::CalculateAmberPrice(std::int32_t basic, std::int32_t level) {
    // The power is taken in double and rounded once to single precision.
    const float growth = static_cast<float>(std::pow(static_cast<double>(pow_of_grow), static_cast<double>(level)));
    const float product = growth * static_cast<float>(basic);
    return CeilToInt(product);
}

std::int32_t GlobalDefine::CalculateSeedPrice(std::int32_t CycleTime) {
    const std::int32_t quotient = CycleTime / 5;
    return quotient > 1 ? quotient : 1;
}

std::chrono::sys_seconds GlobalDefine::ConvertToDatetime(std::int64_t unixtime) {
    return std::chrono::sys_seconds(std::chrono::seconds(unixtime));
}

} // namespace atl::game
