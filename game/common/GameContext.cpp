/*
 * Keeps one slot per manager type and one per port type, and supplies the clock the game reads. A
 * manager's slot outlasts the manager: its `registered` flag stays set after the component is
 * destroyed, and `Instance` then answers null with a warning until one of the resets clears the
 * flag. Port slots count their fills, and `CheckFilled` turns a count other than one into a
 * problem text.
 */
#include "game/common/GameContext.hpp"

#include "engine/core/Clock.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"

namespace atl::game {

using engine::Log;


const engine::Clock& GameContext::clock() const { return clock_ ? *clock_ : engine::Clock::Current(); }

// Works without a current context too, falling back to the engine's clock.
const engine::Clock& GameClock() {
    const GameContext* context = GameContext::TryCurrent();
    return context ? context->clock() : engine::Clock::Current();
}

void GameContext::Register(const std::type_info& type, engine::Component& manager) {
    auto* slot = FindManager(type);
    if (!slot) {
        managers_.push_back({&type, {}, false});
        slot = &managers_.back();
    }
    // A different live manager keeps the slot and the newcomer is not recorded. A slot whose
    // manager is gone can be taken over, and the same manager may register again.
    if (engine::Component* live = slot->manager.Get(); live && live != &manager) {
        Log::Error("[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                   "Reopening the scene might fix it.");
        return;
    }
    slot->manager = &manager;
    ++slot->made;
    slot->registered = true;
    // While `making_` is set the slot counts as announced, so `Instance` does not log this manager
    // as "already created".
    slot->announced = making_;
}

engine::Component* GameContext::Instance(const std::type_info& type, const std::string& name) {
    auto* slot = FindManager(type);
    if (!slot) return nullptr;
    engine::Component* manager = slot->manager.Get();
    if (!manager) {
        // Null has two meanings here: with the flag set the manager existed and is gone, which is
        // logged; with it cleared by a reset, null is returned silently.
        if (slot->registered) {
            Log::Warning("[Singleton] Instance '" + name +
                         "' already destroyed on application quit. Won't create again - returning null.");
        }
        return nullptr;
    }
    if (!slot->announced) {
        slot->announced = true;
        Log::Debug("[Singleton] Using instance already created: " + manager->gameObject().name());
    }
    return manager;
}

void GameContext::ResetStatus(const std::type_info& type) {
    // A live manager keeps its flag, so a reset only matters once the instance is gone.
    if (auto* slot = FindManager(type); slot && !slot->manager.Get()) slot->registered = false;
}

void GameContext::ResetQuitGuards() {
    for (ManagerSlot& slot : managers_) {
        if (!slot.manager.Get()) slot.registered = false;
    }
}

void GameContext::Missing(const std::string& name) {
    Log::Error("[Singleton] " + name + " is needed but its instance is gone (Get); use TryGet where it may be missing.");
    assert(false && "GameContext::Get with no instance");
    // Ends the program even where `NDEBUG` removes the assert above, so this function does not
    // return to its caller.
    std::abort();
}

engine::GameObject& GameContext::NewCrossSceneObject(const std::string& name) {
    engine::GameObject* object = engine::GameObject::Create("(singleton) " + name);
    engine::DontDestroyOnLoad(object);
    return *object;
}

void GameContext::LogMade(const std::string& name, const engine::GameObject& object) {
    Log::Debug("[Singleton] An instance of " + name + " is needed in the scene, so '" + object.name() +
               "' was created with DontDestroyOnLoad.");
}

void GameContext::FillSlot(const std::type_info& type, const std::string& name, void* port,
                           std::shared_ptr<void> owned) {
    auto* slot = FindPort(type);
    if (!slot) {
        ports_.push_back({&type, nullptr, nullptr, 0});
        slot = &ports_.back();
    }
    // A second fill is accepted with a warning and replaces both pointers, releasing the slot's
    // share in the previous `owned`. The count becomes 2, which is how `CheckFilled` can still
    // report it later.
    if (slot->fills > 0) Log::Warning("GameContext: " + name + " filled again; the last one is used");
    slot->port = port;
    slot->owned = std::move(owned);
    ++slot->fills;
}

void GameContext::CheckFilled(int fills, const std::string& name, std::vector<std::string>& problems) {
    // Exactly one fill adds nothing; 0 and, say, 2 each add one line to `problems`.
    if (fills == 0) problems.push_back(name + " is not filled");
    else if (fills > 1) problems.push_back(name + " is filled " + std::to_string(fills) + " times");
}

} // namespace atl::game
