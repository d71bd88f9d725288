/*
 * Checks the player's rewards: mission and daily bonus claims, the unlock and rank lists, the red
 * dots built on them, and the mini game. Requests go out through a gateway that records them; a
 * test then answers or fails a recorded call by its index and looks at the player's state, the
 * follow-up calls and the notices in told. Indexes count from the first call of a test, so an
 * extra request shifts those after it. Where only the reaction matters, results go straight to a
 * handler or the lists are set by hand.
 */
#include "tests/game/player/PlayerFixture.hpp"

namespace atl::test {
namespace {

using game::PlayerRewardData;
using game::RewardState;
using testing::ElementsAre;
using testing::IsEmpty;

// Short names keep the case tables below readable. A reward with A can be claimed, one with C has
// been claimed, and one with N is neither.
constexpr RewardState N = RewardState::None;
constexpr RewardState A = RewardState::Available;
constexpr RewardState C = RewardState::Checked;

// Adds the two inputs these tests need on top of the shared player fixture: a player record
// arriving as a server answer, and rows of the rank table.
class RewardsTest : public PlayerTest {
public:
    // Wraps a complete JSON object as playerinfo in a successful answer. Going through
    // OnSyncPlayerData matters because the mission lists are built while reading; setting the
    // numbered fields by hand would leave them empty.
    void ReadPlayer(const std::string& json) {
        player->OnSyncPlayerData(gateway, Result(R"({"resultcode":1,"data":{"playerinfo":)" + json + "}}"));
    }
    // Adds a row under its own id; conditionrank is the number of discoveries the rank asks for.
    // Ranks are walked in table order, so tests add them from lowest to highest.
    void AddRank(std::int32_t id, std::int32_t conditionrank) {
        game::DNACountRewardTableData rank;
        rank.id = id;
        rank.conditionrank = conditionrank;
        tables->DNACountRewardTable.TryAdd(id, rank);
    }
};

// A claim is sent only for a mission whose state is Available. Mission 2 is already claimed and
// mission 6 does not exist, so both return false without a call. Missions are numbered from 1, and
// a number outside the lists reads as 0 or None.
TEST_F(RewardsTest, MissionStatesCountersAndClaims) {
    ReadPlayer(R"({"mission1counter":4,"mission1checkerstate":0,"mission2checkerstate":2,
        "mission3checkerstate":1,"mission5counter":9})");
    // Mission 3 is the one that lights the dot, so the dot goes out once its claim has been
    // accepted.
    EXPECT_TRUE(player->GetMissionRewardRedDotState());
    EXPECT_EQ(player->GetMissionCounter(1), 4);
    EXPECT_EQ(player->GetMissionCounter(5), 9);
    EXPECT_EQ(player->GetMissionCounter(6), 0);
    EXPECT_EQ(player->GetMissionCounter(0), 0);
    EXPECT_EQ(player->GetMissionRewardState(3), A);
    EXPECT_EQ(player->GetMissionRewardState(-1), N);

    EXPECT_FALSE(player->ClaimMissionReward(2));
    EXPECT_FALSE(player->ClaimMissionReward(6));
    EXPECT_THAT(Calls(), IsEmpty());
    EXPECT_TRUE(player->ClaimMissionReward(3));
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].function, "getDailyMissionRewardFromServer");
    EXPECT_EQ(Calls()[0].data, (Payload{{"missionid", "3"}, {"authaccount", "acc"}}));

    // The refusal carries a record that shows mission 3 as claimed, so it is the result code alone
    // that must keep it from being applied.
    Answer(0, R"({"resultcode":0,"data":{"playerinfo":{"mission3checkerstate":2}}})");
    EXPECT_EQ(player->GetMissionRewardState(3), A) << "a refused claim changes nothing";
    EXPECT_THAT(told, IsEmpty());
    // The state is still Available after the refusal, so the same claim can go out again, this
    // time as call 1.
    player->ClaimMissionReward(3);
    Answer(1, R"({"resultcode":1,"data":{"playerinfo":{"mission3checkerstate":2}}})");
    EXPECT_EQ(player->GetMissionRewardState(3), C);
    EXPECT_FALSE(player->GetMissionRewardRedDotState());
    EXPECT_THAT(told, ElementsAre("UpdatePage UIMission"));

    player->PlayerData = std::make_shared<game::PlayerData>();
    EXPECT_EQ(player->GetMissionRewardState(1), N) << "empty lists before the first player record";
    EXPECT_FALSE(player->GetMissionRewardRedDotState());
}

// The counter gives the days already claimed. GetDailyBonusClaimState is true once the current
// bonus has been taken, so false is the answer that allows a claim.
TEST_F(RewardsTest, DailyBonusClaim) {
    ReadPlayer(R"({"dailybonuscounter":3,"dailybonuscheckerstate":1})");
    EXPECT_EQ(player->DailyBonusDay(), 3);
    EXPECT_FALSE(player->GetDailyBonusClaimState()) << "day 4 may be claimed";
    EXPECT_TRUE(player->ClaimDailyBonus());
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].function, "getDailyBonusRewardFromServer");
    EXPECT_EQ(Calls()[0].data, (Payload{{"authaccount", "acc"}}));
    Answer(0, R"({"resultcode":1,"data":{"playerinfo":{"dailybonuscounter":4,"dailybonuscheckerstate":2}}})");
    EXPECT_EQ(player->DailyBonusDay(), 4);
    EXPECT_TRUE(player->GetDailyBonusClaimState());
    EXPECT_THAT(told, ElementsAre("UpdatePage UIDailyBonus"));
    // The accepted answer set the state to claimed, so a second try returns false and the number
    // of calls stays at 1.
    EXPECT_FALSE(player->ClaimDailyBonus());
    EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(RewardsTest, UnlockAndRankListsLoadAndSetStates) {
    // Both lists are requested before either is answered, so the request order decides the
    // indexes: 0 is the unlock list and 1 the rank list.
    gateway->GetPlayerUnlockRewardState([this](game::RTDBConnection* s, const game::GeneralEventArgs& r) {
        player->GetUnlockRewardResponed(s, r);
    });
    gateway->GetPlayerRankRewardState([this](game::RTDBConnection* s, const game::GeneralEventArgs& r) {
        player->GetRankRewardResponed(s, r);
    });
    Answer(0, R"({"resultcode":1,"data":{"playerreward":[{"rewardid":1,"rewardstate":1},
        {"rewardid":2,"rewardstate":1},{"rewardid":3,"rewardstate":2},{"rewardid":4,"rewardstate":0}]}})");
    Answer(1, R"({"resultcode":1,"data":{"playerreward":[{"rewardid":101,"rewardstate":2}]}})");
    // Available and Checked entries both count as unlocked, None does not: the states 1, 1, 2, 0
    // give 3 out of 4 entries.
    EXPECT_EQ(player->GetUnlockCount(), 3);
    EXPECT_TRUE(Logged("Unlock reward entries: 4"));
    EXPECT_TRUE(Logged("Rank reward entries: 1"));
    EXPECT_EQ(player->GetRankRewardState(101), C);
    EXPECT_EQ(player->GetUnlockRewardState(9), N);

    // The first call adds an entry for the unknown id 9 and the second changes that entry in
    // place, so the list grows from 4 to 5 and not to 6.
    player->SetUnlockRewardState(9, A);
    player->SetUnlockRewardState(9, C);
    EXPECT_EQ(player->DNAUnlockData.size(), 5u);
    EXPECT_EQ(player->DNAUnlockData.back(), (PlayerRewardData{9, C}));
    // The setter accepts a step back from Checked to Available; it does not enforce an order of
    // states.
    player->SetRankRewardState(102, C);
    player->SetRankRewardState(102, A);
    EXPECT_THAT(player->DNARankData, ElementsAre(PlayerRewardData{101, C}, PlayerRewardData{102, A}));

    // The data part holds an empty list, so a handler that applied one of these answers would lose
    // the entries and the sizes 5 and 2 below would no longer hold.
    for (const std::string& bad : Unusable(R"({"playerreward":[]})")) {
        player->GetUnlockRewardResponed(gateway, Result(bad));
        player->GetRankRewardResponed(gateway, Result(bad));
    }
    EXPECT_EQ(player->DNAUnlockData.size(), 5u);
    EXPECT_EQ(player->DNARankData.size(), 2u);
}

// The next rank is the first one in table order that is not Checked. An Available rank still
// counts as next, and an empty table gives 0.
TEST_F(RewardsTest, NextRankRewardFollowsTableOrder) {
    EXPECT_EQ(player->GetNextRankReward(), 0) << "empty table";
    AddRank(101, 1);
    AddRank(102, 2);
    AddRank(103, 3);
    // Rank 102 has no entry, which counts as unclaimed, so the gap is found even though the later
    // rank 103 is taken.
    player->DNARankData = {{101, C}, {103, C}};
    EXPECT_EQ(player->GetNextRankReward(), 102);
    player->DNARankData = {{101, C}, {102, C}, {103, C}};
    EXPECT_EQ(player->GetNextRankReward(), 103) << "all claimed: the last rank";
    player->DNARankData = {{101, A}};
    EXPECT_EQ(player->GetNextRankReward(), 101);
}

// The dot lights for an Available unlock, or when the discoveries reach the conditionrank of the
// next unclaimed rank. Entries with None are not discoveries: {1, C} and {2, N} count as 1, short
// of the 2 that rank 101 asks for.
TEST_F(RewardsTest, IndexRedDot) {
    struct Case {
        const char* name;
        std::vector<PlayerRewardData> unlocks;
        std::vector<PlayerRewardData> ranks;
        bool expected;
    };
    AddRank(101, 2);
    AddRank(102, 4);
    // With both ranks claimed, GetNextRankReward still gives 102, and 4 discoveries meet its
    // condition. The dot stays dark there only if the rank's own state is looked at as well.
    const std::vector<Case> cases = {
        {"nothing", {}, {}, false},
        {"an available unlock", {{1, A}}, {}, true},
        {"enough discoveries for rank 101", {{1, C}, {2, C}}, {}, true},
        {"one short of rank 101", {{1, C}, {2, N}}, {}, false},
        {"101 claimed, one short of 102", {{1, C}, {2, C}, {3, C}}, {{101, C}}, false},
        {"102 reached", {{1, C}, {2, C}, {3, C}, {4, C}}, {{101, C}}, true},
        {"every rank claimed", {{1, C}, {2, C}, {3, C}, {4, C}}, {{101, C}, {102, C}}, false},
        {"every rank claimed, an unlock available", {{1, C}, {2, C}, {3, C}, {4, A}}, {{101, C}, {102, C}}, true},
    };
    for (const Case& c : cases) {
        player->DNAUnlockData = c.unlocks;
        player->DNARankData = c.ranks;
        EXPECT_EQ(player->GetIndexReddotState(), c.expected) << c.name;
    }
}

// Without rank rows there is no condition to reach, so a discovery already claimed leaves the dot
// dark and only an Available unlock lights it.
TEST_F(RewardsTest, IndexRedDotWithoutRankTable) {
    player->DNAUnlockData = {{1, C}};
    EXPECT_FALSE(player->GetIndexReddotState());
    player->DNAUnlockData = {{1, A}};
    EXPECT_TRUE(player->GetIndexReddotState());
}

TEST_F(RewardsTest, ClaimAnswersOfTheIndexTakeThePlayerRecord) {
    gateway->ClaimUnlockDNAReward("3", [this](game::RTDBConnection* s, const game::GeneralEventArgs& r) {
        player->RewardResponed(s, r);
    });
    const std::string text = R"({"resultcode":1,"data":{"playerinfo":{"amber":10}}})";
    Answer(0, text);
    EXPECT_EQ(player->PlayerData->amber, 10);
    EXPECT_TRUE(Logged(text));
    // These answers carry amber 99, so the 10 found afterwards shows that none of them replaced
    // the record.
    for (const std::string& bad : Unusable(R"({"playerinfo":{"amber":99}})")) player->RewardResponed(gateway, Result(bad));
    EXPECT_EQ(player->PlayerData->amber, 10);
}

// Each outcome except a paid claim is followed by two more requests, one for each list, which is
// where the 2 in the expected call count comes from.
TEST_F(RewardsTest, ARefusedOrLostIndexClaimAsksForTheListsAgain) {
    // The index marks a claim taken as it sends it; an answer that paid
    // nothing brings the lists back as the server keeps them.
    struct Case {
        const char* name;
        std::optional<std::string> answer;  // none: the call failed
        bool reload;
    };
    const Case cases[] = {
        {"refused", R"({"resultcode":0})", true},
        {"maintenance", R"({"resultcode":999})", true},
        {"not an answer", "not json", true},
        {"lost", std::nullopt, true},
        {"paid", R"({"resultcode":1,"data":{"playerinfo":{"amber":20}}})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Calls of earlier cases stay recorded, so each case counts from its own start: the claim
        // is at before, and the reloads are at before + 1 and before + 2.
        const std::size_t before = Calls().size();
        // Puts the entry in the state a sent claim leaves behind, so that the Available found at
        // the end can only come from the reloaded list.
        player->DNAUnlockData = {{3101, C}};
        gateway->ClaimUnlockDNAReward("3101", [this](game::RTDBConnection* s, const game::GeneralEventArgs& r) {
            player->RewardResponed(s, r);
        });
        if (c.answer) Answer(before, *c.answer);
        else Fail(before);
        const auto calls = Calls();
        ASSERT_EQ(calls.size(), before + 1 + (c.reload ? 2 : 0));
        if (!c.reload) continue;
        EXPECT_EQ(calls[before + 1].function, "getPlayerUnlockRewardState");
        EXPECT_EQ(calls[before + 2].function, "getPlayerRankRewardState");
        EXPECT_FALSE(gateway->IsWaitingForPlayer()) << "in the background";
        Answer(before + 1, R"({"resultcode":1,"data":{"playerreward":[{"rewardid":3101,"rewardstate":1}]}})");
        Answer(before + 2, R"({"resultcode":1,"data":{"playerreward":[]}})");
        EXPECT_EQ(player->GetUnlockRewardState(3101), A) << "claimable again";
    }
}

TEST_F(RewardsTest, AHatchedAnimalWithDNAPartsBringsTheListsAgain) {
    // A custom species is born with parts, which the server may have made
    // claimable discoveries; a species without parts discovers nothing.
    struct Case {
        const char* name;
        const char* animal;
        bool reload;
    };
    const Case cases[] = {
        {"a slime with parts", R"({"id":"a2","animalid":2001001,"dnabody":3102,"dnatail":3903})", true},
        {"a species of its own look", R"({"id":"a3","animalid":2002001})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = Calls().size();
        // A new egg for each case keeps the second hatch independent of the first. The times stay
        // at their defaults, and CheckEgg then sends its call at once.
        player->PlayerEggData = std::make_shared<game::EggData>();
        player->PlayerEggData->id = "e1";
        player->PlayerEggData->eggid = 1001;
        ASSERT_TRUE(player->CheckEgg());
        // The first literal is made a std::string because it is joined to a char pointer, and two
        // of those cannot be added.
        Answer(before, std::string(R"({"resultcode":1,"data":{"playeranimal":)") + c.animal + "}}");
        const auto calls = Calls();
        ASSERT_EQ(calls.size(), before + 1 + (c.reload ? 2 : 0));
        if (!c.reload) continue;
        EXPECT_EQ(calls[before + 1].function, "getPlayerUnlockRewardState");
        EXPECT_EQ(calls[before + 2].function, "getPlayerRankRewardState");
        Answer(before + 1, R"({"resultcode":1,"data":{"playerreward":[{"rewardid":3102,"rewardstate":1}]}})");
        Answer(before + 2, R"({"resultcode":1,"data":{"playerreward":[]}})");
        // The rank table is empty here, so the light comes from the reloaded unlock 3102 alone,
        // whose state 1 means Available.
        EXPECT_TRUE(player->GetIndexReddotState()) << "the discovery can be claimed: the dot says so";
    }
}

// Without a battery the start returns false and sends nothing. The seed reward is limited to 15
// before it is sent, so 40 goes out as 15, while 15 and 7 pass unchanged.
TEST_F(RewardsTest, MiniGameNeedsABatteryAndCapsTheSeedReward) {
    EXPECT_FALSE(player->StartPlayGameboy());
    EXPECT_THAT(Calls(), IsEmpty());
    ReadPlayer(R"({"battery":1})");
    EXPECT_TRUE(player->StartPlayGameboy());
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].function, "startPlayGameboyFromServer");
    EXPECT_EQ(Calls()[0].data, (Payload{{"authaccount", "acc"}}));
    Answer(0, R"({"resultcode":1,"data":{"playerinfo":{"battery":0}}})");
    EXPECT_EQ(player->PlayerData->battery, 0);

    struct Case {
        std::int32_t seed;
        const char* sent;
    };
    // Call 0 was the start, so these become calls 1 to 3. They are all sent before the first is
    // answered, which is why the answers below name them by number.
    for (Case c : {Case{40, "15"}, Case{15, "15"}, Case{7, "7"}}) {
        player->GetGameboyReward(c.seed);
        EXPECT_EQ(Calls().back().function, "getGameboyRewardFromServer");
        EXPECT_EQ(Calls().back().data, (Payload{{"rewardseed", c.sent}, {"authaccount", "acc"}})) << c.seed;
    }
    Answer(1, R"({"resultcode":1,"data":{"playerinfo":{"seed":15}}})");
    EXPECT_EQ(player->PlayerData->seed, 15);
    // A refusal carrying 99 and a failed call must both leave the 15 from call 1 in place.
    Answer(2, R"({"resultcode":0,"data":{"playerinfo":{"seed":99}}})");
    Fail(3);
    EXPECT_EQ(player->PlayerData->seed, 15);
}

} // namespace
} // namespace atl::test
