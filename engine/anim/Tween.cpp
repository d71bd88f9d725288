/*
 * Builds the coroutines that bring a value to its target over several frames. The public methods
 * read the start value at the call, pack it into small lambdas and hand these to Run, which keeps
 * the time, applies the easing and decides when to end. The coroutine holds its own copies of the
 * lambdas, so the caller's arguments need not outlive the call.
 */
#include "engine/anim/Tween.hpp"

#include "engine/anim/SkeletonAnimation.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace atl::engine {

namespace {

Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

// Runs `step(share of the way)` once per frame until `duration` has passed
// while `alive()` holds; the last call gets exactly 1.
template <class Alive, class Step>
Coroutine Run(float duration, Ease ease, Alive alive, Step step) {
    if (duration <= 0) {
        if (alive()) step(1.0f);
        co_return;
    }
    float elapsed = 0;
    while (true) {
        co_await NextFrame();
        // Tested after the wait and before `step`, because the object may go away while the
        // coroutine is suspended and the steps use their Ref without a test of their own.
        if (!alive()) co_return;
        elapsed += Time::deltaTime();
        // The frame in which the time is up (within float summing error) ends it.
        if (elapsed >= duration - 1e-5f) {
            step(1.0f);
            co_return;
        }
        // With a duration of 0.5 and frames of 0.1, the shares before easing are 0.2, 0.4, 0.6 and
        // 0.8; the fifth frame takes the branch above.
        step(Evaluate(ease, elapsed / duration));
    }
}

} // namespace

// No object is watched here, so whatever `apply` captures must stay valid until the tween ends.
Coroutine Tween::Value(float from, float to, float duration, Ease ease, std::function<void(float)> apply) {
    return Run(duration, ease, [] { return true; },
               [from, to, apply = std::move(apply)](float share) { apply(share >= 1 ? to : from + (to - from) * share); });
}

Coroutine Tween::MoveTo(GameObject& object, Vec3 target, float duration, Ease ease, Space space) {
    Ref<GameObject> ref(&object);
    // The start must be read in the same space the step writes, or the first step would jump.
    const Vec3 start = space == Space::World ? object.transform().position() : object.transform().localPosition();
    return Run(duration, ease, [ref] { return static_cast<bool>(ref); }, [ref, start, target, space](float share) {
        const Vec3 p = share >= 1 ? target : Lerp(start, target, share);
        if (space == Space::World) {
            ref->transform().SetPosition(p);
        } else {
            ref->transform().SetLocalPosition(p);
        }
    });
}

Coroutine Tween::ScaleTo(GameObject& object, Vec3 target, float duration, Ease ease) {
    Ref<GameObject> ref(&object);
    const Vec3 start = object.transform().localScale();
    return Run(duration, ease, [ref] { return static_cast<bool>(ref); }, [ref, start, target](float share) {
        ref->transform().SetLocalScale(share >= 1 ? target : Lerp(start, target, share));
    });
}

Coroutine Tween::FadeTo(SpriteRenderer& sprite, float alpha, float duration, Ease ease) {
    Ref<SpriteRenderer> ref(&sprite);
    const float start = sprite.color().a;
    return Run(duration, ease, [ref] { return static_cast<bool>(ref); }, [ref, start, alpha](float share) {
        // The colour is read afresh each frame, so a change of red, green or blue during the fade
        // is kept.
        Color c = ref->color();
        c.a = share >= 1 ? alpha : start + (alpha - start) * share;
        ref->SetColor(c);
    });
}

Coroutine Tween::FadeTo(SkeletonAnimation& skeleton, float alpha, float duration, Ease ease) {
    Ref<SkeletonAnimation> ref(&skeleton);
    const float start = skeleton.color().a;
    return Run(duration, ease, [ref] { return static_cast<bool>(ref); }, [ref, start, alpha](float share) {
        Color c = ref->color();
        c.a = share >= 1 ? alpha : start + (alpha - start) * share;
        ref->SetColor(c);
    });
}

} // namespace atl::engine
