#pragma once

#include <chrono>
#include <cstdint>

namespace atl::game {

/// Seconds (with fraction) from the server time `serverSeconds` (seconds
/// since 1970-01-01 UTC) to `now`. Computed in double seconds rather than in
/// clock ticks, so that no server value, however large, can overflow.
[[nodiscard]] inline double ElapsedSeconds(std::int64_t serverSeconds, std::chrono::system_clock::time_point now) {
    const double nowSeconds = std::chrono::duration<double>(now.time_since_epoch()).count();
    return nowSeconds - static_cast<double>(serverSeconds);
}

} // namespace atl::game
