// The frame passes call FixedUpdate / Update / LateUpdate only on components
// whose type declares them; these tests hold the calls that remain to the
// order and the set a pass over every component would make, also when a
// pass enables, disables or destroys components on its way.

#include "engine/core/Engine.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace atl::engine;

namespace {

std::vector<std::string>* g_events = nullptr;

void Note(const std::string& label, const char* what) {
    if (g_events) g_events->push_back(label + ":" + what);
}

// Every type records Start, so the Start pass is seen for all of them.
struct Labelled : Component {
    explicit Labelled(std::string l) : label(std::move(l)) {}
    std::string label;
    std::function<void()> onUpdate;  // runs inside Update, for the types that have one

protected:
    void Start() override { Note(label, "Start"); }
};

struct Quiet : Labelled {
    using Labelled::Labelled;
};
struct Updating : Labelled {
    using Labelled::Labelled;

protected:
    void Update() override {
        Note(label, "Update");
        if (onUpdate) onUpdate();
    }
};
struct Late : Labelled {
    using Labelled::Labelled;
    static constexpr int ExecutionOrder = -5;

private:
    void LateUpdate() override { Note(label, "LateUpdate"); }
};
struct Fixed : Labelled {
    using Labelled::Labelled;

public:
    void FixedUpdate() override { Note(label, "FixedUpdate"); }
};
struct Everything : Updating {
    using Updating::Updating;
    static constexpr int ExecutionOrder = 10;

protected:
    void FixedUpdate() override { Note(label, "FixedUpdate"); }
    void LateUpdate() override { Note(label, "LateUpdate"); }
};
// Inherits Update from the class above it and adds nothing of its own.
struct InheritsUpdate final : Updating {
    using Updating::Updating;
};

using Events = std::vector<std::string>;

class FramePassesTest : public ::testing::Test {
protected:
    void SetUp() override { g_events = &events; }
    void TearDown() override { g_events = nullptr; }
    // One frame of exactly one fixed step.
    void Frame() { engine.Step(engine.fixedDeltaTime()); }
    Events events;
    Engine engine;
};

TEST_F(FramePassesTest, EachTypeReceivesTheCallsItDeclares) {
    auto* go = GameObject::Create("a");
    struct Case {
        Component* component;
        std::uint8_t passes;
    };
    const Case cases[] = {
        {go->AddComponent<Quiet>("q"), 0},
        {go->AddComponent<Updating>("u"), Component::kUpdatePass},
        {go->AddComponent<Late>("l"), Component::kLateUpdatePass},
        {go->AddComponent<Fixed>("f"), Component::kFixedUpdatePass},
        {go->AddComponent<Everything>("e"), Component::kAllFramePasses},
        {go->AddComponent<InheritsUpdate>("i"), Component::kUpdatePass},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.component->framePasses(), c.passes) << static_cast<Labelled*>(c.component)->label;
    }
}

TEST_F(FramePassesTest, CallsKeepExecutionOrderThenCreationOrderInEveryPass) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Everything>("e1");
    go->AddComponent<Quiet>("q");
    go->AddComponent<Updating>("u1");
    go->AddComponent<Late>("l");
    go->AddComponent<Fixed>("f");
    go->AddComponent<InheritsUpdate>("i");
    go->AddComponent<Everything>("e2");
    go->AddComponent<Updating>("u2");
    Frame();
    // Start for all (Late first by its order, Everything last), then each pass.
    EXPECT_EQ(events, (Events{"l:Start", "q:Start", "u1:Start", "f:Start", "i:Start", "u2:Start", "e1:Start",
                              "e2:Start", "f:FixedUpdate", "e1:FixedUpdate", "e2:FixedUpdate", "u1:Update",
                              "i:Update", "u2:Update", "e1:Update", "e2:Update", "l:LateUpdate", "e1:LateUpdate",
                              "e2:LateUpdate"}));
    events.clear();
    Frame();
    EXPECT_EQ(events, (Events{"f:FixedUpdate", "e1:FixedUpdate", "e2:FixedUpdate", "u1:Update", "i:Update",
                              "u2:Update", "e1:Update", "e2:Update", "l:LateUpdate", "e1:LateUpdate",
                              "e2:LateUpdate"}));
}

TEST_F(FramePassesTest, ChangesDuringAPassTakeEffectAsBefore) {
    auto* go = GameObject::Create("a");
    auto* driver = go->AddComponent<Updating>("driver");
    auto* disabled = go->AddComponent<Updating>("disabled");      // later in the Update pass
    auto* destroyed = go->AddComponent<Everything>("destroyed");  // DestroyImmediate'd in Update
    auto* deferred = go->AddComponent<Everything>("deferred");    // Destroy'd: lives to the end of the frame
    auto* lateOff = go->AddComponent<Late>("lateOff");            // disabled before its LateUpdate
    auto* back = go->AddComponent<Updating>("back");              // disabled, then enabled inside the pass
    Ref<Component> destroyedRef(destroyed);
    Ref<Component> deferredRef(deferred);
    Frame();
    events.clear();

    driver->onUpdate = [&] {
        disabled->SetEnabled(false);
        DestroyImmediate(destroyed);
        Destroy(deferred);
        lateOff->SetEnabled(false);
        back->SetEnabled(false);
        back->SetEnabled(true);
        driver->onUpdate = nullptr;
    };
    Frame();
    EXPECT_FALSE(destroyedRef);
    EXPECT_FALSE(deferredRef);
    // "back" rejoins in the next frame, as a newly enabled component does.
    EXPECT_EQ(events, (Events{"destroyed:FixedUpdate", "deferred:FixedUpdate", "driver:Update", "deferred:Update",
                              "deferred:LateUpdate"}));
    events.clear();
    Frame();
    EXPECT_EQ(events, (Events{"driver:Update", "back:Update"}));
    events.clear();
    disabled->SetEnabled(true);
    lateOff->SetEnabled(true);
    Frame();
    EXPECT_EQ(events, (Events{"driver:Update", "disabled:Update", "back:Update", "lateOff:LateUpdate"}));
}

TEST_F(FramePassesTest, StartRunsOnceBeforeTheFirstCallEvenAfterAWaitWhileDisabled) {
    auto* go = GameObject::Create("a");
    auto* waiting = go->AddComponent<Late>("waiting");
    waiting->SetEnabled(false);
    auto* quiet = go->AddComponent<Quiet>("quiet");
    quiet->SetEnabled(false);
    Frame();
    Frame();
    EXPECT_TRUE(events.empty());
    waiting->SetEnabled(true);
    Frame();
    EXPECT_EQ(events, (Events{"waiting:Start", "waiting:LateUpdate"}));
    events.clear();
    // One without any per-frame call still gets its Start.
    quiet->SetEnabled(true);
    waiting->SetEnabled(false);
    waiting->SetEnabled(true);
    Frame();
    EXPECT_EQ(events, (Events{"quiet:Start", "waiting:LateUpdate"}));
}

TEST_F(FramePassesTest, AComponentAddedInStartStartsWithTheNextMerge) {
    struct Adder : Labelled {
        using Labelled::Labelled;

    protected:
        void Start() override {
            Labelled::Start();
            gameObject().AddComponent<Updating>("added");
        }
    };
    GameObject::Create("a")->AddComponent<Adder>("adder");
    // Two fixed steps: the one after the first step merges and starts it.
    engine.Step(2 * engine.fixedDeltaTime());
    EXPECT_EQ(events, (Events{"adder:Start", "added:Start", "added:Update"}));
}

} // namespace
