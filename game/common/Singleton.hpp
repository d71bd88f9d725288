#pragma once

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "game/common/GameContext.hpp"
#include "game/common/TypeName.hpp"

namespace atl::game {

/// Base of the game's managers: one T per game, held by the game context of
/// the engine it runs in (`GameContext`), which it joins as it wakes.
///
///   class GameController : public Singleton<GameController> { ... };
///
/// Reaching it: `T::Get()` where the manager must be there (a reference; a
/// missing one is a fault, reported and stopped on at once), `T::TryGet()`
/// where it may be missing (null; for example before play or during the
/// quit). Neither makes one: the composition root makes the managers.
/// `Instance()` is `TryGet()` that also says when T's object was destroyed.
template <class T>
class Singleton : public engine::Component {
public:
    /// The instance, or null: none was made, or its object was destroyed (then
    /// with a warning, until `ResetStatus()`).
    [[nodiscard]] static T* Instance() {
        GameContext* context = GameContext::TryCurrent();
        return context ? context->Instance<T>() : nullptr;
    }

    /// The instance, where it must exist.
    [[nodiscard]] static T& Get() { return GameContext::Current().Get<T>(); }

    /// The instance, or null; never makes one.
    [[nodiscard]] static T* TryGet() {
        GameContext* context = GameContext::TryCurrent();
        return context ? context->TryGet<T>() : nullptr;
    }

    /// Clears T's quit guard, so a destroyed T reads as never made.
    static void ResetStatus() {
        if (GameContext* context = GameContext::TryCurrent()) context->ResetStatus<T>();
    }

protected:
    /// Joins the game context; a manager that needs its own wake-up work
    /// overrides OnSingletonAwake.
    void Awake() final {
        GameContext::Current().Register<T>(static_cast<T&>(*this));
        OnSingletonAwake();
    }
    virtual void OnSingletonAwake() {}
    /// A manager that needs its own clean-up overrides OnSingletonDestroy.
    void OnDestroy() final { OnSingletonDestroy(); }
    virtual void OnSingletonDestroy() {}
};

} // namespace atl::game
