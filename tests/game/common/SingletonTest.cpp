/*
 * Checks how a manager is found, made and lost. Instance, TryGet and Get only look for one; making
 * one takes MakeCrossScene on the context, and that one outlives scene loads. A manager placed in
 * a scene by hand is found too, but goes with its scene. Losing a manager sets a quit guard in the
 * engine's context, which Instance reports in the log until ResetStatus clears it. A captured log
 * lets the tests tell the cases apart where both give null.
 */
#include "game/common/Singleton.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace atl::engine;
using atl::game::GameContext;
using atl::game::Singleton;

namespace {

// Each type passes itself to the template and so has its own instance and guard. Manager is made
// through the context, while Placed is put into scenes by the tests.
struct Manager : Singleton<Manager> {};
struct Placed : Singleton<Placed> {};

// Collects log lines for as long as it lives. The sink holds a pointer to this object, so the
// destructor has to take the sink away before the lines go.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        Log::SetSink([this](LogLevel, std::string_view l) { lines.emplace_back(l); });
    }
    ~LogCapture() { Log::SetSink({}); }
    // Looks for a part of a line, so a check need not know what else the line holds.
    bool Has(const std::string& s) const {
        for (auto& l : lines) {
            if (l.find(s) != std::string::npos) return true;
        }
        return false;
    }
};

TEST(Singleton, NoAccessMakesOne) {
    Engine engine;
    LogCapture log;
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_EQ(Manager::TryGet(), nullptr);
    EXPECT_TRUE(engine.FindObjectsOfType<Manager>().empty());
    EXPECT_FALSE(log.Has("already destroyed")) << "never made is not gone";
}

TEST(Singleton, MadeCrossSceneSurvivesScenesAndGuardsAfterDestruction) {
    Engine engine;
    engine.RegisterScene("Scenes/Next", [](Scene&) {});
    LogCapture log;
    Manager* m = &GameContext::Of(engine).MakeCrossScene<Manager>();
    EXPECT_EQ(m->gameObject().name(), "(singleton) Manager");
    EXPECT_EQ(Manager::Instance(), m);
    EXPECT_TRUE(log.Has("An instance of Manager is needed in the scene, so '(singleton) Manager' was created with "
                        "DontDestroyOnLoad."));
    EXPECT_EQ(&GameContext::Of(engine).MakeCrossScene<Manager>(), m) << "a live one is not made again";

    engine.LoadScene("Scenes/Next");
    EXPECT_EQ(Manager::Instance(), m);

    // The step after this lets the destruction take effect before the checks look for the
    // instance.
    Destroy(&m->gameObject());
    engine.Step(0.1f);
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_TRUE(log.Has("[Singleton] Instance 'Manager' already destroyed on application quit. Won't create "
                        "again - returning null."));
    EXPECT_TRUE(GameContext::Of(engine).QuitGuardSet<Manager>());
    Manager::ResetStatus();
    EXPECT_FALSE(GameContext::Of(engine).QuitGuardSet<Manager>());
    // The message about the destroyed instance was logged above. Without this the check two lines
    // down would find that old line.
    log.lines.clear();
    EXPECT_EQ(Manager::Instance(), nullptr) << "a cleared guard makes nothing either";
    EXPECT_FALSE(log.Has("already destroyed"));

    // The guard was cleared and nothing is live, so this makes a new manager and does not return
    // an old one.
    Manager* again = &GameContext::Of(engine).MakeCrossScene<Manager>();
    EXPECT_EQ(Manager::Instance(), again);
    EXPECT_EQ(engine.FindObjectsOfType<Manager>().size(), 1u) << "a fresh one, the destroyed one is gone";
}

TEST(Singleton, TheOneFoundInTheSceneIsUsedAndStaysInItsScene) {
    Engine engine;
    engine.RegisterScene("Scenes/Next", [](Scene&) {});
    LogCapture log;
    auto* placed = GameObject::Create("placed")->AddComponent<Placed>();
    EXPECT_EQ(Placed::Instance(), placed);
    EXPECT_TRUE(log.Has("[Singleton] Using instance already created: placed"));
    EXPECT_EQ(engine.FindObjectsOfType<Placed>().size(), 1u);

    // Not marked to survive: a scene load takes it, and the quit guard is set.
    engine.LoadScene("Scenes/Next");
    // The scene load takes the object away, and the step lets that settle before the guard is
    // checked.
    engine.Step(0.1f);
    EXPECT_EQ(Placed::Instance(), nullptr);
    EXPECT_TRUE(GameContext::Of(engine).QuitGuardSet<Placed>());
}

TEST(Singleton, FoundInSceneIsUsedAndTwoAreReported) {
    Engine engine;
    LogCapture log;
    auto* first = GameObject::Create("first")->AddComponent<Placed>();
    GameObject::Create("second")->AddComponent<Placed>();
    // With two in the scene the first one made is given, and the trouble is only logged: neither
    // is removed.
    EXPECT_EQ(Placed::Instance(), first);
    EXPECT_TRUE(log.Has("[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                        "Reopening the scene might fix it."));
    EXPECT_EQ(engine.FindObjectsOfType<Placed>().size(), 2u);  // no third one made
    EXPECT_EQ(&first->gameObject().scene(), &engine.activeScene());  // not moved to the survivors
}

// A manager on an object made inactive joins when the object first becomes
// active (its fields set first), as it wakes.
TEST(Singleton, AManagerJoinsWhenItWakes) {
    Engine engine;
    GameObject* object = GameObject::Create("later");
    // Has to come before AddComponent: on an active object the component would wake, and so join,
    // as soon as it is added.
    object->SetActive(false);
    auto* placed = object->AddComponent<Placed>();
    EXPECT_EQ(Placed::TryGet(), nullptr);
    object->SetActive(true);
    EXPECT_EQ(Placed::TryGet(), placed);
}

// Each engine has its own context: a new engine starts with no managers,
// and the one before it gets its own back when it is current again.
TEST(Singleton, EachEngineHasItsOwnManagers) {
    // Held by a pointer in the outer scope, so it is still alive when the inner engine goes and
    // can become current again.
    auto outer = std::make_unique<Engine>();
    Manager* outerManager = &GameContext::Of(*outer).MakeCrossScene<Manager>();
    {
        Engine inner;
        EXPECT_EQ(Manager::TryGet(), nullptr) << "a fresh engine, a fresh context";
        Manager* innerManager = &GameContext::Of(inner).MakeCrossScene<Manager>();
        EXPECT_NE(innerManager, outerManager);
        EXPECT_EQ(Manager::TryGet(), innerManager);
    }
    EXPECT_EQ(Manager::TryGet(), outerManager);
}

} // namespace

namespace {

struct Reached : Singleton<Reached> {};

TEST(Singleton, GetGivesTheInstanceTryGetMayGiveNullAndGetStopsOnAMissingOne) {
    Engine engine;
    // The log line says which manager was missing before the program stops.
    EXPECT_DEATH((void)Reached::Get(), "Reached is needed but its instance is gone");
    Reached& reached = GameContext::Of(engine).MakeCrossScene<Reached>();
    EXPECT_EQ(&Reached::Get(), &reached);
    EXPECT_EQ(Reached::TryGet(), &reached);
    Destroy(&reached.gameObject());
    engine.Step(0.1f);
    EXPECT_EQ(Reached::TryGet(), nullptr);
    // Losing a manager must stop Get with the same message as one that was never made.
    EXPECT_DEATH((void)Reached::Get(), "Reached is needed but its instance is gone");
    Reached::ResetStatus();
    // TryGet only finds: with the guard cleared and none made, there is none.
    EXPECT_EQ(Reached::TryGet(), nullptr) << "TryGet never makes one";
    EXPECT_TRUE(engine.FindObjectsOfType<Reached>().empty()) << "TryGet made one";
    EXPECT_EQ(Reached::Instance(), nullptr) << "nor does Instance";
}

struct Found : Singleton<Found> {};

TEST(Singleton, TryGetFindsOneInTheSceneButNeverCreates) {
    Engine engine;
    EXPECT_EQ(Found::TryGet(), nullptr);
    EXPECT_EQ(Found::TryGet(), nullptr) << "asked twice, still nothing made";
    EXPECT_TRUE(engine.FindObjectsOfType<Found>().empty());
    // One placed in the scene by other means is the instance TryGet gives.
    auto* placed = GameObject::Create("placed")->AddComponent<Found>();
    // The lookups that found nothing must not be remembered: a manager placed after them is found
    // at the next call.
    EXPECT_EQ(Found::TryGet(), placed);
    EXPECT_EQ(&Found::Get(), placed);
}

} // namespace
