#pragma once

#include <cstdint>

namespace atl::engine {

/// Frame time of the running engine (read-only views of `Engine`).
namespace Time {
/// Duration of the current frame in seconds (the injected frame duration); the
/// fixed step inside FixedUpdate.
[[nodiscard]] float deltaTime();
/// Seconds of game time since the engine started, up to the current frame.
[[nodiscard]] double time();
/// Duration of one fixed step (default 0.02 s).
[[nodiscard]] float fixedDeltaTime();
/// Number of frames started so far (1 during the first frame).
[[nodiscard]] std::uint64_t frameCount();
} // namespace Time

} // namespace atl::engine
