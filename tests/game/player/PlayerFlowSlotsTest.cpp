/*
 * Connects the player slots to the shared flow connections and checks that signals raised there
 * reach the live controller. The test passes in server answers, runs the tutorial check and
 * requests mail and trash data through that one object. It then destroys the controller and
 * repeats the tutorial check before and after a reset.
 */
#include "tests/game/player/PlayerFixture.hpp"

#include "game/flow/FlowConnections.hpp"
#include "game/player/PlayerFlowSlots.hpp"

namespace atl::test {
namespace {

class PlayerFlowSlotsTest : public PlayerTest {
public:
    // The connections are static, so slots left in place would carry over into the next test. They
    // go before the base fixture takes down what the slots lead to.
    void TearDown() override {
        game::FlowConnections::Reset();
        PlayerTest::TearDown();
    }
};

TEST_F(PlayerFlowSlotsTest, FlowSlotsReachTheCurrentController) {
    game::FlowConnections& flow = game::FlowConnections::Current();
    game::ConnectPlayerSlots(flow);

    flow.OnSyncTileDatas(gateway, Result(R"({"resultcode":1,"data":{"playertile":[{"id":"a"}]}})"));
    ASSERT_EQ(player->PlayerMapData->TileDatas.size(), 1u);
    flow.GetUnlockRewardResponed(gateway,
                                 Result(R"({"resultcode":1,"data":{"playerreward":[{"rewardid":1,"rewardstate":1}]}})"));
    EXPECT_EQ(player->GetUnlockCount(), 1);

    EXPECT_TRUE(flow.CheckTutorial());
    // The second check answers false and sends nothing, which is why closeTutorialFromServer
    // stands once in the list below.
    EXPECT_FALSE(flow.CheckTutorial());
    flow.GetMailData();
    flow.GetTrashData();
    std::vector<std::string> functions;
    for (const auto& call : Calls()) functions.push_back(call.function);
    EXPECT_EQ(functions, (std::vector<std::string>{"closeTutorialFromServer", "getMessages", "refreshTrash"}));

    // After a restart the slots reach the new controller.
    engine::DestroyImmediate(&player->gameObject());
    EXPECT_FALSE(flow.CheckTutorial()) << "no controller while the quit guard is set";
    // The reset has to come before the next check: until then the destroyed controller is not
    // replaced and the slot answers false.
    flow.ResetPlayerController();
    EXPECT_TRUE(flow.CheckTutorial());
    EXPECT_NE(game::PlayerController::Instance(), nullptr);
}

} // namespace
} // namespace atl::test
