/*
 * Checks how a context hands out ports: a port is looked up by its interface type, is null until
 * it is filled, and is filled either with a reference or with an object the context then owns.
 * Each engine has a context of its own, and Current() gives that of the newest live engine.
 * PortProblems compares the fill counts with a list of required ports.
 */
#include "game/common/GameContext.hpp"

#include "engine/core/Engine.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace atl::engine;
using atl::game::GameContext;

namespace {

// Two unrelated interfaces, so that filling one and asking for the other shows whether lookups mix
// them up.
class BellPort {
public:
    virtual ~BellPort() = default;
    virtual void Ring() = 0;
};
class LampPort {
public:
    virtual ~LampPort() = default;
    virtual bool Lit() const = 0;
};

struct CountingBell final : BellPort {
    int rings = 0;
    void Ring() override { ++rings; }
};
struct Lamp final : LampPort {
    explicit Lamp(bool* destroyed) : destroyed_(destroyed) {}
    ~Lamp() override { *destroyed_ = true; }
    bool Lit() const override { return true; }
    bool* destroyed_;
};

TEST(GameContext, AnUnfilledPortIsNullAndAFilledOneIsTheOneGiven) {
    Engine engine;
    GameContext& context = GameContext::Of(engine);
    EXPECT_EQ(context.Port<BellPort>(), nullptr);
    CountingBell bell;
    // Filled by reference: the context must give back this very object and not a copy, which the
    // ring count below confirms.
    context.Fill<BellPort>(bell);
    ASSERT_EQ(context.Port<BellPort>(), &bell);
    context.Port<BellPort>()->Ring();
    EXPECT_EQ(bell.rings, 1);
    EXPECT_EQ(context.Port<LampPort>(), nullptr) << "ports are told apart by type";
    EXPECT_EQ(&GameContext::Current(), &context);
}

TEST(GameContext, APortTheContextKeepsLivesAsLongAsItsEngine) {
    // Declared outside the block, so it can still be read once the engine is gone.
    bool destroyed = false;
    {
        Engine engine;
        GameContext::Of(engine).Fill<LampPort>(std::make_unique<Lamp>(&destroyed));
        ASSERT_NE(GameContext::Of(engine).Port<LampPort>(), nullptr);
        EXPECT_TRUE(GameContext::Of(engine).Port<LampPort>()->Lit());
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
}

// The wiring's check: each port of the list filled exactly once.
TEST(GameContext, PortProblemsNameEveryPortNotFilledExactlyOnce) {
    struct Case {
        const char* name;
        int bellFills;
        int lampFills;
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {"both once", 1, 1, {}},
        {"one missing", 1, 0, {"LampPort is not filled"}},
        {"one twice", 2, 1, {"BellPort is filled 2 times"}},
        {"none", 0, 0, {"BellPort is not filled", "LampPort is not filled"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        GameContext& context = GameContext::Of(engine);
        CountingBell bell;
        bool destroyed = false;
        for (int i = 0; i < c.bellFills; ++i) context.Fill<BellPort>(bell);
        for (int i = 0; i < c.lampFills; ++i) context.Fill<LampPort>(std::make_unique<Lamp>(&destroyed));
        // Problems come in the order of the ports in the template list. The extra parentheses keep
        // the macro from splitting the call at its comma.
        EXPECT_EQ((context.PortProblems<BellPort, LampPort>()), c.problems);
    }
}

TEST(GameContext, ANewEngineHasNoPortsOfTheOneBefore) {
    CountingBell bell;
    Engine first;
    GameContext::Of(first).Fill<BellPort>(bell);
    {
        Engine second;
        // The second engine is current while it lives, and its context starts empty.
        EXPECT_EQ(GameContext::Current().Port<BellPort>(), nullptr);
    }
    // With the second engine gone, the first is current again and its port is still filled.
    EXPECT_EQ(GameContext::Current().Port<BellPort>(), &bell);
}

} // namespace
