#pragma once

#include "engine/core/Coroutine.hpp"
#include "engine/core/EngineSystem.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/MainLoopDispatcher.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Resources.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Signal.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace atl::engine {

struct EngineSettings {
    /// Duration of one fixed step in seconds.
    float fixedDeltaTime = 0.02f;
    /// Longest frame the fixed steps catch up with; the rest is dropped.
    float maximumDeltaTime = 1.0f / 3.0f;
};

struct RunOptions {
    /// Sleep between frames to hold `framesPerSecond`; false runs frames back to back.
    bool paced = true;
    double framesPerSecond = 60;
    /// Every frame lasts exactly this long (seconds); otherwise the measured time.
    std::optional<float> frameDuration;
    /// Stop after this many frames; unset runs until `Quit`.
    std::optional<std::uint64_t> maxFrames;
};

/// The frame loop and everything it owns: scenes, the objects in them, the
/// timed sequences, the resource registry and the platform systems. One engine
/// is current at a time (the last one constructed, until it is destroyed; then
/// the one before it); the free functions below and `Time` act on it. Main
/// loop only.
///
/// Frame order (`Step`):
///   1. systems' BeginFrame (input)
///   2. scene activation of a pending `LoadSceneAsync`, scene-loaded hooks
///   3. Start of new components
///   4. fixed steps: FixedUpdate by execution order, then systems' FixedStep
///   5. work posted to the main loop from other threads (`mainLoop()`)
///   6. Update by execution order
///   7. timed sequences (NextFrame, WaitForSeconds, WaitUntil)
///   8. LateUpdate by execution order
///   9. timed sequences waiting for the end of the frame
///  10. deferred destroys
///  11. systems' Render
class Engine {
public:
    explicit Engine(EngineSettings settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The current engine; asserts that one exists.
    [[nodiscard]] static Engine& Current();
    [[nodiscard]] static Engine* TryCurrent();

    /// Runs one frame lasting `deltaTime` seconds.
    void Step(float deltaTime);
    /// Runs frames until `Quit` or `options.maxFrames`; returns the frames run.
    std::uint64_t Run(const RunOptions& options);
    /// Ends `Run` after the current frame; components get OnApplicationQuit.
    void Quit();
    [[nodiscard]] bool quitRequested() const { return quitRequested_; }
    /// Tells every active component that the application gained or lost focus.
    void SetFocus(bool hasFocus);

    // Time.
    [[nodiscard]] float deltaTime() const { return deltaTime_; }
    [[nodiscard]] double time() const { return time_; }
    [[nodiscard]] float fixedDeltaTime() const { return settings_.fixedDeltaTime; }
    void SetFixedDeltaTime(float step) { settings_.fixedDeltaTime = step; }
    [[nodiscard]] std::uint64_t frameCount() const { return frameCount_; }

    // Scenes.
    /// Registers the code that builds the scene at `path` ("Scenes/MainScene").
    void RegisterScene(std::string path, SceneBuilder builder);
    [[nodiscard]] bool HasScene(std::string_view path) const;
    /// Starts loading `path`; null (and a warning) when no scene is registered
    /// there. Progress reaches 0.9 in the next frame and activation follows at
    /// the start of the first frame in which it is allowed.
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view path);
    /// Loads `path` at once (start-up). False when no scene is registered there.
    bool LoadScene(std::string_view path);
    [[nodiscard]] Scene& activeScene() { return *activeScene_; }
    /// Every loaded scene: the active one, then the survivors' scene.
    [[nodiscard]] std::vector<Scene*> loadedScenes() const;
    /// Runs after every scene activation, once the new scene is built (a
    /// hook may add hooks: they run from the next activation on).
    void AddSceneLoadedHook(std::function<void(Scene&)> hook);

    // Objects.
    /// Destroys `object` with its children at the end of the frame.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    /// Destroys at once: OnDisable and OnDestroy run before this returns.
    void DestroyImmediate(GameObject* object);
    void DestroyImmediate(Component* component);
    /// Moves a root object (or the root of `object`) to the survivors' scene.
    void DontDestroyOnLoad(GameObject* object);

    /// Components of type T (or derived from it) in the loaded scenes, in the
    /// order they were added; only enabled ones on active objects unless
    /// `includeInactive`. Answered from the registry of components per type:
    /// the cost follows the number of such components, not the size of the tree.
    template <class T>
    [[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        FindObjectsOfType(out, includeInactive);
        return out;
    }
    /// The same into `out` (cleared first), reusing its room: for a query
    /// made every frame.
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        findScratch_.clear();
        CollectRegistered(typeid(T), &IsA<T>, includeInactive, findScratch_);
        out.clear();
        out.reserve(findScratch_.size());
        for (Component* c : findScratch_) {
            if constexpr (std::is_base_of_v<Component, T>) out.push_back(static_cast<T*>(c));
            else out.push_back(dynamic_cast<T*>(c));
        }
    }

    // Systems.
    template <class T>
    T& AddSystem(std::unique_ptr<T> system) {
        T& ref = *system;
        systems_.push_back(std::move(system));
        // A type looked for in vain may be here now.
        for (std::size_t slot = 0; slot < systemsByType_.size(); ++slot) {
            if (!systemsByType_[slot]) systemLooked_[slot] = false;
        }
        return ref;
    }
    /// The first system that is a T, or null. Looked for once, then kept by
    /// type, found or not (until a system is added): input, layout,
    /// navigation and the game's context ask for theirs many times a frame,
    /// some where there is none.
    template <class T>
    [[nodiscard]] T* GetSystem() const {
        const std::size_t slot = SystemSlot<T>();
        if (slot < systemLooked_.size() && systemLooked_[slot]) return static_cast<T*>(systemsByType_[slot]);
        return SearchSystem<T>(slot);
    }
    /// This engine's T, made on first use (from the engine when T takes one).
    /// State that belongs to one world (its navigation surfaces, its kept
    /// interface layout) lives in such a system, so two engines in one
    /// process never share it and a new engine starts clean.
    template <class T>
    T& GetOrAddSystem() {
        if (T* found = GetSystem<T>()) return *found;
        if constexpr (std::is_constructible_v<T, Engine&>) return AddSystem(std::make_unique<T>(*this));
        else return AddSystem(std::make_unique<T>());
    }

    [[nodiscard]] Resources& resources() { return resources_; }

    /// Where other threads hand work to this engine's main loop.
    [[nodiscard]] MainLoopDispatcher& mainLoop() { return *mainLoop_; }
    /// A handle to keep on another thread: it locks to nothing once the engine is gone.
    [[nodiscard]] std::weak_ptr<MainLoopDispatcher> mainLoopHandle() const { return mainLoop_; }

private:
    friend class Component;
    friend class GameObject;

    /// The components of one concrete type, in the order they were added;
    /// destroyed ones leave a hole until the next query closes it.
    struct ComponentBucket {
        std::vector<Component*> members;
        std::size_t holes = 0;
        std::uint32_t ordinal = 0;
    };
    /// Which buckets hold components of a queried type (tested on a member).
    struct TypeQuery {
        std::vector<signed char> verdicts;  // by bucket ordinal: -1 not known yet, 0 no, 1 yes
    };
    /// GetSystem's look for T through every system, kept in T's slot.
    template <class T>
    [[gnu::noinline]] T* SearchSystem(std::size_t slot) const {
        T* found = nullptr;
        for (const auto& s : systems_) {
            if ((found = dynamic_cast<T*>(s.get()))) break;
        }
        if (!closing_) {
            if (systemsByType_.size() <= slot) {
                systemsByType_.resize(slot + 1, nullptr);
                systemLooked_.resize(slot + 1, false);
            }
            systemsByType_[slot] = found;
            systemLooked_[slot] = true;
        }
        return found;
    }
    template <class T>
    static bool IsA(const Component* c) {
        return dynamic_cast<const T*>(c) != nullptr;
    }
    void Register(Component* c, std::type_index type);
    static void Unregister(Component* c);
    void CollectRegistered(std::type_index type, bool (*matches)(const Component*), bool includeInactive,
                           std::vector<Component*>& out) const;
    friend class Transform;
    friend struct NextFrame;
    friend struct WaitForSeconds;
    friend struct WaitForEndOfFrame;
    friend struct WaitUntil;

    struct LiveEntry {
        int order;
        std::uint64_t sequence;
        Component* component;  // null once it left
    };
    struct CoroutineEntry {
        std::uint64_t id;
        Component* owner;
        Ref<Component> ownerRef;
        Coroutine coroutine;
        bool running = false;
        bool cancelled = false;
    };
    enum class SequencePhase { Frame, EndOfFrame };

    [[nodiscard]] Scene& creationScene() { return buildingScene_ ? *buildingScene_ : *activeScene_; }
    std::uint64_t NextSequence() { return ++sequence_; }
    void AddLive(Component* c);
    void RemoveLive(Component* c);
    void MergePendingLive();
    void CompactLive();
    void StartPass();
    /// Calls `f` on every started live component that receives `pass`
    /// (one of Component::FramePass), in execution order.
    template <class F>
    void ForEachLive(std::uint8_t pass, F&& f);

    CoroutineHandle StartCoroutine(Component& owner, Coroutine coroutine);
    void StopCoroutine(Component& owner, CoroutineHandle handle);
    void StopAllCoroutines(const Component& owner);
    void ResumeEntry(CoroutineEntry& entry);
    void RunSequences(SequencePhase phase);
    void CompactSequences();
    [[nodiscard]] bool inEndOfFrame() const { return phase_ == SequencePhase::EndOfFrame; }

    void ProcessSceneLoad();
    void ActivateScene(const std::string& path);
    void FlushDestroys();
    void DestroyScene(Scene& scene);
    void NotifyDestroy(GameObject& object);

    // Before the scenes: components leave their bucket when they are destroyed.
    mutable std::unordered_map<std::type_index, std::unique_ptr<ComponentBucket>> buckets_;
    std::vector<ComponentBucket*> bucketList_;
    mutable std::unordered_map<std::type_index, TypeQuery> queries_;

    std::shared_ptr<MainLoopDispatcher> mainLoop_ = std::make_shared<MainLoopDispatcher>();
    EngineSettings settings_;
    Engine* previous_;  // the engine that was current when this one was made
    float deltaTime_ = 0;
    double time_ = 0;
    double fixedAccumulator_ = 0;
    std::uint64_t frameCount_ = 0;
    std::uint64_t sequence_ = 0;
    bool quitRequested_ = false;
    SequencePhase phase_ = SequencePhase::Frame;

    std::vector<std::unique_ptr<EngineSystem>> systems_;
    /// GetSystem's finds, by the type's slot (systems are only added, and all
    /// let go together when the engine closes).
    mutable std::vector<EngineSystem*> systemsByType_;
    /// Whether T's slot holds the answer (null there: no T).
    mutable std::vector<bool> systemLooked_;
    /// FindObjectsOfType's room (main loop only, nothing runs inside a find).
    mutable std::vector<Component*> findScratch_;
    bool closing_ = false;
    /// A small number per system type asked for, the same in every engine.
    template <class T>
    static std::size_t SystemSlot() {
        static const std::size_t slot = nextSystemSlot_.fetch_add(1);
        return slot;
    }
    static inline std::atomic<std::size_t> nextSystemSlot_{0};
    Resources resources_;

    std::vector<std::pair<std::string, SceneBuilder>> sceneBuilders_;
    Signal<Scene&> sceneLoaded_;
    std::unique_ptr<Scene> activeSceneStorage_;
    Scene* activeScene_ = nullptr;
    Scene* buildingScene_ = nullptr;
    std::unique_ptr<Scene> survivors_;
    std::shared_ptr<SceneLoadOperation> pendingLoad_;
    int nextSceneHandle_ = 1;

    // Every live component (for Start), and per frame pass those whose type
    // declares that call; all sorted by execution order, then creation.
    static constexpr std::size_t kFramePassCount = 3;
    std::vector<LiveEntry> live_;
    std::vector<LiveEntry> passLive_[kFramePassCount];
    std::vector<Component*> pendingLive_;
    bool liveHasHoles_ = false;
    bool startPending_ = false;  // live_ gained components since the last Start pass

    std::vector<std::unique_ptr<CoroutineEntry>> sequences_;
    std::uint64_t nextSequenceId_ = 0;

    std::vector<Ref<GameObject>> pendingDestroyObjects_;
    std::vector<Ref<Component>> pendingDestroyComponents_;
};

// Free functions on the current engine, so game code reads plainly.
inline void Destroy(GameObject* object) { Engine::Current().Destroy(object); }
inline void Destroy(Component* component) { Engine::Current().Destroy(component); }
inline void DestroyImmediate(GameObject* object) { Engine::Current().DestroyImmediate(object); }
inline void DestroyImmediate(Component* component) { Engine::Current().DestroyImmediate(component); }
inline void DontDestroyOnLoad(GameObject* object) { Engine::Current().DontDestroyOnLoad(object); }
inline std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view path) {
    return Engine::Current().LoadSceneAsync(path);
}
template <class T>
[[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Engine::Current().FindObjectsOfType<T>(includeInactive);
}
template <class T>
[[nodiscard]] T* FindObjectOfType(bool includeInactive = false) {
    auto all = Engine::Current().FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

} // namespace atl::engine
