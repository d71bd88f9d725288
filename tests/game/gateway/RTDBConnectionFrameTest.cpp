/*
 * Checks that a gateway living in the engine delivers finished calls from the frame loop, ahead of
 * ordinary components, and goes on doing so after a scene load. The scripted transport finishes a
 * call between frames, and the next Step must run its callback; a probe component writes to the
 * same event list, which makes the order visible.
 */
#include "tests/game/gateway/GatewayFixture.hpp"

#include "engine/core/Engine.hpp"

using namespace atl;
using atl::game::RTDBConnection;
using atl::test::CallOutcome;
using atl::test::GatewayTest;

namespace {

/// An ordinary manager that notes when its Update runs.
struct FrameProbe : engine::Component {
    std::vector<std::string>* events = nullptr;
    void Update() override { events->push_back("probe update"); }
};

} // namespace

TEST_F(GatewayTest, InstanceHandsAnswersOverInTheFrameLoopAcrossSceneLoads) {
    engine::Engine engine;
    engine.RegisterScene("Scenes/MainScene", [](engine::Scene&) {});
    std::vector<std::string> events;
    // Created before the gateway, so only the gateway's execution order puts it first.
    engine::GameObject::Create("probe")->AddComponent<FrameProbe>()->events = &events;

    RTDBConnection* connection = &game::GameContext::Of(engine).MakeCrossScene<RTDBConnection>();
    connection->Init();
    connection->GetServerTime([&](RTDBConnection* sender, const game::GeneralEventArgs& args) {
        EXPECT_EQ(sender, connection);
        events.push_back("callback " + args.Result);
    });
    engine.Step(1.0f / 60);
    // Drops the probe's entry from the first frame, so the list compared below holds one frame
    // only.
    events.clear();

    transport->Finish(0, CallOutcome::Success("t1"));
    engine.Step(1.0f / 60);
    EXPECT_EQ(events, (std::vector<std::string>{"callback t1", "probe update"}));

    engine.LoadScene("Scenes/MainScene");
    // The load must keep the same object, since the raw pointer is used again below.
    ASSERT_EQ(RTDBConnection::TryGet(), connection);
    connection->GetPlayerTile(Record("tiles"));
    transport->Finish(1, CallOutcome::Success("t2"));
    engine.Step(1.0f / 60);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].args.Result, "t2");
    EXPECT_FALSE(connection->IsWaiting());
}
