/*
 * Turns changes of the enabled flag and of the object's active state into lifecycle calls.
 * SetEnabled leads to RefreshActive, which compares the wanted state with `live_` and, where they
 * differ, updates the engine's live list before calling OnEnable or OnDisable. Coroutines go to
 * the engine, owned by this component.
 */
#include "engine/core/Component.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"

namespace atl::engine {

Component::~Component() {
    Engine::Unregister(this);
    if (live_) {
        // With no engine left there is no live list to leave.
        if (Engine* engine = Engine::TryCurrent()) engine->RemoveLive(this);
    }
    MarkDestroyed();
}

Transform& Component::transform() const { return gameObject_->transform(); }

void Component::TouchStructure() const {
    if (gameObject_) gameObject_->transform().TouchStructure();
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    TouchStructure();
    RefreshActive();
}

void Component::RefreshActive() {
    if (destroying_) return;
    Engine& engine = Engine::Current();
    if (!awoken_ && gameObject_->activeInHierarchy()) {
        // Set before the call, so a SetEnabled inside Awake cannot run Awake twice.
        awoken_ = true;
        Awake();
    }
    // Worked out after Awake, which may itself disable the component: SetEnabled(false) there
    // means no OnEnable.
    const bool shouldLive = enabled_ && gameObject_->activeInHierarchy() && !destroying_;
    if (shouldLive && !live_) {
        // Already true when OnEnable runs, so disabling from inside it reaches OnDisable at once.
        live_ = true;
        engine.AddLive(this);
        OnEnable();
    } else if (!shouldLive && live_) {
        live_ = false;
        engine.RemoveLive(this);
        OnDisable();
    }
}

CoroutineHandle Component::StartCoroutine(Coroutine coroutine) {
    if (!gameObject_->activeInHierarchy() || destroying_) {
        Log::Warning("Coroutine couldn't be started because the game object '" + gameObject_->name() +
                     "' is inactive!");
        return {};
    }
    return Engine::Current().StartCoroutine(*this, std::move(coroutine));
}

void Component::StopCoroutine(CoroutineHandle handle) { Engine::Current().StopCoroutine(*this, handle); }

void Component::StopAllCoroutines() {
    if (Engine* engine = Engine::TryCurrent()) engine->StopAllCoroutines(*this);
}

} // namespace atl::engine
