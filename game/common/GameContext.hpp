#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/EngineSystem.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "game/common/TypeName.hpp"

#include <cassert>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace atl::engine {
class Clock;
} // namespace atl::engine

namespace atl::game {

/// The parts of one game: its managers (the game controller, the gateway,
/// the tables, the player, the scene, the camera, the audio, the screens,
/// the fonts) and its ports (what one subsystem needs from another). One per
/// engine, an engine system made on first use, so a new engine starts with
/// an empty one and two engines never share a manager.
///
/// Managers. The context holds a weak reference to each manager, by type; the
/// manager itself lives on its object (the cross-scene ones on an object that
/// survives scene loads, the main scene's ones in that scene). A manager
/// registers itself when it wakes. The context never makes one: the
/// composition root makes the cross-scene ones at start-up and at a restart
/// (`MakeCrossScene`), the main scene's builder the others.
///   `Get<T>()`     where T must be there: a missing one is a fault, logged
///                  and stopped on at once;
///   `TryGet<T>()`  where T may be missing (before play, during the quit):
///                  null, and nothing is made.
///
/// Ports. A subsystem that needs another declares a narrow interface (a
/// port: `PlayerWorldPort` is what the player controller needs of the
/// island) and asks the context for it (`Port<P>()`, null while unfilled:
/// the subsystem then does without). The wiring fills each port once with
/// an adapter over the other subsystem's managers; tests fill test doubles.
///
/// Main loop only.
class GameContext final : public engine::EngineSystem {
public:
    GameContext() = default;
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

    /// The context of `engine`, made on first use.
    [[nodiscard]] static GameContext& Of(engine::Engine& engine) {
        // Asked many times a frame: the kept answer first, inline.
        if (GameContext* found = engine.GetSystem<GameContext>()) return *found;
        return engine.GetOrAddSystem<GameContext>();
    }
    /// The context of the current engine; null when no engine runs.
    [[nodiscard]] static GameContext* TryCurrent() {
        engine::Engine* engine = engine::Engine::TryCurrent();
        return engine ? &Of(*engine) : nullptr;
    }
    /// The context of the current engine; asserts that an engine runs.
    [[nodiscard]] static GameContext& Current() { return Of(engine::Engine::Current()); }

    // ---- managers ----

    /// The live T, or null (none made yet, or its object is gone). Never makes one.
    template <class T>
    [[nodiscard]] T* TryGet() const {
        const ManagerSlot* slot = FindManager(typeid(T));
        return slot ? static_cast<T*>(slot->manager.Get()) : nullptr;
    }
    /// The live T, where it must exist: its absence is a fault in the
    /// caller, logged, then the program stops rather than run on through a
    /// missing manager.
    template <class T>
    [[nodiscard]] T& Get() const {
        T* manager = TryGet<T>();
        if (!manager) Missing(TypeName<T>());
        return *manager;
    }
    /// The accessor the managers' `Instance()` forwards to: `TryGet`, which
    /// also writes the quit warning while T's quit guard is set, and names
    /// the object the first time it hands out one that was not made by
    /// `MakeCrossScene`.
    template <class T>
    [[nodiscard]] T* Instance() {
        return static_cast<T*>(Instance(typeid(T), TypeName<T>()));
    }
    /// Called by a manager as it wakes. A second live T is a fault in the
    /// composition: logged, and the first one stays the one handed out.
    template <class T>
    void Register(T& manager) {
        Register(typeid(T), manager);
    }
    /// True once a T was registered and its object was destroyed, until
    /// `ResetStatus<T>()` or a new T (T's quit guard).
    template <class T>
    [[nodiscard]] bool QuitGuardSet() const {
        const ManagerSlot* slot = FindManager(typeid(T));
        return slot && slot->registered && !slot->manager.Get();
    }
    /// How many T joined this context so far (the first game's, then one
    /// more for each a restart made again); 0 for none.
    template <class T>
    [[nodiscard]] int MadeCount() const {
        const ManagerSlot* slot = FindManager(typeid(T));
        return slot ? slot->made : 0;
    }
    /// Clears T's quit guard: a gone T then reads as never made.
    template <class T>
    void ResetStatus() {
        ResetStatus(typeid(T));
    }
    /// Clears the quit guard of every manager.
    void ResetQuitGuards();

    /// Makes T on an object of its own that survives scene loads, named
    /// "(singleton) T", unless a live T exists (then that one). The
    /// composition root's way to make the cross-scene managers.
    template <class T>
    T& MakeCrossScene() {
        if (T* live = TryGet<T>()) return *live;
        engine::GameObject& object = NewCrossSceneObject(TypeName<T>());
        making_ = true;
        T* made = object.AddComponent<T>();  // registers itself as it wakes
        making_ = false;
        LogMade(TypeName<T>(), object);
        return *made;
    }

    // ---- the clock ----

    /// The wall clock this game reads (its game clock, the event dates): the
    /// one set here, else the process's (`engine::Clock::Current()`, which
    /// scripted play and the embedded server share).
    [[nodiscard]] const engine::Clock& clock() const;
    /// Sets this game's clock (a test's manual clock); null: the process's.
    void SetClock(std::shared_ptr<const engine::Clock> clock) { clock_ = std::move(clock); }

    // ---- ports ----

    /// Fills port P with `port`, which the caller keeps alive as long as
    /// this context (a test's double).
    template <class P>
    void Fill(P& port) {
        FillSlot(typeid(P), TypeName<P>(), &port, nullptr);
    }
    /// Fills port P with `port`, which the context keeps (the wiring's adapters).
    template <class P>
    void Fill(std::unique_ptr<P> port) {
        P* raw = port.get();
        FillSlot(typeid(P), TypeName<P>(), raw, std::shared_ptr<void>(std::move(port)));
    }
    /// Port P, or null while nobody filled it.
    template <class P>
    [[nodiscard]] P* Port() const {
        const PortSlot* slot = FindPort(typeid(P));
        return slot ? static_cast<P*>(slot->port) : nullptr;
    }
    /// How often port P was filled.
    template <class P>
    [[nodiscard]] int FillCount() const {
        const PortSlot* slot = FindPort(typeid(P));
        return slot ? slot->fills : 0;
    }
    /// One line per port of `Ps` that is not filled exactly once
    /// ("PlayerWorldPort is not filled", "... is filled 2 times"); empty
    /// when all are.
    template <class... Ps>
    [[nodiscard]] std::vector<std::string> PortProblems() const {
        std::vector<std::string> problems;
        (CheckFilled(FillCount<Ps>(), TypeName<Ps>(), problems), ...);
        return problems;
    }

private:
    struct ManagerSlot {
        const std::type_info* type = nullptr;
        engine::Ref<engine::Component> manager;
        bool registered = false;
        bool announced = false;  // the accessor named it (or MakeCrossScene did)
        int made = 0;            // Ts that joined, the live one included
    };
    struct PortSlot {
        const std::type_info* type = nullptr;
        void* port = nullptr;
        std::shared_ptr<void> owned;
        int fills = 0;
    };

    /// The slot of a type in `slots`, or null. A type's type_info is one
    /// object in this program (its libraries are linked in, none loaded), so
    /// its address names the type: asked every frame, often for a manager
    /// that is not there (a screen without an island), the answer costs no
    /// comparison of names.
    template <class Slots>
    [[nodiscard]] static auto* FindSlot(Slots& slots, const std::type_info& type) {
        for (auto& slot : slots) {
            if (slot.type == &type) return &slot;
        }
        return static_cast<decltype(&slots.front())>(nullptr);
    }
    [[nodiscard]] const ManagerSlot* FindManager(const std::type_info& type) const { return FindSlot(managers_, type); }
    [[nodiscard]] ManagerSlot* FindManager(const std::type_info& type) { return FindSlot(managers_, type); }
    void Register(const std::type_info& type, engine::Component& manager);
    engine::Component* Instance(const std::type_info& type, const std::string& name);
    void ResetStatus(const std::type_info& type);
    [[noreturn]] static void Missing(const std::string& name);
    static engine::GameObject& NewCrossSceneObject(const std::string& name);
    static void LogMade(const std::string& name, const engine::GameObject& object);

    [[nodiscard]] const PortSlot* FindPort(const std::type_info& type) const { return FindSlot(ports_, type); }
    [[nodiscard]] PortSlot* FindPort(const std::type_info& type) { return FindSlot(ports_, type); }
    void FillSlot(const std::type_info& type, const std::string& name, void* port, std::shared_ptr<void> owned);
    static void CheckFilled(int fills, const std::string& name, std::vector<std::string>& problems);

    std::vector<ManagerSlot> managers_;
    std::vector<PortSlot> ports_;
    std::shared_ptr<const engine::Clock> clock_;
    bool making_ = false;
};

/// The clock of the current engine's game (the process's when no engine runs).
[[nodiscard]] const engine::Clock& GameClock();

/// Port P of the current engine's game, or null (no engine runs, or nobody
/// filled P).
template <class P>
[[nodiscard]] P* CurrentPort() {
    GameContext* context = GameContext::TryCurrent();
    return context ? context->Port<P>() : nullptr;
}

} // namespace atl::game
