/*
 * Exercises the player controller's mail, trash, withdrawal and purchase handling from request to
 * answer. A test sets up records on `player`, calls a method, checks the recorded call and
 * supplies an answer in one of two ways: `Answer` and `Fail` go through the transport and gateway,
 * while `Result` builds arguments passed straight to a handler and adds no call. Calls are
 * numbered from 0 in the order sent, so the index given to `Answer` depends on the requests made
 * before it. World notifications collect in `told`.
 */
#include "tests/game/player/PlayerFixture.hpp"

#include "engine/core/Coroutine.hpp"

#include <map>

namespace atl::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using TrashMap = std::map<std::int32_t, std::int32_t>;

// Gives the world port a clean-up sequence that spans a frame, where the default one ends at once,
// so a test can tell its start from its end.
class MailTrashTest : public PlayerTest {
public:
    void SetUp() override {
        PlayerTest::SetUp();
        ports.completeTrash = [this](std::int32_t id) -> engine::Coroutine { return Cleanup(id); };
    }
    // Takes the id by value, so the coroutine's frame keeps its own copy across the wait. The
    // second entry appears only once the engine has stepped a frame.
    engine::Coroutine Cleanup(std::int32_t id) {
        told.push_back("CompleteTrash " + std::to_string(id));
        co_await engine::NextFrame();
        told.push_back("CompleteTrash done");
    }
    // `conditiontime` is the number of taps the kind needs: `CollectTrash` claims on the tap whose
    // count reaches it.
    void AddTrashKind(std::int32_t id, float conditiontime) {
        game::TrashTableData kind;
        kind.id = id;
        kind.conditiontime = conditiontime;
        tables->TrashTable.TryAdd(id, kind);
    }
};

TEST_F(MailTrashTest, MailListReadAndClaim) {
    player->GetMailData();
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].function, "getMessages");
    EXPECT_EQ(Calls()[0].data, (Payload{{"authaccount", "acc"}}));
    // 9007199254740993 is 2^53 + 1, which a double cannot hold: read as one it would become
    // 9007199254740992. The id has to stay a 64-bit integer from the JSON to the record and back
    // out to the next call.
    Answer(0, R"({"resultcode":1,"data":{"playermessage":[{"id":9007199254740993,"isreward":true},{"id":2}]}})");
    ASSERT_EQ(player->MailData.size(), 2u);
    EXPECT_EQ(player->MailData[0].id, 9007199254740993);

    player->ReadTextMessage(9007199254740993);
    EXPECT_EQ(Calls()[1].function, "readTextMessage");
    EXPECT_EQ(Calls()[1].data, (Payload{{"authaccount", "acc"}, {"messageid", "9007199254740993"}}));
    // The answer offers 50 amber and an empty list to show that neither is copied. Its result code
    // does count: a success marks the message read, as a later test checks.
    Answer(1, R"({"resultcode":1,"data":{"playerinfo":{"amber":50},"playermessage":[]}})");
    EXPECT_EQ(player->PlayerData->amber, 0) << "the read answer is ignored";
    EXPECT_EQ(player->MailData.size(), 2u);

    player->ClaimMessageReward(2);
    EXPECT_EQ(Calls()[2].function, "claimMessageReward");
    EXPECT_EQ(Calls()[2].data, (Payload{{"authaccount", "acc"}, {"messageid", "2"}}));
    Answer(2, R"({"resultcode":1,"data":{"playerinfo":{"amber":50}}})");
    EXPECT_EQ(player->PlayerData->amber, 50);

    // The texts with a refusing code carry a well-formed empty list and 1 amber, so a handler that
    // skipped the code check would empty the mail or change the 50 amber.
    for (const std::string& bad : Unusable(R"({"playermessage":[],"playerinfo":{"amber":1}})")) {
        player->OnFinishGetMessages(gateway, Result(bad));
        player->OnFinishClaimMessage(gateway, Result(bad));
    }
    EXPECT_EQ(player->MailData.size(), 2u);
    EXPECT_EQ(player->PlayerData->amber, 50);
}

// `TrashData` maps a kind's id to its tap count. The server's list is merged into it entry by
// entry: available sets the count, unavailable removes the kind.
TEST_F(MailTrashTest, SynTrashData) {
    struct Case {
        const char* name;
        TrashMap before;
        std::vector<game::TrashData> server;
        TrashMap after;
    };
    auto entry = [](std::int32_t id, bool available, std::int32_t clicks) {
        game::TrashData data;
        data.trashid = id;
        data.isavailable = available;
        data.clickcount = clicks;
        return data;
    };
    // The last case takes kind 2 through three entries: added with 1, removed, then added with 3.
    // Doing the removals after all additions would lose it.
    const std::vector<Case> cases = {
        {"unknown and unavailable is ignored", {}, {entry(5, false, 2)}, {}},
        {"known and available takes the server's count", {{3, 4}}, {entry(3, true, 1)}, {{3, 1}}},
        {"known and unavailable is removed", {{3, 4}, {6, 0}}, {entry(3, false, 0)}, {{6, 0}}},
        {"new and available is added", {{6, 2}}, {entry(7, true, 0)}, {{6, 2}, {7, 0}}},
        {"unmentioned kinds stay; later entries win", {{1, 1}},
         {entry(2, true, 1), entry(2, false, 0), entry(2, true, 3)}, {{1, 1}, {2, 3}}},
    };
    for (const Case& c : cases) {
        player->TrashData = c.before;
        player->SynTrashData(c.server);
        EXPECT_EQ(player->TrashData, c.after) << c.name;
    }
}

TEST_F(MailTrashTest, RefreshRaisesTheWorldsFlagInPlayEvenWhenItFails) {
    player->TrashData = {{1, 1}};
    player->GetTrashData();
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].function, "refreshTrash");
    EXPECT_EQ(Calls()[0].data, (Payload{{"authaccount", "acc"}}));
    Answer(0, R"({"resultcode":1,"data":{"playertrash":[{"trashid":1,"isavailable":false},
        {"trashid":2,"isavailable":true,"clickcount":1}]}})");
    EXPECT_EQ(player->TrashData, (TrashMap{{2, 1}}));
    EXPECT_THAT(told, IsEmpty()) << "outside play the world is not told";

    // The ports hold a reference to this flag, so the change reaches `IsGameplay` without filling
    // the ports again.
    gameplay = true;
    player->GetTrashData();
    Fail(1);
    EXPECT_EQ(player->TrashData, (TrashMap{{2, 1}}));
    EXPECT_THAT(told, ElementsAre("forceSyncTrash"));
    for (const std::string& bad : Unusable(R"({"playertrash":[{"trashid":2,"isavailable":false}]})")) {
        player->OnFinishRefreshTrash(gateway, Result(bad));
    }
    EXPECT_EQ(player->TrashData, (TrashMap{{2, 1}}));
    // One entry from the failed call and one from each of the five unusable texts make six: in
    // play the world is told even when nothing was merged.
    EXPECT_EQ(told.size(), 6u);
}

// Taps are counted on the device: with 3 needed, the first two send nothing and report 1/3 and
// 2/3, and the third sends the claim and reports 1.
TEST_F(MailTrashTest, CollectTrashReportsProgressAndClaimsOnTheLastTap) {
    AddTrashKind(4, 3);
    player->TrashData = {{4, 0}};
    EXPECT_EQ(player->CollectTrash(4), 1);
    EXPECT_EQ(player->CollectTrash(4), 2);
    EXPECT_THAT(Calls(), IsEmpty());
    EXPECT_THAT(told, ElementsAre("SetTrashProgress 4", "SetTrashProgress 4"));
    told.clear();
    EXPECT_EQ(player->CollectTrash(4), 3);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].function, "claimTrash");
    EXPECT_EQ(Calls()[0].data, (Payload{{"authaccount", "acc"}, {"trashid", "4"}}));
    // The clean-up starts before the progress is reported. Its closing entry is absent here
    // because no frame has passed yet.
    EXPECT_THAT(told, ElementsAre("CompleteTrash 4", "SetTrashProgress 4"));
    EXPECT_THAT(progresses, ElementsAre(testing::FloatEq(1.0f / 3), testing::FloatEq(2.0f / 3), 1.0f));
    EXPECT_EQ(player->TrashData, (TrashMap{{4, 3}})) << "the kind stays until the next refresh";
    engine.Step(0.016f);
    EXPECT_EQ(told.back(), "CompleteTrash done") << "the clean-up runs on as a timed sequence";

    Answer(0, R"({"resultcode":1,"data":{"playerinfo":{"amber":25},"playertrash":[]}})");
    EXPECT_EQ(player->PlayerData->amber, 25);
    EXPECT_EQ(player->TrashData, (TrashMap{{4, 3}}));
    player->OnFinishClaimTrash(gateway, Result(R"({"resultcode":0,"data":{"playerinfo":{"amber":99}}})"));
    EXPECT_EQ(player->PlayerData->amber, 25);

    EXPECT_EQ(player->CollectTrash(8), 0) << "a kind not on the map";
    EXPECT_EQ(Calls().size(), 1u);
}

// The count is compared with the fraction itself. From 1, the next tap gives 2, below 2.5, and the
// one after gives 3, which reaches it; a threshold cut to 2 would claim one tap early.
TEST_F(MailTrashTest, FractionalTapsNeeded) {
    AddTrashKind(2, 2.5f);
    player->TrashData = {{2, 1}};
    EXPECT_EQ(player->CollectTrash(2), 2);
    EXPECT_THAT(Calls(), IsEmpty());
    EXPECT_EQ(player->CollectTrash(2), 3);
    EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(MailTrashTest, WithdrawalAllowanceAndAnswer) {
    player->PlayerData->withdrawdailybalance = 500;
    player->PlayerData->withdrawweeklybalance = 200;
    player->PlayerData->withdrawmonthlybalance = 900;
    EXPECT_EQ(player->GetWithdrawBalance(), 200);

    // An over-limit answer is handed back with its code, so the caller can tell it from an
    // unusable one, for which the result is empty.
    auto over = player->WithdrawKRVFromAmberResponed(
        gateway, Result(R"({"resultcode":2,"data":{"playerinfo":{"amber":1},"withdraw":{"txid":"t"}}})"));
    ASSERT_TRUE(over);
    EXPECT_EQ(over->resultcode, game::ServerRespondCode::WithdrawOverLimit);
    EXPECT_EQ(player->GetWithdrawBalance(), 200);
    EXPECT_FALSE(player->WithdrawKRVFromAmberResponed(gateway, Result("")));

    auto done = player->WithdrawKRVFromAmberResponed(
        gateway, Result(R"({"resultcode":1,"data":{"playerinfo":{"withdrawdailybalance":300,
            "withdrawweeklybalance":100,"withdrawmonthlybalance":800},"withdraw":{"txid":"0xfe","afterdaily":300}}})"));
    ASSERT_TRUE(done && done->data && done->data->withdraw);
    EXPECT_EQ(done->data->withdraw->txid, "0xfe");
    EXPECT_EQ(player->GetWithdrawBalance(), 100);
}

// Two handlers return whether the purchase succeeded and the third returns the code, but they
// share one rule for the record: amber is taken only with code 1.
TEST_F(MailTrashTest, PurchaseAnswers) {
    struct Case {
        std::string text;
        bool success;
        game::ServerRespondCode code;
        std::int32_t amberAfter;
    };
    const std::vector<Case> cases = {
        {R"({"resultcode":1,"data":{"playerinfo":{"amber":11}}})", true, game::ServerRespondCode::Success, 11},
        {R"({"resultcode":0,"data":{"playerinfo":{"amber":12}}})", false, game::ServerRespondCode::Faulted, 0},
        {R"({"resultcode":999})", false, game::ServerRespondCode::ServerMaintain, 0},
        // The shop reports the server's verdict even when the answer brings no records.
        {R"({"resultcode":1})", true, game::ServerRespondCode::Success, 0},
        {"", false, game::ServerRespondCode::Faulted, 0},
        {"{broken", false, game::ServerRespondCode::Faulted, 0},
    };
    for (const Case& c : cases) {
        for (int which = 0; which < 3; ++which) {
            // A fresh record for every run starts amber at 0; otherwise the 11 from the first case
            // would still be there when a refused answer is expected to leave 0.
            player->PlayerData = std::make_shared<game::PlayerData>();
            if (which == 0) {
                EXPECT_EQ(player->BuyQuotaRespond(gateway, Result(c.text)), c.success) << c.text;
            }
            if (which == 1) {
                EXPECT_EQ(player->BuyMerchandiseRespond(gateway, Result(c.text)), c.success) << c.text;
            }
            if (which == 2) {
                EXPECT_EQ(player->BuyAmberResponed(gateway, Result(c.text)), c.code) << c.text;
            }
            EXPECT_EQ(player->PlayerData->amber, c.amberAfter) << c.text << " handler " << which;
        }
    }
}

} // namespace
} // namespace atl::test

namespace atl::test {
namespace {

TEST_F(MailTrashTest, AClaimThatSucceedsLeavesTheMessageReadWithoutItsRewardAndARefusalLeavesItAsItWas) {
    struct Case {
        const char* name;
        const char* answer;  // "" for a call that failed
        bool success;
        std::int32_t amberAfter;
    };
    const Case cases[] = {
        {"paid", R"({"resultcode":1,"data":{"playerinfo":{"amber":600}}})", true, 600},
        {"refused (claimed before)", R"({"resultcode":0})", false, 500},
        {"under maintenance", R"({"resultcode":999})", false, 500},
        {"the call failed", "", false, 500},
    };
    for (const Case& c : cases) {
        player->PlayerData->amber = 500;
        player->MailData.clear();
        game::PlayerMailData welcome;
        welcome.id = 7;
        welcome.isreward = true;
        welcome.rewardtype = 2;
        welcome.rewardqty = 100;
        // The second message differs in its id alone, so a claim that marked the wrong entry or
        // the whole list would show on it.
        game::PlayerMailData other = welcome;
        other.id = 8;
        player->MailData = {welcome, other};
        // Shadows the fixture's `told`. Comparing it with a one-element list also catches a
        // callback that runs twice or not at all.
        std::vector<bool> told;
        const std::size_t call = Calls().size();
        player->ClaimMessageReward(7, [&](bool success) { told.push_back(success); });
        ASSERT_EQ(Calls().size(), call + 1) << c.name;
        EXPECT_EQ(Calls()[call].function, "claimMessageReward") << c.name;
        if (*c.answer) Answer(call, c.answer);
        else Fail(call);
        EXPECT_EQ(told, std::vector<bool>{c.success}) << c.name;
        EXPECT_EQ(player->PlayerData->amber, c.amberAfter) << c.name;
        EXPECT_EQ(player->MailData[0].isread, c.success) << c.name;
        EXPECT_EQ(player->MailData[0].isreward, !c.success) << c.name;
        EXPECT_FALSE(player->MailData[1].isread) << c.name << ": only the claimed message";
        EXPECT_TRUE(player->MailData[1].isreward) << c.name;
    }
}

TEST_F(MailTrashTest, AReadMessageReadsReadOnceTheServerAgrees) {
    game::PlayerMailData note;
    note.id = 9007199254740993;
    player->MailData = {note};
    player->ReadTextMessage(note.id);
    Answer(0, R"({"resultcode":0})");
    EXPECT_FALSE(player->MailData[0].isread) << "refused";
    player->ReadTextMessage(note.id);
    // The result code is enough to mark a message: this answer has no data, which the list handler
    // treats as unusable.
    Answer(1, R"({"resultcode":1})");
    EXPECT_TRUE(player->MailData[0].isread);
}

// The amount is the smallest of the three allowances and the amber held, but at least 0. For 1000,
// 200, 15000 and 300 amber that is the week's 200; with a daily allowance of -5 the minimum is -5
// and 0 is returned.
TEST_F(MailTrashTest, TheWithdrawalAsksForTheAllowanceButNeverMoreAmberThanThereIs) {
    struct Case {
        std::int32_t daily, weekly, monthly, amber, amount;
    };
    const Case cases[] = {
        {1000, 5000, 15000, 2000, 1000},  // the day's allowance
        {1000, 5000, 15000, 300, 300},    // all the amber held, less than the allowance
        {1000, 200, 15000, 300, 200},     // the week's allowance is the smallest
        {1000, 5000, 15000, 0, 0},        // no amber
        {0, 5000, 15000, 900, 0},         // the day's allowance used up
        {-5, 5000, 15000, 900, 0},        // never negative
        {1000, 5000, 15000, -3, 0},
    };
    for (const Case& c : cases) {
        player->PlayerData->withdrawdailybalance = c.daily;
        player->PlayerData->withdrawweeklybalance = c.weekly;
        player->PlayerData->withdrawmonthlybalance = c.monthly;
        player->PlayerData->amber = c.amber;
        EXPECT_EQ(player->GetWithdrawAmount(), c.amount) << c.daily << " " << c.weekly << " " << c.amber;
    }
}

} // namespace
} // namespace atl::test
