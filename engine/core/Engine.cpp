/*
 * Drives one world from frame to frame: each Step activates a waiting scene, starts new
 * components, runs the fixed and per-frame calls, resumes timed sequences, carries out deferred
 * destroys and renders. Components queue in pendingLive_ and are merged between walks into lists
 * sorted by execution order, then creation. While callbacks run, leaving components are only
 * nulled and stopped sequences only flagged; compaction removes both at points where no walk is
 * under way. A separate registry of buckets per type answers object queries. Callbacks may create
 * or destroy nearly anything, so loops go by index, over snapshots of Refs or over lists moved out
 * first.
 */
#include "engine/core/Engine.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <thread>

namespace atl::engine {
namespace {

// Set by the constructor, by each Step and by the destructor, which finally puts previous_ back.
Engine* g_current = nullptr;

// The one ordering used by all live lists. Order 0 with sequence 9 comes before order 1 with
// sequence 2; at equal order, sequence 3 comes before 9.
bool LiveBefore(const auto& a, int order, std::uint64_t sequence) {
    return a.order != order ? a.order < order : a.sequence < sequence;
}

} // namespace

// previous_ reads g_current in the initializer list, before the body overwrites it. The first
// scene gets handle 1 and the survivors' scene handle 2.
Engine::Engine(EngineSettings settings) : settings_(settings), previous_(g_current) {
    g_current = this;
    activeSceneStorage_ = std::make_unique<Scene>("Untitled", nextSceneHandle_++);
    activeScene_ = activeSceneStorage_.get();
    survivors_ = std::make_unique<Scene>("DontDestroyOnLoad", nextSceneHandle_++);
}

// The order matters: scenes go first, so their callbacks still find systems and sequences, then
// the sequences, then the systems. Making this engine current lets those callbacks reach it
// through the free functions even if another engine ran last.
Engine::~Engine() {
    g_current = this;
    // Objects get their OnDisable/OnDestroy while the engine is still whole.
    DestroyScene(*activeScene_);
    DestroyScene(*survivors_);
    FlushDestroys();
    sequences_.clear();
    // From here SearchSystem still searches but no longer stores what it finds, so a lookup during
    // teardown can't refill the tables cleared below with pointers to dying systems.
    closing_ = true;
    systemsByType_.clear();
    systemLooked_.clear();
    systems_.clear();
    // Work still waiting is let go here, on the main loop, not on whichever
    // thread drops the last handle.
    {
        // After the swap the old dispatcher belongs to this block, while mainLoop_ already holds a
        // fresh empty one. Destructors of the dropped work can therefore still call mainLoop().
        auto waiting = std::make_shared<MainLoopDispatcher>();
        mainLoop_.swap(waiting);
    }
    // An engine made while another ran (a test inside a test) hands back to it.
    g_current = previous_;
}

Engine& Engine::Current() {
    assert(g_current && "no engine is running");
    return *g_current;
}

// Null when no engine exists, where Current would assert.
Engine* Engine::TryCurrent() { return g_current; }

// ---------------------------------------------------------------------------
// Frame loop

void Engine::Step(float deltaTime) {
    // With several engines stepped in turn, callbacks must reach the one that is running now.
    g_current = this;
    ++frameCount_;
    deltaTime_ = deltaTime;
    time_ += static_cast<double>(deltaTime);

    // By index: a system may make another on first use (GetOrAddSystem).
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeginFrame();

    // A scene activated here has its components merged and started just below, so they get their
    // first Update in this same frame.
    ProcessSceneLoad();
    MergePendingLive();
    StartPass();

    // Fixed steps catch up with the frame time, but never with more than
    // maximumDeltaTime of it (a long stall must not freeze the game in steps).
    fixedAccumulator_ += std::min(deltaTime, settings_.maximumDeltaTime);
    // Copied once per frame: a FixedUpdate that calls SetFixedDeltaTime changes the step from the
    // next frame on.
    const float step = settings_.fixedDeltaTime;
    // A step of zero or less runs no fixed steps, since it would never use up the accumulator.
    // With a step of 0.02, a frame of 0.05 runs two steps and carries about 0.01 over, so the next
    // such frame runs three. A stall of 2 s counts as 1/3 s by default: 16 steps from an empty
    // accumulator. The 1e-9 keeps rounding from delaying a step that is due.
    while (step > 0 && fixedAccumulator_ >= static_cast<double>(step) - 1e-9) {
        fixedAccumulator_ -= step;
        // Code that reads deltaTime() inside a fixed step gets the step's length; the frame's own
        // length is put back after the loop.
        deltaTime_ = step;
        ForEachLive(Component::kFixedUpdatePass, [](Component& c) { c.FixedUpdate(); });
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(step);
        // Components made during this step get Start before the next fixed step, or before Update
        // if this was the last.
        MergePendingLive();
        StartPass();
    }
    deltaTime_ = deltaTime;

    // Answers that arrived on other threads, before anything updates on them.
    // Components they add start in the next frame, as those added in Update.
    mainLoop_->Drain();

    ForEachLive(Component::kUpdatePass, [](Component& c) { c.Update(); });
    RunSequences(SequencePhase::Frame);
    ForEachLive(Component::kLateUpdatePass, [](Component& c) { c.LateUpdate(); });
    RunSequences(SequencePhase::EndOfFrame);
    // Destroys come before the two compactions because they null live entries and cancel
    // sequences, which are then removed in the same frame.
    FlushDestroys();
    CompactLive();
    CompactSequences();

    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render();
}

std::uint64_t Engine::Run(const RunOptions& options) {
    using clock = std::chrono::steady_clock;
    // Rates below 1 are raised to 1, which also rules out division by zero. 60 gives a period of
    // about 16.7 ms.
    const auto framePeriod = std::chrono::duration_cast<clock::duration>(
        std::chrono::duration<double>(1.0 / std::max(1.0, options.framesPerSecond)));
    auto last = clock::now();
    auto next = last;
    std::uint64_t frames = 0;
    // The first frame has nothing measured yet and is given the nominal length.
    float measured = static_cast<float>(1.0 / std::max(1.0, options.framesPerSecond));
    // Tested before each frame: a maxFrames of 0, or a Quit made before Run, runs no frame at all.
    while (!quitRequested_ && (!options.maxFrames || frames < *options.maxFrames)) {
        Step(options.frameDuration ? *options.frameDuration : measured);
        ++frames;
        if (options.paced) {
            // The deadline moves by whole periods rather than from the present time, so a late
            // wake-up is made good by a shorter sleep next time. Being 100 ms late at 60 frames
            // per second means a few frames without sleep; beyond 250 ms the backlog is dropped.
            next += framePeriod;
            const auto now = clock::now();
            if (next > now) {
                std::this_thread::sleep_until(next);
            } else if (now - next > std::chrono::milliseconds(250)) {
                next = now;  // far behind: start pacing afresh instead of racing
            }
        }
        const auto now = clock::now();
        // Taken after the sleep, so the next frame's delta covers work and waiting together.
        measured = std::chrono::duration<float>(now - last).count();
        last = now;
    }
    return frames;
}

void Engine::Quit() {
    if (quitRequested_) return;
    // Set before the handlers run, so a handler that calls Quit again returns at once instead of
    // notifying everyone twice.
    quitRequested_ = true;
    // A handler may destroy other components at once: hold references, taken
    // before the first handler runs, rather than pointers.
    const auto found = FindObjectsOfType<Component>();
    const std::vector<Ref<Component>> all(found.begin(), found.end());
    for (const auto& ref : all) {
        // Get gives null for a component that an earlier handler destroyed. Components added by a
        // handler are not in the snapshot and are not told.
        if (Component* c = ref.Get()) c->OnApplicationQuit();
    }
}

// Reaches only components that are enabled on active objects at the moment of the call.
void Engine::SetFocus(bool hasFocus) {
    // As in Quit: a handler may destroy the components after it.
    const auto found = FindObjectsOfType<Component>();
    const std::vector<Ref<Component>> all(found.begin(), found.end());
    for (const auto& ref : all) {
        if (Component* c = ref.Get()) c->OnApplicationFocus(hasFocus);
    }
}

// ---------------------------------------------------------------------------
// The registry of components per type

void Engine::Register(Component* c, std::type_index type) {
    // `type` must be the component's concrete type, because queries test a single member and apply
    // the answer to the whole bucket.
    auto& bucket = buckets_[type];
    if (!bucket) {
        bucket = std::make_unique<ComponentBucket>();
        // The ordinal is the bucket's index in bucketList_ and in every query's verdicts. Buckets
        // are never removed, so it stays valid.
        bucket->ordinal = static_cast<std::uint32_t>(bucketList_.size());
        bucketList_.push_back(bucket.get());
    }
    c->bucket_ = bucket.get();
    c->bucketSlot_ = static_cast<std::uint32_t>(bucket->members.size());
    bucket->members.push_back(c);
}

// Leaves a hole instead of erasing, so the cost is constant and the slots stored in the other
// components stay right. A second call finds bucket_ null and does nothing.
void Engine::Unregister(Component* c) {
    auto* bucket = static_cast<ComponentBucket*>(c->bucket_);
    if (!bucket) return;
    bucket->members[c->bucketSlot_] = nullptr;
    ++bucket->holes;
    c->bucket_ = nullptr;
}

void Engine::CollectRegistered(std::type_index type, bool (*matches)(const Component*), bool includeInactive,
                               std::vector<Component*>& out) const {
    TypeQuery& query = queries_[type];
    // Buckets made since this type was last asked for get -1, while known verdicts are kept.
    query.verdicts.resize(bucketList_.size(), -1);
    std::size_t contributing = 0;
    for (ComponentBucket* bucket : bucketList_) {
        // Members [A, null, C] become [A, C], and C's slot changes from 2 to 1. Without that
        // update a later Unregister would null the wrong place. Writing in place works because w
        // never passes the element being read.
        if (bucket->holes > 0) {
            // Close the holes, keeping the order, and tell the movers their new place.
            std::size_t w = 0;
            for (Component* c : bucket->members) {
                if (!c) continue;
                c->bucketSlot_ = static_cast<std::uint32_t>(w);
                bucket->members[w++] = c;
            }
            bucket->members.resize(w);
            bucket->holes = 0;
        }
        // An empty bucket has no member to test, so its verdict stays unknown until one is
        // registered.
        if (bucket->members.empty()) continue;
        signed char& verdict = query.verdicts[bucket->ordinal];
        // Every member of a bucket has the same type: one tells for all.
        if (verdict < 0) verdict = matches(bucket->members.front()) ? 1 : 0;
        if (verdict == 0) continue;
        const std::size_t before = out.size();
        for (Component* c : bucket->members) {
            // A component being destroyed is left out even with includeInactive, although it keeps
            // its place in the bucket until it is unregistered.
            if (c->destroying_) continue;
            if (!includeInactive && !(c->enabled_ && c->gameObject_->activeInHierarchy())) continue;
            out.push_back(c);
        }
        if (out.size() > before) ++contributing;
    }
    // One bucket is already in the order its members were added. Only results drawn from several
    // need sorting, to interleave them by sequence.
    if (contributing > 1) {
        std::sort(out.begin(), out.end(), [](const Component* a, const Component* b) { return a->sequence_ < b->sequence_; });
    }
}

// ---------------------------------------------------------------------------
// Components that receive per-frame calls, kept sorted by execution order.

void Engine::AddLive(Component* c) { pendingLive_.push_back(c); }

namespace {

// Bit n of Component::framePasses() is passLive_[n].
constexpr std::uint8_t PassBit(std::size_t pass) { return static_cast<std::uint8_t>(1u << pass); }

// Binary search in a sorted list. It finds the entry only if the component's order and sequence
// are the same as when it was merged. The nulled entry keeps both values, so the list stays sorted
// for later searches.
template <class Entry>
void NullEntry(std::vector<Entry>& list, Component* c, int order, std::uint64_t sequence) {
    auto it = std::partition_point(list.begin(), list.end(),
                                   [&](const Entry& e) { return LiveBefore(e, order, sequence); });
    if (it != list.end() && it->component == c) it->component = nullptr;
}

} // namespace

// A component that has not been merged yet is in no list, so taking it out of the queue is enough.
// Otherwise it is nulled in live_ and in the pass lists its framePasses_ name.
void Engine::RemoveLive(Component* c) {
    if (auto it = std::find(pendingLive_.begin(), pendingLive_.end(), c); it != pendingLive_.end()) {
        pendingLive_.erase(it);
        return;
    }
    NullEntry(live_, c, c->executionOrder_, c->sequence_);
    for (std::size_t pass = 0; pass < kFramePassCount; ++pass) {
        if (c->framePasses_ & PassBit(pass)) NullEntry(passLive_[pass], c, c->executionOrder_, c->sequence_);
    }
    liveHasHoles_ = true;
}

// Must not run during a walk, because compacting and sorting both move entries.
void Engine::MergePendingLive() {
    if (pendingLive_.empty()) return;
    CompactLive();
    std::vector<Component*> pending;
    pending.swap(pendingLive_);
    std::sort(pending.begin(), pending.end(), [](Component* a, Component* b) {
        return a->executionOrder_ != b->executionOrder_ ? a->executionOrder_ < b->executionOrder_
                                                        : a->sequence_ < b->sequence_;
    });
    // Appends the sorted newcomers; a bit of 0 takes them all, for live_. With orders 0 and 5
    // present, a newcomer of order 7 needs no sort, while one of order 3 does. A list that was
    // empty is in order already.
    auto merge = [&](std::vector<LiveEntry>& list, std::uint8_t bit) {
        const std::size_t before = list.size();
        for (Component* c : pending) {
            if (bit == 0 || (c->framePasses_ & bit)) list.push_back({c->executionOrder_, c->sequence_, c});
        }
        if (before == 0 || before == list.size()) return;
        // Only when the newcomers do not all sort after what was there.
        if (LiveBefore(list[before], list[before - 1].order, list[before - 1].sequence)) {
            std::stable_sort(list.begin(), list.end(),
                             [](const LiveEntry& a, const LiveEntry& b) { return LiveBefore(a, b.order, b.sequence); });
        }
    };
    merge(live_, 0);
    for (std::size_t pass = 0; pass < kFramePassCount; ++pass) merge(passLive_[pass], PassBit(pass));
    startPending_ = true;
}

// Erasing shifts the entries, so this runs only between walks; during a walk an index would skip
// components.
void Engine::CompactLive() {
    if (!liveHasHoles_) return;
    auto left = [](const LiveEntry& e) { return e.component == nullptr; };
    std::erase_if(live_, left);
    for (auto& list : passLive_) std::erase_if(list, left);
    liveHasHoles_ = false;
}

// Turns the pass bit into a list index: bit 1 is list 0, bit 2 list 1, bit 4 list 2. `pass` must
// be exactly one of these bits, as the index is used without a further check.
template <class F>
void Engine::ForEachLive(std::uint8_t pass, F&& f) {
    std::size_t index = 0;
    while (index < kFramePassCount && PassBit(index) != pass) ++index;
    const std::vector<LiveEntry>& list = passLive_[index];
    // The list does not grow during the walk (new components wait in
    // pendingLive_); entries that leave are nulled, so re-read each one.
    for (std::size_t i = 0; i < list.size(); ++i) {
        // A component never gets a per-frame call before its Start.
        if (Component* c = list[i].component; c && c->started_) f(*c);
    }
}

void Engine::StartPass() {
    // Once a pass is through, every component in live_ has started; only a
    // merge brings unstarted ones, so frames without newcomers skip the walk.
    if (!startPending_) return;
    startPending_ = false;
    for (std::size_t i = 0; i < live_.size(); ++i) {
        Component* c = live_[i].component;
        if (c && !c->started_) {
            // Set before the call, so code run from inside Start already sees the component as
            // started.
            c->started_ = true;
            c->Start();
        }
    }
}

// ---------------------------------------------------------------------------
// Timed sequences

CoroutineHandle Engine::StartCoroutine(Component& owner, Coroutine coroutine) {
    // A coroutine with nothing left to run gets an empty handle and no entry.
    if (coroutine.done()) return {};
    auto entry = std::make_unique<CoroutineEntry>();
    entry->id = ++nextSequenceId_;
    entry->owner = &owner;
    // The Ref tells whether the owner still exists; the raw pointer beside it is only compared, to
    // match stop requests.
    entry->ownerRef = Ref<Component>(&owner);
    entry->coroutine = std::move(coroutine);
    // The entry lives on the heap, so this reference holds even if the first part starts more
    // coroutines and sequences_ grows.
    CoroutineEntry& e = *entry;
    sequences_.push_back(std::move(entry));
    const CoroutineHandle handle{e.id};
    ResumeEntry(e);  // the first part runs at once
    return handle;
}

// For A awaiting B awaiting C, only C is resumed. The running flag keeps CompactSequences from
// destroying a frame that is still executing.
void Engine::ResumeEntry(CoroutineEntry& entry) {
    // Resume the innermost nested sequence; finishing hands back to its parent.
    Coroutine::Handle leaf = entry.coroutine.handle();
    while (leaf.promise().child) leaf = leaf.promise().child;
    entry.running = true;
    leaf.resume();
    entry.running = false;
}

// Only flags the entry, since the call may come from inside the sequence itself or from a
// RunSequences walk. A sequence that stops itself runs on to its next suspension. A handle passed
// with another owner matches nothing.
void Engine::StopCoroutine(Component& owner, CoroutineHandle handle) {
    for (auto& e : sequences_) {
        if (e->id == handle.id && e->owner == &owner) e->cancelled = true;
    }
}

void Engine::StopAllCoroutines(const Component& owner) {
    for (auto& e : sequences_) {
        if (e->owner == &owner) e->cancelled = true;
    }
}

void Engine::RunSequences(SequencePhase phase) {
    phase_ = phase;
    // Sequences started during this walk wait for their own first resume.
    const std::size_t count = sequences_.size();
    for (std::size_t i = 0; i < count; ++i) {
        CoroutineEntry& e = *sequences_[i];
        if (e.cancelled || e.coroutine.done()) continue;
        // Covers an owner that went away without its sequences being stopped: they must not resume
        // into a dead component.
        if (!e.ownerRef) {
            e.cancelled = true;
            continue;
        }
        Coroutine::Handle leaf = e.coroutine.handle();
        while (leaf.promise().child) leaf = leaf.promise().child;
        auto& p = leaf.promise();
        // Frame times are floats: 50 frames of 0.02 s fall a hair short of 1 s.
        constexpr double kTimeTolerance = 1e-5;
        bool ready = false;
        // Timed waits need both the frame and the time to be reached: with resumeTime 3.0, a time_
        // of 2.999995 is enough. An Until wait without a predicate counts as met. Frame and
        // EndOfFrame waits are answered only in their own phase.
        switch (p.wait) {
        case Coroutine::WaitKind::None:
            ready = true;
            break;
        case Coroutine::WaitKind::Frames:
            ready = phase == SequencePhase::Frame && frameCount_ >= p.resumeFrame && time_ + kTimeTolerance >= p.resumeTime;
            break;
        case Coroutine::WaitKind::EndOfFrame:
            ready = phase == SequencePhase::EndOfFrame && frameCount_ >= p.resumeFrame;
            break;
        case Coroutine::WaitKind::Until:
            ready = phase == SequencePhase::Frame && frameCount_ >= p.resumeFrame && (!p.until || p.until());
            break;
        case Coroutine::WaitKind::Child:
            break;
        }
        // Asked again because the predicate just called may have stopped this very sequence.
        if (ready && !e.cancelled) {
            // Cleared before resuming, because the coroutine records its next wait while it runs;
            // clearing afterwards would wipe that out.
            p.wait = Coroutine::WaitKind::None;
            p.until = nullptr;
            ResumeEntry(e);
        }
    }
    // Outside the end-of-frame walk, inEndOfFrame() must answer false.
    phase_ = SequencePhase::Frame;
}

void Engine::CompactSequences() {
    // Destroying a frame runs its locals' destructors; never while it runs.
    std::erase_if(sequences_, [](const std::unique_ptr<CoroutineEntry>& e) {
        return !e->running && (e->cancelled || e->coroutine.done());
    });
}

// ---------------------------------------------------------------------------
// Scenes

void Engine::RegisterScene(std::string path, SceneBuilder builder) {
    // Registering a path again replaces its builder and keeps one entry per path.
    for (auto& [p, b] : sceneBuilders_) {
        if (p == path) {
            b = std::move(builder);
            return;
        }
    }
    sceneBuilders_.emplace_back(std::move(path), std::move(builder));
}

bool Engine::HasScene(std::string_view path) const {
    return std::any_of(sceneBuilders_.begin(), sceneBuilders_.end(), [&](const auto& e) { return e.first == path; });
}

std::shared_ptr<SceneLoadOperation> Engine::LoadSceneAsync(std::string_view path) {
    if (!HasScene(path)) {
        Log::Warning("Scene '" + std::string(path) + "' couldn't be loaded because it has not been registered");
        return nullptr;
    }
    auto op = std::make_shared<SceneLoadOperation>();
    op->path_ = std::string(path);
    op->requestedFrame_ = frameCount_;
    // Only one load waits at a time: a newer request takes the place of an older one, which is
    // then not activated.
    pendingLoad_ = op;
    return op;
}

// The active scene's objects are destroyed before this returns, so a component in that scene must
// not touch its own state after calling it.
bool Engine::LoadScene(std::string_view path) {
    if (!HasScene(path)) {
        Log::Warning("Scene '" + std::string(path) + "' couldn't be loaded because it has not been registered");
        return false;
    }
    // The copy outlives the old scene, which may own the text that `path` points to.
    ActivateScene(std::string(path));
    return true;
}

std::vector<Scene*> Engine::loadedScenes() const { return {activeScene_, survivors_.get()}; }

void Engine::AddSceneLoadedHook(std::function<void(Scene&)> hook) { sceneLoaded_.AddListener(std::move(hook)); }

void Engine::ProcessSceneLoad() {
    if (!pendingLoad_) return;
    SceneLoadOperation& op = *pendingLoad_;
    // Code-built scenes have nothing to read from disk: loading completes in
    // the frame after the request and then waits for activation.
    if (frameCount_ > op.requestedFrame_) op.progress_ = std::max(op.progress_, 0.9f);
    if (op.progress_ >= 0.9f && op.allowSceneActivation_) {
        // `op` refers into the object that pendingLoad_ holds, so `keep` holds it alive if the
        // caller dropped its handle. Clearing pendingLoad_ before activation lets the builder or a
        // hook request another load without losing it.
        auto keep = pendingLoad_;
        pendingLoad_.reset();
        ActivateScene(op.path_);
        op.progress_ = 1.0f;
        op.isDone_ = true;
    }
}

void Engine::ActivateScene(const std::string& path) {
    // A copy, because the builder may itself register scenes, which can replace or move the stored
    // functions while this one runs.
    SceneBuilder builder;
    for (auto& [p, b] : sceneBuilders_) {
        if (p == path) builder = b;
    }
    DestroyScene(*activeScene_);
    // Destroys requested by the old scene's callbacks are finished before the new scene exists.
    FlushDestroys();
    auto scene = std::make_unique<Scene>(path, nextSceneHandle_++);
    activeScene_ = scene.get();
    activeSceneStorage_ = std::move(scene);
    // While this is set, creationScene() answers with the scene under construction.
    buildingScene_ = activeScene_;
    if (builder) builder(*activeScene_);
    buildingScene_ = nullptr;
    sceneLoaded_.Invoke(*activeScene_);
}

// Looks at roots_ afresh after each object, so roots added by a callback are destroyed too. Going
// from the back keeps each erase cheap.
void Engine::DestroyScene(Scene& scene) {
    while (!scene.roots_.empty()) DestroyImmediate(scene.roots_.back().get());
}

// ---------------------------------------------------------------------------
// Destruction

void Engine::Destroy(GameObject* object) {
    if (!object || object->destroyRequested_) return;
    // Makes further requests for the same object do nothing. Components have no such flag and may
    // be queued twice; the second Ref is empty by the time it is reached.
    object->destroyRequested_ = true;
    pendingDestroyObjects_.emplace_back(object);
}

void Engine::Destroy(Component* component) {
    if (!component || component->destroying_) return;
    pendingDestroyComponents_.emplace_back(component);
}

void Engine::FlushDestroys() {
    // OnDestroy may destroy more: keep going until nothing is pending.
    while (!pendingDestroyObjects_.empty() || !pendingDestroyComponents_.empty()) {
        // Moved to a local list, so OnDestroy can queue more without disturbing this loop; the
        // outer loop picks those up. A moved-from vector has no promised content, hence the clear.
        auto components = std::move(pendingDestroyComponents_);
        pendingDestroyComponents_.clear();
        for (auto& ref : components) DestroyImmediate(ref.Get());
        auto objects = std::move(pendingDestroyObjects_);
        pendingDestroyObjects_.clear();
        for (auto& ref : objects) DestroyImmediate(ref.Get());
    }
}

// For a parent P with child C the calls are P.OnDisable, C.OnDisable, C.OnDestroy, P.OnDestroy.
// Each child is finished completely before the next one begins. Nothing is freed here;
// DestroyImmediate does that afterwards.
void Engine::NotifyDestroy(GameObject& object) {
    // Disable everything below first, then tell every component it is going.
    object.destroying_ = true;
    object.destroyRequested_ = true;
    // Refs rather than pointers, as any callback below may free a component or a child that is
    // still to be visited.
    std::vector<Ref<Component>> components;
    for (auto& c : object.components_) components.emplace_back(c.get());
    for (auto& ref : components) {
        Component* c = ref.Get();
        if (!c) continue;
        StopAllCoroutines(*c);
        if (c->live_) {
            // Cleared before OnDisable, so a nested destroy from that callback doesn't remove and
            // disable the component a second time.
            c->live_ = false;
            RemoveLive(c);
            c->OnDisable();
        }
    }
    std::vector<Ref<GameObject>> children;
    for (auto& child : object.transform_.children_) children.emplace_back(child.get());
    for (auto& ref : children) {
        if (GameObject* child = ref.Get()) NotifyDestroy(*child);
    }
    for (auto& ref : components) {
        Component* c = ref.Get();
        if (!c || c->destroying_) continue;
        c->destroying_ = true;
        // OnDestroy pairs with awakening: a component that never awoke isn't told.
        if (c->awoken_) c->OnDestroy();
    }
}

void Engine::DestroyImmediate(GameObject* object) {
    if (!object || object->destroying_) return;
    object->transform_.TouchStructure();
    Ref<GameObject> ref(object);
    NotifyDestroy(*object);
    if (!ref) return;  // a callback already freed it
    auto& siblings = object->transform_.Siblings();
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == object; });
    if (it == siblings.end()) return;
    // Taken out of the list before it is deleted, so destructors that look at the siblings no
    // longer find it.
    std::unique_ptr<GameObject> doomed = std::move(*it);
    siblings.erase(it);
    doomed.reset();
}

void Engine::DestroyImmediate(Component* component) {
    if (!component || component->destroying_) return;
    component->transform().TouchStructure();
    // Read before the callbacks, because they may free the component; afterwards its pointer is
    // only compared.
    GameObject& owner = component->gameObject();
    StopAllCoroutines(*component);
    if (component->live_) {
        component->live_ = false;
        RemoveLive(component);
        component->OnDisable();
    }
    component->destroying_ = true;
    if (component->awoken_) component->OnDestroy();
    auto& list = owner.components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == component; });
    if (it != list.end()) list.erase(it);
}

void Engine::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // Only whole trees move: given a child, its root goes along with everything below it.
    GameObject& root = object->transform_.root().gameObject();
    if (root.scene_ == survivors_.get()) return;
    auto& roots = root.scene_->roots_;
    auto it = std::find_if(roots.begin(), roots.end(), [&](const auto& p) { return p.get() == &root; });
    if (it == roots.end()) return;
    // Ownership passes from the old scene's roots to the survivors' scene, which ActivateScene
    // leaves alone.
    std::unique_ptr<GameObject> moved = std::move(*it);
    roots.erase(it);
    moved->SetSceneRecursive(*survivors_);
    survivors_->roots_.push_back(std::move(moved));
}

// ---------------------------------------------------------------------------
// Time

namespace Time {
// These need a current engine. Inside FixedUpdate, deltaTime() returns the fixed step.
float deltaTime() { return Engine::Current().deltaTime(); }
double time() { return Engine::Current().time(); }
float fixedDeltaTime() { return Engine::Current().fixedDeltaTime(); }
std::uint64_t frameCount() { return Engine::Current().frameCount(); }
} // namespace Time

} // namespace atl::engine
