// Missions, the daily bonus, batteries and the mini-game, the collection index.

#include "GameFixture.hpp"

#include "records/tables/GlobalDefine.hpp"

namespace atl::server::testing {
namespace {

using game::GlobalDefine;
using RewardRulesTest = GameFixture;
// A step of exactly 86400 seconds keeps the time of day, so it crosses one UTC midnight, and with
// it one daily reset, whatever time the clock shows.
constexpr auto kDay = std::chrono::seconds(86400);

// The mission's state runs 0, 1, 2 and back to 0 here: not reached, claimable, paid, new day. A
// claim succeeds in state 1 alone, which is why it is tried before the work, after it and once
// more after the payment.
TEST_F(RewardRulesTest, MissionsCountTheActionsAndPayOnceAndResetEachDay) {
    Login();
    SetResources(500, 100, 50);
    // Mission 1 (fixture): use 10 seeds, reward 50 amber. Kind 1 costs 2 seeds.
    const std::string tile = TileAt(11, 10);
    ExpectRefused("getDailyMissionRewardFromServer", {{"missionid", "1"}});
    // Five rounds at 2 seeds each give the 10 the mission asks for. Each round has to harvest
    // before the next one plants, because a growing tile refuses planting, and 600 seconds is the
    // full cycle of kind 1. The rounds take 50 minutes from an 08:00 start, so the counter meets
    // no reset on the way.
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(Call("setTileProduceFromServer", {{"tileid", tile}})["resultcode"], 1);
        Advance(std::chrono::seconds(600));
        ASSERT_EQ(Call("collectFoodFromServer", {{"tileid", tile}})["resultcode"], 1);
    }
    // Read after the last harvest and before the claim, so the amber difference checked below is
    // the reward alone.
    Json player = Player();
    EXPECT_EQ(player["mission1counter"], 10);
    EXPECT_EQ(player["mission1checkerstate"], 1); // Available
    Json answer = Call("getDailyMissionRewardFromServer", {{"missionid", "1"}});
    ASSERT_EQ(answer["resultcode"], 1);
    EXPECT_EQ(answer["data"]["playerinfo"]["amber"], player["amber"].get<int>() + 50);
    EXPECT_EQ(answer["data"]["playerinfo"]["mission1checkerstate"], 2); // Checked
    ExpectRefused("getDailyMissionRewardFromServer", {{"missionid", "1"}});
    ExpectRefused("getDailyMissionRewardFromServer", {{"missionid", "6"}});
    ExpectRefused("getDailyMissionRewardFromServer", {{"missionid", "x"}});
    // The next UTC day starts over.
    Advance(kDay);
    // The state was 2 before midnight, so this also shows that a claimed mission goes back to 0
    // and not to claimable.
    player = Player();
    EXPECT_EQ(player["mission1counter"], 0);
    EXPECT_EQ(player["mission1checkerstate"], 0);
}

// The expected amounts come from the calendar the server hands to clients, so the fixture's
// quantities may change without touching this test. The kinds may not: it relies on amber for day
// 1 and seeds for day 2.
TEST_F(RewardRulesTest, DailyBonusOncePerDayAlongTheCalendar) {
    Login();
    Json calendar = Call("getConstantDailyBonusFromServer")["data"]["constantdailybonus"][0];
    Json player = Player();
    // A new account can claim at once; it need not wait for its first midnight.
    EXPECT_EQ(player["dailybonuscheckerstate"], 1);
    Json answer = Call("getDailyBonusRewardFromServer");
    ASSERT_EQ(answer["resultcode"], 1);
    // Day 1 of the fixture calendar: 50 amber.
    EXPECT_EQ(calendar["rewardtyped1"], 2);
    EXPECT_EQ(answer["data"]["playerinfo"]["amber"],
              player["amber"].get<int>() + calendar["rewardqtyd1"].get<int>());
    // The counter goes up by one with each claim, and here it matches the calendar day just paid:
    // 1 after rewardqtyd1, 2 after rewardqtyd2.
    EXPECT_EQ(answer["data"]["playerinfo"]["dailybonuscounter"], 1);
    ExpectRefused("getDailyBonusRewardFromServer", {});
    Advance(kDay);
    // A fresh snapshot is needed because seeds also refill with time. Compared with the one from
    // before the day passed, the difference could hold refills as well as the bonus.
    player = Player();
    EXPECT_EQ(player["dailybonuscheckerstate"], 1);
    answer = Call("getDailyBonusRewardFromServer");
    ASSERT_EQ(answer["resultcode"], 1);
    // Day 2: 10 seeds.
    EXPECT_EQ(answer["data"]["playerinfo"]["seed"],
              player["seed"].get<int>() + calendar["rewardqtyd2"].get<int>());
    EXPECT_EQ(answer["data"]["playerinfo"]["dailybonuscounter"], 2);
}

// Starting a game spends one battery and opens the right to one reward; claiming closes it. The
// clock stands still until the end, so no seed refill blurs the sums.
TEST_F(RewardRulesTest, BatteriesOnePerGameRewardCappedAndRefilledDaily) {
    Json player = Login();
    EXPECT_EQ(player["battery"], GlobalDefine::max_gameboy_battery);
    ExpectRefused("getGameboyRewardFromServer", {{"rewardseed", "5"}}); // no game started
    Json answer = Call("startPlayGameboyFromServer");
    ASSERT_EQ(answer["resultcode"], 1);
    EXPECT_EQ(answer["data"]["playerinfo"]["battery"], GlobalDefine::max_gameboy_battery - 1);
    // A refused amount does not use up the game: the claim right after it is still paid.
    ExpectRefused("getGameboyRewardFromServer", {{"rewardseed", "-3"}});
    // Asking for too much is cut down to the maximum, not refused.
    answer = Call("getGameboyRewardFromServer", {{"rewardseed", "40"}});
    ASSERT_EQ(answer["resultcode"], 1);
    EXPECT_EQ(answer["data"]["playerinfo"]["seed"],
              player["seed"].get<int>() + GlobalDefine::max_gameboy_reward);
    ExpectRefused("getGameboyRewardFromServer", {{"rewardseed", "7"}}); // paid once per game
    // Counting starts at 1 because the game above already took a battery, so the loop spends
    // exactly the rest. None of these games is claimed, which does not stop the next from
    // starting.
    for (int i = 1; i < GlobalDefine::max_gameboy_battery; ++i) {
        ASSERT_EQ(Call("startPlayGameboyFromServer")["resultcode"], 1);
    }
    ExpectRefused("startPlayGameboyFromServer", {});
    Advance(kDay);
    EXPECT_EQ(Player()["battery"], GlobalDefine::max_gameboy_battery);
}

TEST_F(RewardRulesTest, DnaDiscoveriesPayOnceAndRanksFollowTheCount) {
    Json player = Login();
    Json unlocks = Call("getPlayerUnlockRewardState")["data"]["playerreward"];
    ASSERT_GE(unlocks.size(), 3u) << "the starter's DNA parts are discoveries";
    for (const auto& u : unlocks)
        EXPECT_EQ(u["rewardstate"], 1);
    const std::string part = std::to_string(unlocks[0]["rewardid"].get<int>());
    Json tables = Call("getAllConstantFromServer")["data"];
    int qty = 0;
    // If the claimed part is not in the reward table, qty stays 0 and the check on it below fails.
    for (const auto& r : tables["constantdnaunlockreward"]) {
        if (std::to_string(r["id"].get<int>()) == part) qty = r["rewardqty"];
    }
    Json answer = Call("claimUnlockDNAReward", {{"rewardid", part}});
    ASSERT_EQ(answer["resultcode"], 1);
    // Compares the whole record, since the kind of reward depends on the part and is not looked up
    // here.
    EXPECT_NE(answer["data"]["playerinfo"], player);
    ExpectRefused("claimUnlockDNAReward", {{"rewardid", part}});
    ExpectRefused("claimUnlockDNAReward", {{"rewardid", "3999"}});
    EXPECT_GT(qty, 0);

    // Rank 1 (fixture) needs 3 discoveries and pays 100 amber; rank 4 needs 12.
    Json ranks = Call("getPlayerRankRewardState")["data"]["playerreward"];
    ASSERT_EQ(ranks.size(), 4u);
    EXPECT_EQ(ranks[0]["rewardstate"], 1);
    EXPECT_EQ(ranks[3]["rewardstate"], 0);
    // Read again because the DNA reward claimed above may itself have been amber.
    const int amber = Player()["amber"];
    answer = Call("claimRankDNAReward", {{"rewardid", "1"}});
    ASSERT_EQ(answer["resultcode"], 1);
    EXPECT_EQ(answer["data"]["playerinfo"]["amber"], amber + 100);
    EXPECT_EQ(Call("getPlayerRankRewardState")["data"]["playerreward"][0]["rewardstate"], 2);
    ExpectRefused("claimRankDNAReward", {{"rewardid", "1"}});
    ExpectRefused("claimRankDNAReward", {{"rewardid", "4"}}); // not enough discoveries
}

TEST_F(RewardRulesTest, NoIdleRewardAndNoAmberPurchase) {
    Login();
    ExpectRefused("claimIdleReward", {});
    ExpectRefused("buyAmberFromServer",
                  {{"itemid", "1"}, {"userwalletpassword", "secret"}, {"estimatedgas", "1"}});
}

} // namespace
} // namespace atl::server::testing
