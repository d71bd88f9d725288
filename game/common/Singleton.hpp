#pragma once

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "game/common/TypeName.hpp"

#include <atomic>
#include <cassert>
#include <cstdlib>
#include <mutex>

namespace atl::game {

/// One instance per manager type T. The instance
/// is the single active T in the loaded scenes, or one created on first access
/// (on its own object that survives scene loads). Once T's object is destroyed,
/// for whatever reason, the quit guard makes `Instance()` return null until
/// `ResetStatus()`.
///
///   class GameController : public Singleton<GameController> { ... };
///
/// Reaching it, one idiom: `T::Get()` where the manager must be there (a
/// reference, created on first access like `Instance()`; a missing one is a
/// fault, reported and stopped on at once), `T::TryGet()` where it may be
/// absent and the caller copes with null: it finds the instance but never
/// creates one.
template <class T>
class Singleton : public engine::Component {
public:
    /// The instance, found or created; null while the quit guard is set.
    [[nodiscard]] static T* Instance() {
        if (applicationIsQuitting_.load()) {
            engine::Log::Warning("[Singleton] Instance '" + TypeName<T>() +
                                 "' already destroyed on application quit. Won't create again - returning null.");
            return nullptr;
        }
        std::lock_guard lock(lock_);
        if (!instance_) {
            auto found = engine::FindObjectsOfType<T>();
            instance_ = found.empty() ? nullptr : found.front();
            if (found.size() > 1) {
                engine::Log::Error("[Singleton] Something went really wrong  - there should never be more than 1 "
                                   "singleton! Reopening the scene might fix it.");
            } else if (found.empty()) {
                engine::GameObject* object = engine::GameObject::Create("(singleton) " + TypeName<T>());
                instance_ = object->AddComponent<T>();
                engine::DontDestroyOnLoad(object);
                engine::Log::Debug("[Singleton] An instance of " + TypeName<T>() +
                                   " is needed in the scene, so '" + object->name() +
                                   "' was created with DontDestroyOnLoad.");
            } else {
                engine::Log::Debug("[Singleton] Using instance already created: " +
                                   found.front()->gameObject().name());
            }
        }
        return instance_.Get();
    }

    /// The instance, found or created, where it must exist. Its absence (the
    /// quit guard is set) is a fault in the caller: logged, then the program
    /// stops rather than run on through a null manager.
    [[nodiscard]] static T& Get() {
        T* instance = Instance();
        if (!instance) {
            engine::Log::Error("[Singleton] " + TypeName<T>() + " is needed but its instance is gone (Get); use TryGet "
                               "where it may be missing.");
            assert(instance && "Singleton::Get with no instance");
            std::abort();
        }
        return *instance;
    }

    /// The instance when one exists (found in the loaded scenes), else null;
    /// never creates one and never logs. For readers that must leave the game
    /// as it is (the state dump, waits) and for callers that cope without the
    /// manager. Null while the quit guard is set.
    [[nodiscard]] static T* TryGet() {
        if (applicationIsQuitting_.load()) return nullptr;
        std::lock_guard lock(lock_);
        if (!instance_) {
            engine::Engine* engine = engine::Engine::TryCurrent();
            if (!engine) return nullptr;
            auto found = engine->FindObjectsOfType<T>();
            if (found.empty()) return nullptr;
            instance_ = found.front();
        }
        return instance_.Get();
    }

    /// Clears T's quit guard so that T can be found or created again.
    static void ResetStatus() { applicationIsQuitting_.store(false); }

    /// True while the quit guard refuses access.
    [[nodiscard]] static bool IsQuitting() { return applicationIsQuitting_.load(); }

protected:
    /// Sets the quit guard; a manager that needs its own clean-up overrides
    /// OnSingletonDestroy.
    void OnDestroy() final {
        applicationIsQuitting_.store(true);
        OnSingletonDestroy();
    }
    virtual void OnSingletonDestroy() {}

private:
    static inline engine::Ref<T> instance_;
    static inline std::mutex lock_;
    static inline std::atomic<bool> applicationIsQuitting_{false};
};

} // namespace atl::game
