#pragma once

namespace atl::engine {

/// How a tween's progress (0…1 of its time) maps to the share of the way
/// done. Every curve starts at 0 and ends at 1; `OutBack` overshoots a little.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    OutBack,
    OutBounce,
};

/// The share of the way done at progress `t`, clamped to 0…1.
[[nodiscard]] float Evaluate(Ease ease, float t);

} // namespace atl::engine
