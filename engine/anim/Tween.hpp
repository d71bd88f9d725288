#pragma once

#include "engine/anim/Ease.hpp"
#include "engine/core/Coroutine.hpp"
#include "engine/core/Math.hpp"

#include <functional>

namespace atl::engine {

class GameObject;
class SkeletonAnimation;
class SpriteRenderer;

/// Timed sequences that bring a value to a target over a time, for a
/// component to run with StartCoroutine:
///
///   StartCoroutine(Tween::MoveTo(icon->gameObject(), counter, 0.5f, Ease::OutQuad));
///
/// Each starts from the value the object has when it is started and moves
/// once per frame, by the frame time; the last frame sets the target
/// exactly. A duration of 0 or less sets it at once. A tween whose object is
/// destroyed stops quietly.
class Tween {
public:
    enum class Space { World, Local };

    /// Calls `apply(value)` each frame with a value going from `from` to `to`.
    static Coroutine Value(float from, float to, float duration, Ease ease, std::function<void(float)> apply);
    static Coroutine MoveTo(GameObject& object, Vec3 target, float duration, Ease ease = Ease::Linear,
                            Space space = Space::World);
    static Coroutine ScaleTo(GameObject& object, Vec3 target, float duration, Ease ease = Ease::Linear);
    /// The colour's alpha of the object's sprite renderer.
    static Coroutine FadeTo(SpriteRenderer& sprite, float alpha, float duration, Ease ease = Ease::Linear);
    /// The alpha of a skeleton's tint.
    static Coroutine FadeTo(SkeletonAnimation& skeleton, float alpha, float duration, Ease ease = Ease::Linear);
};

} // namespace atl::engine
