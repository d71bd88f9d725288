#include "game/common/Singleton.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace atl::engine;
using atl::game::Singleton;

namespace {

struct Manager : Singleton<Manager> {};
struct Placed : Singleton<Placed> {};

struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        Log::SetSink([this](LogLevel, std::string_view l) { lines.emplace_back(l); });
    }
    ~LogCapture() { Log::SetSink({}); }
    bool Has(const std::string& s) const {
        for (auto& l : lines) {
            if (l.find(s) != std::string::npos) return true;
        }
        return false;
    }
};

TEST(Singleton, CreatedOnFirstAccessSurvivesScenesAndGuardsAfterDestruction) {
    Engine engine;
    engine.RegisterScene("Scenes/Next", [](Scene&) {});
    Manager::ResetStatus();
    LogCapture log;
    Manager* m = Manager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject().name(), "(singleton) Manager");
    EXPECT_EQ(Manager::Instance(), m);
    EXPECT_TRUE(log.Has("Manager"));

    engine.LoadScene("Scenes/Next");
    EXPECT_EQ(Manager::Instance(), m);

    Destroy(&m->gameObject());
    engine.Step(0.1f);
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_TRUE(log.Has("[Singleton] Instance 'Manager' already destroyed on application quit. Won't create "
                        "again - returning null."));
    Manager::ResetStatus();
    Manager* again = Manager::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->gameObject().name(), "(singleton) Manager");
    EXPECT_EQ(engine.FindObjectsOfType<Manager>().size(), 1u) << "a fresh one, the destroyed one is gone";
}

TEST(Singleton, TheOneFoundInTheSceneIsUsedAndStaysInItsScene) {
    Engine engine;
    engine.RegisterScene("Scenes/Next", [](Scene&) {});
    Placed::ResetStatus();
    LogCapture log;
    auto* placed = GameObject::Create("placed")->AddComponent<Placed>();
    EXPECT_EQ(Placed::Instance(), placed);
    EXPECT_TRUE(log.Has("[Singleton] Using instance already created: placed"));
    EXPECT_EQ(engine.FindObjectsOfType<Placed>().size(), 1u);

    // Not marked to survive: a scene load takes it, and the quit guard is set.
    engine.LoadScene("Scenes/Next");
    engine.Step(0.1f);
    EXPECT_EQ(Placed::Instance(), nullptr);
    Placed::ResetStatus();
}

TEST(Singleton, FoundInSceneIsUsedAndTwoAreReported) {
    Engine engine;
    Placed::ResetStatus();
    LogCapture log;
    auto* first = GameObject::Create("first")->AddComponent<Placed>();
    GameObject::Create("second")->AddComponent<Placed>();
    EXPECT_EQ(Placed::Instance(), first);
    EXPECT_TRUE(log.Has("[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                        "Reopening the scene might fix it."));
    EXPECT_EQ(engine.FindObjectsOfType<Placed>().size(), 2u);  // no third one made
    EXPECT_EQ(&first->gameObject().scene(), &engine.activeScene());  // not moved to the survivors
}

} // namespace

namespace {

struct Reached : Singleton<Reached> {};

TEST(Singleton, GetGivesTheInstanceTryGetMayGiveNullAndGetStopsOnAMissingOne) {
    Engine engine;
    Reached::ResetStatus();
    Reached& reached = Reached::Get();  // made on first access, like Instance
    EXPECT_EQ(&reached, Reached::Instance());
    EXPECT_EQ(Reached::TryGet(), &reached);
    Destroy(&reached.gameObject());
    engine.Step(0.1f);
    EXPECT_EQ(Reached::TryGet(), nullptr);
    // The log line says which manager was missing before the program stops.
    EXPECT_DEATH((void)Reached::Get(), "Reached is needed but its instance is gone");
    Reached::ResetStatus();
    // TryGet only finds: with the guard cleared and none made, there is none.
    EXPECT_EQ(Reached::TryGet(), nullptr);
    EXPECT_TRUE(engine.FindObjectsOfType<Reached>().empty()) << "TryGet made one";
    Reached* made = Reached::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Reached::TryGet(), made);
}

struct Found : Singleton<Found> {};

TEST(Singleton, TryGetFindsOneInTheSceneButNeverCreates) {
    Engine engine;
    Found::ResetStatus();
    EXPECT_EQ(Found::TryGet(), nullptr);
    EXPECT_EQ(Found::TryGet(), nullptr) << "asked twice, still nothing made";
    EXPECT_TRUE(engine.FindObjectsOfType<Found>().empty());
    // One placed in the scene by other means is the instance TryGet gives.
    auto* placed = GameObject::Create("placed")->AddComponent<Found>();
    EXPECT_EQ(Found::TryGet(), placed);
    EXPECT_EQ(&Found::Get(), placed);
}

} // namespace
