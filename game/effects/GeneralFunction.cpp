/*
 * Moves objects a small step per frame from inside coroutines: a pop-in that drops and springs
 * back, and a timed straight move. Both step through MoveTowards, which cannot overshoot, and hold
 * the object by a Ref that they test after each wait, since it may be destroyed while they are
 * suspended.
 */
#include "game/effects/GeneralFunction.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"

namespace atl::game {

using engine::Vec3;

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
    const Vec3 delta = target - current;
    const float distance = delta.Length();
    // The zero test keeps a negative maxDistance from dividing by zero when the point is already
    // there.
    if (distance <= maxDistance || distance == 0) return target;
    return current + delta * (maxDistance / distance);
}

engine::Coroutine GeneralFunction::BoomIn(engine::GameObject& gameobject, float delay) {
    engine::Ref<engine::GameObject> object(&gameobject);
    object->SetActive(false);
    co_await engine::WaitForSeconds(delay);
    if (!object) co_return;
    engine::Transform& t = object->transform();
    object->SetActive(true);
    // Read before the lift, because both phases and the final placement are measured from it.
    const Vec3 origin = t.localPosition();
    t.SetLocalPosition(origin + Vec3(0, 0.7f, 0));
    t.SetLocalScale({0.6f, 1.2f, 0.6f});
    float progress = 0;
    co_await engine::WaitForEndOfFrame();

    // Drop with a squash.
    while (progress < 0.3f) {
        if (!object) co_return;
        const float dt = engine::Time::deltaTime();
        progress += dt;
        // From 0.7 above to 0.3 below is 1.0 unit in 0.3 s, so a 0.03 s frame covers 0.1.
        t.SetLocalPosition(MoveTowards(t.localPosition(), origin - Vec3(0, 0.3f, 0), (1.0f / 0.3f) * dt));
        t.SetLocalScale(MoveTowards(t.localScale(), {1.2f, 0.6f, 1.2f}, (0.6f / 0.3f) * dt));
        co_await engine::WaitForEndOfFrame();
    }
    // Spring back.
    while (progress < 0.5f) {
        if (!object) co_return;
        const float dt = engine::Time::deltaTime();
        progress += dt;
        t.SetLocalPosition(MoveTowards(t.localPosition(), origin, (0.3f / 0.2f) * dt));
        t.SetLocalScale(MoveTowards(t.localScale(), {1, 1, 1}, (0.4f / 0.2f) * dt));
        co_await engine::WaitForEndOfFrame();
    }
    if (!object) co_return;
    // Frame times seldom add up to exactly 0.5 s, so the end values are set outright.
    t.SetLocalScale({1, 1, 1});
    t.SetLocalPosition(origin);
}

engine::Coroutine GeneralFunction::MoveTo(engine::GameObject& gameobject, Vec3 TargetPosition,
                                          float totaltime) {
    engine::Ref<engine::GameObject> object(&gameobject);
    // Negated so that NaN, like zero or less, jumps straight to the target instead of reaching the
    // division.
    if (!(totaltime > 0)) {
        object->transform().SetLocalPosition(TargetPosition);
        co_return;
    }
    const float speed = Vec3::Distance(object->transform().localPosition(), TargetPosition) / totaltime;
    float progress = 0;
    while (totaltime > progress) {
        co_await engine::WaitForEndOfFrame();
        const float dt = engine::Time::deltaTime();
        progress += dt;
        if (!object) co_return;
        engine::Transform& t = object->transform();
        t.SetLocalPosition(MoveTowards(t.localPosition(), TargetPosition, speed * dt));
    }
}

} // namespace atl::game
