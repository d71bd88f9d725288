/*
 * Tests scene changes in a real engine stepped by hand. Scenes are registered as a path and a
 * function that builds their objects, and an asynchronous load advances only through Engine::Step.
 * The old scene stays active until activation is allowed.
 */
#include "engine/core/Engine.hpp"

#include <gtest/gtest.h>

using namespace atl::engine;

namespace {

// Counts destroyed objects across all instances, so a test must reset it before it measures.
struct Marker : Component {
    static inline int destroyed = 0;
    void OnDestroy() override { ++destroyed; }
};

TEST(Scenes, AsyncLoadHoldsAtNinetyPercentUntilAllowedAndKeepsSurvivors) {
    Engine engine;
    engine.RegisterScene("Scenes/First", [](Scene&) { GameObject::Create("first")->AddComponent<Marker>(); });
    engine.RegisterScene("Scenes/Second", [](Scene&) { GameObject::Create("second"); });
    std::vector<std::string> loaded;
    engine.AddSceneLoadedHook([&](Scene& s) { loaded.push_back(s.name()); });
    ASSERT_TRUE(engine.LoadScene("Scenes/First"));
    auto* survivor = GameObject::Create("survivor");
    DontDestroyOnLoad(survivor);
    Ref<GameObject> survivorRef(survivor);
    Marker::destroyed = 0;

    auto op = LoadSceneAsync("Scenes/Second");
    ASSERT_TRUE(op);
    op->SetAllowSceneActivation(false);
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);
    // More steps than the load needs, which shows that it waits at 0.9 and does not slip through
    // later.
    for (int i = 0; i < 5; ++i) engine.Step(0.1f);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(engine.activeScene().name(), "First");
    EXPECT_EQ(Marker::destroyed, 0);

    op->SetAllowSceneActivation(true);
    engine.Step(0.1f);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(engine.activeScene().name(), "Second");
    EXPECT_EQ(engine.activeScene().path(), "Scenes/Second");
    EXPECT_EQ(Marker::destroyed, 1);
    EXPECT_TRUE(survivorRef);
    // The survivor lives on but is not among the new scene's roots, so only "second" is counted.
    ASSERT_EQ(engine.activeScene().rootCount(), 1u);
    EXPECT_EQ(engine.activeScene().GetRootGameObjects()[0]->name(), "second");
    EXPECT_EQ(loaded, (std::vector<std::string>{"First", "Second"}));
}

TEST(Scenes, UnknownSceneIsRefused) {
    Engine engine;
    EXPECT_EQ(LoadSceneAsync("Scenes/Nowhere"), nullptr);
    EXPECT_FALSE(engine.LoadScene("Scenes/Nowhere"));
}

} // namespace
