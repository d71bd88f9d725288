/*
 * Drives the object model through real frames and checks callback order, deferred and immediate
 * destruction, lookups, transforms and ids. Recorder components write each callback to the vector
 * behind g_events, which the fixture sets for the length of a test. Tests build objects in the
 * current engine, call Step to advance frames, and compare the recorded list, often clearing it
 * first to drop setup callbacks. The last tests cover id reuse and cached world positions.
 */
#include "engine/core/Engine.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include <string>
#include <vector>

using namespace atl::engine;

namespace {

// Null outside a test body: TearDown clears it before the fixture's engine is destroyed, so
// callbacks from that shutdown are not recorded.
std::vector<std::string>* g_events = nullptr;

// Writes "label:callback" for each lifecycle call, so one shared list shows the order across
// several components.
struct Recorder : Component {
    explicit Recorder(std::string l = "r") : label(std::move(l)) {}
    std::string label;
    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void Start() override { Add("Start"); }
    void Update() override { Add("Update"); }
    void OnDisable() override { Add("OnDisable"); }
    void OnDestroy() override { Add("OnDestroy"); }
    void Add(const std::string& what) {
        if (g_events) g_events->push_back(label + ":" + what);
    }
};

struct EarlyRecorder : Recorder {
    using Recorder::Recorder;
    // Lower values run earlier; a plain Recorder falls between this and LateRecorder's 50.
    static constexpr int ExecutionOrder = -100;
};
struct LateRecorder : Recorder {
    using Recorder::Recorder;
    static constexpr int ExecutionOrder = 50;
};

class ObjectsTest : public ::testing::Test {
protected:
    void SetUp() override { g_events = &events; }
    void TearDown() override { g_events = nullptr; }
    std::vector<std::string> events;
    // Declared after events, so it is destroyed first and the vector outlives the engine.
    Engine engine;
};

TEST_F(ObjectsTest, LifecycleRunsInOrderAcrossFrames) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    // Both callbacks run inside AddComponent; Start waits for the first frame.
    EXPECT_EQ(events, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    engine.Step(0.1f);
    engine.Step(0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:Start", "r:Update", "r:Update"}));
}

TEST_F(ObjectsTest, DestroyIsDeferredToTheEndOfTheFrameAndReferencesReadNull) {
    struct Destroyer : Component {
        GameObject* target = nullptr;
        bool sawAliveAfterDestroy = false;
        void Update() override {
            // Clearing target after the first Destroy makes later updates return here, so the
            // pointer is never used once the object is gone.
            if (!target) return;
            Destroy(target);
            // A Ref made right after Destroy still resolves, because the object lives until the
            // frame ends.
            sawAliveAfterDestroy = Ref<GameObject>(target).Get() != nullptr;
            target = nullptr;
        }
    };
    auto* victim = GameObject::Create("victim");
    auto* child = GameObject::Create("child", &victim->transform());
    auto* rec = child->AddComponent<Recorder>();
    Ref<GameObject> victimRef(victim);
    Ref<Recorder> recRef(rec);
    auto* destroyer = GameObject::Create("d")->AddComponent<Destroyer>();
    destroyer->target = victim;

    engine.Step(0.1f);
    EXPECT_TRUE(destroyer->sawAliveAfterDestroy);
    EXPECT_FALSE(victimRef);
    // The recorder sits on the victim's child, so this shows that destruction takes in the whole
    // subtree.
    EXPECT_FALSE(recRef);
    EXPECT_EQ(recRef.Get(), nullptr);
    ASSERT_GE(events.size(), 2u);
    // Only the tail is compared, as the recorder also went through its ordinary callbacks earlier.
    EXPECT_EQ(events[events.size() - 2], "r:OnDisable");
    EXPECT_EQ(events.back(), "r:OnDestroy");
    // The destroyer's own object is the one root left.
    EXPECT_EQ(engine.activeScene().rootCount(), 1u);
}

TEST_F(ObjectsTest, DestroyImmediateRunsCallbacksAtOnce) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    events.clear();
    DestroyImmediate(go);
    // No Step is called; the callbacks have run by the time DestroyImmediate returns.
    EXPECT_EQ(events, (std::vector<std::string>{"r:OnDisable", "r:OnDestroy"}));
    EXPECT_EQ(engine.activeScene().rootCount(), 0u);
}

TEST_F(ObjectsTest, InactiveObjectsDeferAwakeAndSkipUpdate) {
    auto* parent = GameObject::Create("parent");
    parent->SetActive(false);
    auto* child = GameObject::Create("child", &parent->transform());
    child->AddComponent<Recorder>();
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own flag stays true; only the parent's flag keeps it inactive in the hierarchy.
    EXPECT_TRUE(child->activeSelf());
    engine.Step(0.1f);
    EXPECT_TRUE(events.empty());
    // Activation releases the held-back Awake and OnEnable, and the next frame adds Start and
    // Update.
    parent->SetActive(true);
    engine.Step(0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:Start", "r:Update"}));
    events.clear();
    parent->SetActive(false);
    // Deactivation only disables; OnDestroy must not appear.
    EXPECT_EQ(events, (std::vector<std::string>{"r:OnDisable"}));
}

TEST_F(ObjectsTest, UpdateFollowsExecutionOrderThenCreationOrder) {
    auto* go = GameObject::Create("a");
    go->AddComponent<LateRecorder>("late");
    go->AddComponent<Recorder>("first");
    go->AddComponent<EarlyRecorder>("early");
    go->AddComponent<Recorder>("second");
    // This first frame uses up the Start calls, so after the clear the second frame holds updates
    // alone.
    engine.Step(0.1f);
    events.clear();
    engine.Step(0.1f);
    // "first" and "second" share the default order and so keep the order in which they were added;
    // "late" was added before all others yet runs last.
    EXPECT_EQ(events, (std::vector<std::string>{"early:Update", "first:Update", "second:Update", "late:Update"}));
}

TEST_F(ObjectsTest, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        bool spawned = false;
        void Update() override {
            // Spawns once; without the flag the second frame would add another component and spoil
            // the expected list.
            if (spawned) return;
            spawned = true;
            gameObject().AddComponent<Recorder>("new");
        }
    };
    GameObject::Create("a")->AddComponent<Spawner>();
    engine.Step(0.1f);
    // Awake and OnEnable run at once even in the middle of a pass, but the newcomer gets neither
    // Start nor Update in this frame.
    EXPECT_EQ(events, (std::vector<std::string>{"new:Awake", "new:OnEnable"}));
    engine.Step(0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"new:Awake", "new:OnEnable", "new:Start", "new:Update"}));
}

TEST_F(ObjectsTest, FindObjectsOfTypeSeesOnlyActiveEnabledInStableOrder) {
    auto* a = GameObject::Create("a")->AddComponent<Recorder>();
    auto* b = GameObject::Create("b")->AddComponent<Recorder>();
    auto* c = GameObject::Create("c", &a->transform())->AddComponent<Recorder>();
    auto* off = GameObject::Create("off")->AddComponent<Recorder>();
    off->SetEnabled(false);
    auto* hidden = GameObject::Create("hidden")->AddComponent<Recorder>();
    hidden->gameObject().SetActive(false);
    // The order they were added in, whatever the tree (c is a's child, added after b).
    EXPECT_EQ(FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{a, b, c}));
    // Passing true also counts the disabled component and the one on an inactive object: a, b, c,
    // off and hidden.
    EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 5u);
    // Derived types are found through their base, in the same order.
    auto* early = GameObject::Create("early")->AddComponent<EarlyRecorder>();
    // Removing one from the middle must not disturb the order of the rest.
    DestroyImmediate(&b->gameObject());
    EXPECT_EQ(FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{a, c, early}));
    EXPECT_EQ(FindObjectOfType<EarlyRecorder>(), early);
    DestroyImmediate(early);
    EXPECT_EQ(FindObjectOfType<EarlyRecorder>(), nullptr);
}

TEST_F(ObjectsTest, GetComponentFindsDerivedTypesAndChildren) {
    auto* root = GameObject::Create("root");
    auto* child = GameObject::Create("child", &root->transform());
    auto* early = child->AddComponent<EarlyRecorder>();
    EXPECT_EQ(root->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), early);
    // An inactive child is skipped by the plain search and found again when inactive objects are
    // asked for.
    child->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), early);
}

TEST_F(ObjectsTest, TransformComposesPositionScaleRotationAndKeepsWorldOnReparent) {
    auto* parent = GameObject::Create("parent");
    parent->transform().SetLocalPosition({10, 0, 0});
    parent->transform().SetLocalScale({2, 2, 1});
    parent->transform().SetLocalRotationZ(90);
    auto* child = GameObject::Create("child", &parent->transform());
    child->transform().SetLocalPosition({1, 0, 0});
    // Scale first, then rotation, then position: (1, 0) doubles to (2, 0), turns 90 degrees to (0,
    // 2), and moves by (10, 0) to (10, 2).
    const Vec3 world = child->transform().position();
    EXPECT_NEAR(world.x, 10, 1e-5);
    EXPECT_NEAR(world.y, 2, 1e-5);

    auto* other = GameObject::Create("other");
    other->transform().SetLocalPosition({-5, 5, 0});
    // By default the world place is kept, so the local one is worked out afresh: x is 10 - (-5) =
    // 15. World scale and rotation also survive the loss of the old parent.
    child->transform().SetParent(&other->transform());
    EXPECT_NEAR(child->transform().position().x, 10, 1e-4);
    EXPECT_NEAR(child->transform().position().y, 2, 1e-4);
    EXPECT_NEAR(child->transform().localPosition().x, 15, 1e-4);
    EXPECT_NEAR(child->transform().lossyScale().x, 2, 1e-5);
    EXPECT_NEAR(child->transform().rotationZ(), 90, 1e-4);
    EXPECT_EQ(parent->transform().childCount(), 0u);

    // With false the local values are carried over unchanged and the world position moves instead.
    child->transform().SetParent(&parent->transform(), /*worldPositionStays=*/false);
    EXPECT_NEAR(child->transform().localPosition().x, 15, 1e-4);
}

TEST_F(ObjectsTest, SiblingIndexMovesFirstAndLast) {
    auto* parent = GameObject::Create("p");
    for (const char* n : {"a", "b", "c"}) GameObject::Create(n, &parent->transform());
    auto names = [&] {
        std::string s;
        for (std::size_t i = 0; i < parent->transform().childCount(); ++i) s += parent->transform().GetChild(i).name();
        return s;
    };
    // Each step starts from the order the last one left: "c" goes to the front and gives "cab",
    // then to the back for "abc".
    parent->transform().GetChild(2).SetAsFirstSibling();
    EXPECT_EQ(names(), "cab");
    parent->transform().GetChild(0).SetAsLastSibling();
    EXPECT_EQ(names(), "abc");
    // The index is the place the child ends up in: "a" moves to 1, and "b" shifts down to 0.
    parent->transform().GetChild(0).SetSiblingIndex(1);
    EXPECT_EQ(names(), "bac");
    EXPECT_EQ(parent->transform().Find("c")->GetSiblingIndex(), 2u);
}

TEST_F(ObjectsTest, DestroyingAComponentLeavesTheObject) {
    auto* go = GameObject::Create("a");
    auto* rec = go->AddComponent<Recorder>();
    Destroy(rec);
    // Like a whole object, a component is still found until the frame ends.
    EXPECT_EQ(go->GetComponent<Recorder>(), rec);
    engine.Step(0.1f);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(Ref<GameObject>(go));
}

TEST_F(ObjectsTest, FocusAndQuitSkipComponentsAnEarlierHandlerDestroyed) {
    // The first object's handler destroys the second one at once; the second
    // must not hear of the change (its storage is gone).
    struct Closer : Recorder {
        using Recorder::Recorder;
        GameObject* victim = nullptr;
        void OnApplicationFocus(bool) override { Close(); }
        void OnApplicationQuit() override { Close(); }
        void Close() {
            Add("close");
            if (victim) DestroyImmediate(victim);
            // Cleared so that a further call cannot destroy through a pointer to an object already
            // gone.
            victim = nullptr;
        }
    };
    struct Listener : Recorder {
        using Recorder::Recorder;
        void OnApplicationFocus(bool) override { Add("focus"); }
        void OnApplicationQuit() override { Add("quit"); }
    };
    enum class Event { Focus, Quit };
    for (Event event : {Event::Focus, Event::Quit}) {
        // A fresh engine for each event becomes the current one, so the objects below are created
        // in it and Quit does not touch the fixture's engine.
        Engine local;
        auto* closer = GameObject::Create("first")->AddComponent<Closer>("closer");
        GameObject::Create("second")->AddComponent<Listener>("survivor");
        auto* victim = GameObject::Create("third");
        victim->AddComponent<Listener>("victim");
        closer->victim = victim;
        // Drops the setup callbacks and also those from the previous round's engine shutting down.
        events.clear();
        if (event == Event::Focus) local.SetFocus(false);
        else local.Quit();
        const std::string seen = event == Event::Focus ? "focus" : "quit";
        // The victim is disabled and destroyed inside the closer's handler and never hears the
        // event, while the survivor still does.
        EXPECT_EQ(events, (std::vector<std::string>{"closer:close", "victim:OnDisable", "victim:OnDestroy",
                                                    "survivor:" + seen}))
            << seen;
    }
}

TEST_F(ObjectsTest, EngineShutdownDestroysEverything) {
    {
        Engine inner;
        GameObject::Create("x")->AddComponent<Recorder>();
        // What remains after this comes from the engine's destructor at the end of the block.
        events.clear();
    }
    EXPECT_EQ(events, (std::vector<std::string>{"r:OnDisable", "r:OnDestroy"}));
    // The engine that ran before the inner one is current again.
    EXPECT_EQ(Engine::TryCurrent(), &engine);
    // Objects must land in the outer engine's scene again, which held none before.
    GameObject::Create("after");
    EXPECT_EQ(engine.activeScene().rootCount(), 1u);
}

} // namespace

namespace {

TEST_F(ObjectsTest, IdsFindLiveObjectsOnlyAndNeverTheOneThatReusesTheSlot) {
    auto* go = GameObject::Create("crate");
    auto* r = go->AddComponent<Recorder>();
    // Ids are copied out now because go and r dangle after the destruction below, while the ids
    // can still be looked up.
    const ObjectId objectId = go->id();
    const ObjectId componentId = r->id();
    EXPECT_NE(objectId, componentId);
    // What a physics body or a navigation polygon carries: 64 bits and back.
    EXPECT_EQ(ObjectId::FromBits(componentId.bits()), componentId);
    EXPECT_EQ(Object::Find<GameObject>(ObjectId::FromBits(objectId.bits())), go);
    EXPECT_EQ(Object::Find<Recorder>(componentId), r);
    EXPECT_EQ(Object::Find<GameObject>(componentId), nullptr);  // the wrong type finds nothing
    EXPECT_EQ(Object::Find(ObjectId{}), nullptr);

    Destroy(go);
    EXPECT_EQ(Object::Find(objectId), go);  // still there until the end of the frame
    engine.Step(0.1f);
    EXPECT_EQ(Object::Find(objectId), nullptr);
    EXPECT_EQ(Object::Find(componentId), nullptr);

    // New objects take the freed slots; the old ids still find nothing.
    auto* next = GameObject::Create("next");
    auto* nextComponent = next->AddComponent<Recorder>();
    // Any match will do, so the test does not depend on which freed slot is handed out first.
    const bool slotReused = next->id().index == objectId.index || next->id().index == componentId.index ||
                            nextComponent->id().index == objectId.index || nextComponent->id().index == componentId.index;
    // Without reuse the null lookups below would prove little; with it, they show that an id holds
    // more than its slot index.
    EXPECT_TRUE(slotReused);
    EXPECT_EQ(Object::Find(objectId), nullptr);
    EXPECT_EQ(Object::Find(componentId), nullptr);
    EXPECT_EQ(Object::Find(next->id()), next);
    const Ref<Recorder> ref(nextComponent);
    DestroyImmediate(nextComponent);
    EXPECT_FALSE(ref);
    // A dead reference still gives its id, and that id survives the trip through bits.
    EXPECT_EQ(ref.id(), ObjectId::FromBits(ref.id().bits()));
}

} // namespace

namespace {

/// The world position worked out from the local values alone, every time.
Vec3 ReferencePosition(const Transform& t, Vec3 local) {
    // Local rotation is in degrees, while cos and sin take radians.
    const float r = t.localRotationZ() * 3.14159265358979f / 180.0f;
    const Vec3 s = t.localScale();
    const Vec3 scaled{local.x * s.x, local.y * s.y, local.z * s.z};
    // Scale has been applied already; this rotates about z and then adds the position. Swapping
    // the steps would give a different point.
    const Vec3 inParent{t.localPosition().x + scaled.x * std::cos(r) - scaled.y * std::sin(r),
                        t.localPosition().y + scaled.x * std::sin(r) + scaled.y * std::cos(r),
                        t.localPosition().z + scaled.z};
    // A point in the parent's space is a local point for the parent, so the recursion climbs to
    // the root. It reads no kept world value and so cannot share a caching error.
    return t.parent() ? ReferencePosition(*t.parent(), inParent) : inParent;
}

TEST_F(ObjectsTest, KeptWorldValuesFollowEveryChangeAboveThem) {
    // A small tree; every step changes one node (or moves it) after the world
    // values of all were read, so a stale kept value shows at once.
    std::vector<Transform*> nodes;
    nodes.push_back(&GameObject::Create("n0")->transform());
    // Node i hangs under (i - 1) / 2, a binary tree: 7 is under 3, 3 under 1, and 1 under 0. A
    // change near the top must therefore reach several levels.
    for (int i = 1; i < 8; ++i) nodes.push_back(&GameObject::Create("n", nodes[static_cast<std::size_t>((i - 1) / 2)])->transform());
    // A fixed seed makes each run take the same steps, so a reported step and node can be
    // reproduced.
    std::uint32_t seed = 12345;
    auto next = [&](int n) {
        // Unsigned arithmetic wraps by definition. The low eight bits are dropped, since they
        // repeat quickly in a generator of this kind.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
    };
    for (int step = 0; step < 200; ++step) {
        // Reading every position fills the kept values; without this a missed invalidation could
        // go unnoticed.
        for (Transform* t : nodes) (void)t->position();  // warm every cache
        Transform& t = *nodes[static_cast<std::size_t>(next(8))];
        switch (next(5)) {
        // The draws inside braces are evaluated left to right, so the sequence is the same with
        // every compiler.
        case 0: t.SetLocalPosition({static_cast<float>(next(7) - 3), static_cast<float>(next(5)), static_cast<float>(next(3))}); break;
        case 1: t.SetLocalRotationZ(static_cast<float>(next(360))); break;
        // x scale runs from 0.5 to 2 and y is 1 or 2. Neither is ever zero, because
        // InverseTransformPoint could not undo a zero scale.
        case 2: t.SetLocalScale({0.5f + static_cast<float>(next(4)) * 0.5f, 1.0f + static_cast<float>(next(2)), 1}); break;
        case 3: {
            Transform& to = *nodes[static_cast<std::size_t>(next(8))];
            // A target below t is skipped, as it would close a loop in the tree. The last draw
            // picks between keeping the world place and keeping the local values.
            if (!to.IsChildOf(t)) t.SetParent(&to, next(2) == 0);
            break;
        }
        case 4: t.SetPosition({1, 2, 0}); break;
        }
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const Vec3 got = nodes[i]->position();
            // The empty vector is the node's own origin, whose image in the world is its position.
            const Vec3 want = ReferencePosition(*nodes[i], {});
            // The margin allows for float rounding that builds up over the steps. ASSERT stops at
            // the first mismatch, before later steps hide its cause.
            ASSERT_NEAR(got.x, want.x, 1e-2f) << "step " << step << " node " << i;
            ASSERT_NEAR(got.y, want.y, 1e-2f) << "step " << step << " node " << i;
            ASSERT_NEAR(got.z, want.z, 1e-2f) << "step " << step << " node " << i;
            // Going out to world space and back must return the same point, which checks both
            // directions of the transform.
            const Vec3 back = nodes[i]->InverseTransformPoint(nodes[i]->TransformPoint({1, 1, 0}));
            ASSERT_NEAR(back.x, 1, 1e-2f) << "step " << step << " node " << i;
            ASSERT_NEAR(back.y, 1, 1e-2f) << "step " << step << " node " << i;
        }
    }
    // SetPosition lands where asked, whatever is above.
    nodes[7]->SetPosition({4, -2, 0});
    EXPECT_NEAR(nodes[7]->position().x, 4, 1e-3f);
    EXPECT_NEAR(nodes[7]->position().y, -2, 1e-3f);
}

} // namespace
