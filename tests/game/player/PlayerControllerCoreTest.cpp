/*
 * Checks how the player controller deals with time and with sign-in data: the clock correction,
 * version thresholds, timed background refreshes and the records that answers replace. Two times
 * run separately: the device clock is set by hand and starts at 1'700'000'000, while `engine.Step`
 * passes the frame seconds that drive the controller's timers. The refresh tests put a past time
 * into `PlayerData`, step a short frame, count the calls sent and answer the latest one.
 * `gameplay` starts as false, so a test that expects a seed or day refresh has to set it first.
 */
#include "tests/game/player/PlayerFixture.hpp"

#include "records/tables/GlobalDefine.hpp"

namespace atl::test {
namespace {

using namespace std::chrono_literals;
using game::PlayerController;
using testing::ElementsAre;
using testing::IsEmpty;
using Time = std::chrono::system_clock::time_point;

TEST_F(PlayerTest, StartsWithEmptyRecordsAndTheDeviceClock) {
    EXPECT_TRUE(player->GameUser && player->GameUser->ethaddress.empty());
    ASSERT_TRUE(player->PlayerData);
    EXPECT_TRUE(player->PlayerData->MissionCounter.empty());
    EXPECT_EQ(player->PlayerMapData->MapSize, (game::Vec2Int{20, 20}));
    EXPECT_TRUE(player->PlayerMapData->TileDatas.empty());
    EXPECT_FALSE(player->PlayerEggData);
    EXPECT_TRUE(player->PlayerAnimalDatas.empty() && player->DNAUnlockData.empty() && player->DNARankData.empty() &&
                player->MailData.empty() && player->TrashData.empty());
    EXPECT_EQ(player->TimeZoneDiff, 0);
    EXPECT_FALSE(player->ShowWallet || player->ShowPurchaseAmber || player->ShowWithdraw);
    // `GameTime` adds `TimeZoneDiff` hours to the device's local time. With the correction still 0
    // it gives UTC plus the local offset, here 8 hours.
    clock->SetLocalOffset(8h);
    EXPECT_EQ(player->GameTime(), clock->UtcNow() + 8h) << "before the server time, the device's local time";
}

// One device clock set-up and the correction expected of it. `expectedDiff` is true UTC minus the
// device's local time, in hours rounded to the nearest whole number, with ties going to the even
// one. The rounding leaves `gameTimeError`, which stays within half an hour.
struct ClockCase {
    const char* name;
    std::chrono::seconds zone;     // device's local offset from UTC
    std::chrono::seconds skew;     // device clock error
    std::int32_t expectedDiff;
    std::chrono::seconds gameTimeError; // GameTime − true UTC
};

TEST_F(PlayerTest, ServerTimeSetsWholeHourCorrection) {
    const Time trueUtc = Time(1'700'000'000s);
    // Worked through for "UTC+8, 40 minutes fast": local time is 8 h 40 min ahead of true UTC, so
    // the difference is about -8.67 and rounds to -9; taking 9 hours off leaves the game time 20
    // minutes behind. For "2.5 -> 2" the clock is 150 minutes slow, 2 hours are added and 30
    // minutes remain.
    const std::vector<ClockCase> cases = {
        {"UTC+8, right clock", 8h, 0s, -8, 0s},
        {"UTC, right clock", 0h, 0s, 0, 0s},
        {"UTC, 40 minutes fast", 0h, 40min, -1, -20min},
        {"UTC+8, 40 minutes fast", 8h, 40min, -9, -20min},
        {"UTC-5, 10 minutes slow", -5h, -10min, 5, -10min},
        {"half an hour behind: -0.5 -> 0", 0h, 30min, 0, 30min},
        {"half an hour ahead: 0.5 -> 0", 0h, -30min, 0, -30min},
        {"1.5 -> 2", 0h, -90min, 2, 30min},
        {"2.5 -> 2", 0h, -150min, 2, -30min},
        {"-1.5 -> -2", 0h, 90min, -2, -30min},
        {"UTC+5:30", 5h + 30min, 0s, -6, -30min},
    };
    for (const ClockCase& c : cases) {
        clock->SetNow(trueUtc + c.skew);
        clock->SetLocalOffset(c.zone);
        // No case expects 99, so a handler that wrote nothing would show, even in the cases that
        // end at 0.
        player->TimeZoneDiff = 99;
        player->GetServerTimeResponed(gateway, Result(R"({"resultcode":1,"data":{"servertime":1700000000}})"));
        EXPECT_EQ(player->TimeZoneDiff, c.expectedDiff) << c.name;
        EXPECT_EQ(player->GameTime() - trueUtc, c.gameTimeError) << c.name;
    }
    EXPECT_TRUE(Logged("TimeZoneDiff: -6"));
}

TEST_F(PlayerTest, ServerTimeThroughTheGatewayAndUnusableAnswers) {
    clock->SetLocalOffset(8h);
    gateway->GetServerTime([this](game::RTDBConnection* s, const game::GeneralEventArgs& r) {
        player->GetServerTimeResponed(s, r);
    });
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].function, "getServerTimeFromServer");
    Answer(0, R"({"resultcode":1,"data":{"servertime":1700000000}})");
    EXPECT_EQ(player->TimeZoneDiff, -8);

    // With the offset now 0, applying the server time would turn the correction into 0. That it
    // stays at -8 shows that these answers were turned away.
    clock->SetLocalOffset(0h);
    for (const std::string& text : Unusable(R"({"servertime":1700000000})")) {
        player->GetServerTimeResponed(gateway, Result(text));
        EXPECT_EQ(player->TimeZoneDiff, -8) << text;
    }
    // A time so far off that the hours do not fit is refused, not wrapped.
    player->GetServerTimeResponed(gateway, Result(R"({"resultcode":1,"data":{"servertime":9223372036854775807}})"));
    EXPECT_EQ(player->TimeZoneDiff, -8);
    gateway->GetServerTime([this](game::RTDBConnection* s, const game::GeneralEventArgs& r) {
        player->GetServerTimeResponed(s, r);
    });
    Fail(1);
    EXPECT_EQ(player->TimeZoneDiff, -8);
}

// The three parts make one number as major * 10000 + minor * 100 + patch, so "1.2.3" gives 10203.
// A missing part, or one that is not a number, counts as 0. A result too large for 32 bits stops
// at 2147483647 instead of wrapping, as 99999999 * 10000 would.
TEST_F(PlayerTest, VersionNumbers) {
    EXPECT_EQ(PlayerController::VersionNumber("1.2.3"), 10203);
    EXPECT_EQ(PlayerController::VersionNumber("0.1.0"), 100);
    EXPECT_EQ(PlayerController::VersionNumber("2"), 20000);
    EXPECT_EQ(PlayerController::VersionNumber("1.x.3"), 10003);
    EXPECT_EQ(PlayerController::VersionNumber(""), 0);
    EXPECT_EQ(PlayerController::VersionNumber("99999999.0.0"), 2147483647);
}

TEST_F(PlayerTest, ShowFlagsOfferFeaturesBelowTheServersThreshold) {
    const std::int32_t v = PlayerController::VersionNumber(PlayerController::ApplicationVersion());
    ASSERT_GT(v, 0);
    const std::string text = R"({"resultcode":1,"data":{"showwalletversion":)" + std::to_string(v + 1) +
                             R"(,"showbuyamberversion":)" + std::to_string(v) + R"(,"showexchangekrvversion":0}})";
    player->GetShowWalletResponed(gateway, Result(text));
    EXPECT_TRUE(player->ShowWallet);
    EXPECT_FALSE(player->ShowPurchaseAmber) << "a threshold equal to the version hides the feature";
    EXPECT_FALSE(player->ShowWithdraw);

    // The coded texts carry a wallet threshold of 0, which would switch the wallet off if it were
    // applied.
    for (const std::string& bad : Unusable(R"({"showwalletversion":0})")) {
        player->GetShowWalletResponed(gateway, Result(bad));
        EXPECT_TRUE(player->ShowWallet) << bad;
    }
}

// The flag is set on the device when the call is sent, not when it is answered. That keeps a
// second check from sending another call while the first is on its way, and the `false` in the
// answer cannot reopen the tutorial.
TEST_F(PlayerTest, TutorialIsClosedOnceAndMarkedAtOnce) {
    EXPECT_TRUE(player->CheckTutorial());
    EXPECT_TRUE(player->PlayerData->istutorialdisplayed);
    EXPECT_FALSE(player->CheckTutorial());
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].function, "closeTutorialFromServer");
    EXPECT_EQ(Calls()[0].data, (Payload{{"authaccount", "acc"}}));
    Answer(0, R"({"resultcode":1,"data":{"playerinfo":{"istutorialdisplayed":false}}})");
    EXPECT_TRUE(player->PlayerData->istutorialdisplayed) << "the answer is not applied";
}

// The timer adds up frame seconds outside play as well, since `gameplay` is false here. On
// reaching 600 it sends the refresh and goes back to 0.
TEST_F(PlayerTest, TrashIsRefreshedEvery600SecondsOfFrames) {
    engine.Step(599.0f);
    EXPECT_THAT(Calls(), IsEmpty());
    EXPECT_FLOAT_EQ(player->RefreshTrashTimer, 599.0f);
    engine.Step(1.0f);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].function, "refreshTrash");
    EXPECT_EQ(player->RefreshTrashTimer, 0.0f);
    // 300 + 299 = 599 falls one second short, with the first refresh still unanswered; 2 more make
    // 601 and the second goes out.
    engine.Step(300.0f);
    engine.Step(299.0f);
    EXPECT_EQ(Calls().size(), 1u) << "the outstanding refresh does not stop the timer, nor start it early";
    engine.Step(2.0f);
    EXPECT_EQ(Calls().size(), 2u);
}

// The gateway keeps two notions of waiting: any call on its way, and calls that hold the player's
// input. The trash refresh and the closing of the tutorial count for the first alone.
TEST_F(PlayerTest, BackgroundRefreshesDoNotHoldThePlayersTaps) {
    engine.Step(600.0f); // the trash refresh
    EXPECT_TRUE(player->CheckTutorial());
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_TRUE(gateway->IsWaiting()) << "the flow and the scripts still wait for them";
    EXPECT_FALSE(gateway->IsWaitingForPlayer()) << "the busy veil does not";
    player->MoveTile(*player->PlayerMapData->TileDatas.emplace_back(std::make_shared<game::TileData>()), {3, 4});
    EXPECT_TRUE(gateway->IsWaitingForPlayer()) << "an action the player made does";
    // Calls 0 and 1 are the two background ones, so 2 is the move. Even a refusal ends the
    // player's wait, while the other two remain open.
    Answer(2, R"({"resultcode":0})");
    EXPECT_FALSE(gateway->IsWaitingForPlayer());
    EXPECT_TRUE(gateway->IsWaiting());
}

// Equal to the starting time of the fixture's clock, in seconds. The ages in the refresh tests are
// counted back from it, so the two have to change together.
constexpr std::int64_t kClockStart = 1'700'000'000;

/// The number of refreshUserFromServer calls sent so far.
std::size_t Refreshes(const std::vector<RecordedCall>& calls) {
    return static_cast<std::size_t>(std::count_if(calls.begin(), calls.end(), [](const RecordedCall& c) {
        return c.function == "refreshUserFromServer";
    }));
}

// A refresh goes out when four things hold: play is on, the seeds are below `max_refill_seed`, the
// record has a refill time, and at least a whole period has passed since it. The cases break each
// of these in turn.
TEST_F(PlayerTest, ThePlayerRecordIsAskedForWhenASeedRefillIsDue) {
    using game::GlobalDefine;
    const auto period = static_cast<std::int64_t>(GlobalDefine::SeedUpdateSecond);
    struct Case {
        const char* name;
        std::int32_t seed;
        double lastRefill; // seconds before the clock's start (< 0: the record has none)
        bool gameplay;
        bool due; // a refresh is sent in the first frame
    };
    const Case cases[] = {
        {"one second before the refill", 40, static_cast<double>(period - 1), true, false},
        {"at the refill", 40, static_cast<double>(period), true, true},
        {"long after it", 40, static_cast<double>(10 * period), true, true},
        {"at the cap, no refill comes", GlobalDefine::max_refill_seed, static_cast<double>(10 * period), true, false},
        {"one below the cap", GlobalDefine::max_refill_seed - 1, static_cast<double>(period), true, true},
        {"a record with no refill time", 40, -1, true, false},
        {"not playing yet", 40, static_cast<double>(10 * period), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = Refreshes(Calls());
        gameplay = c.gameplay;
        player->PlayerData = std::make_shared<game::PlayerData>();
        player->PlayerData->seed = c.seed;
        // A record without a refill time is stored as 0. Otherwise the age is taken off the
        // clock's start: an age of `period - 1` is a second too young, an age of `period` is due.
        player->PlayerData->seedupdatesecond = c.lastRefill < 0 ? 0 : static_cast<double>(kClockStart) - c.lastRefill;
        engine.Step(0.05f);
        EXPECT_EQ(Refreshes(Calls()), before + (c.due ? 1 : 0));
        if (c.due) {
            EXPECT_FALSE(gateway->IsWaitingForPlayer()) << "a background call";
            Answer(Calls().size() - 1, R"({"resultcode":1,"data":{"playerinfo":{"seed":)" +
                                           std::to_string(c.seed + 1) + R"(,"seedupdatesecond":)" +
                                           std::to_string(kClockStart) + "}}}");
            EXPECT_EQ(player->PlayerData->seed, c.seed + 1) << "the counter shows the server's seeds";
            engine.Step(0.05f);
            EXPECT_EQ(Refreshes(Calls()), before + 1) << "the next refill is a period away";
        }
    }
}

TEST_F(PlayerTest, ASeedRefreshIsSentOncePerRefillAndNotBesideAnotherCall) {
    using game::GlobalDefine;
    gameplay = true;
    player->PlayerData->seed = 10;
    player->PlayerData->seedupdatesecond = static_cast<double>(kClockStart - 400);
    player->GetMailData(); // an answer on its way
    const std::size_t sent = Calls().size();
    engine.Step(0.05f);
    EXPECT_EQ(Refreshes(Calls()), 0u) << "a record read now could arrive after the mail's answer";
    Answer(sent - 1, R"({"resultcode":1,"data":{"playermail":[]}})");
    engine.Step(0.05f);
    ASSERT_EQ(Refreshes(Calls()), 1u);
    // A device clock ahead of the server's: the answer still names the old
    // refill time. The next question waits a whole period of frames.
    Answer(Calls().size() - 1, R"({"resultcode":1,"data":{"playerinfo":{"seed":10,"seedupdatesecond":)" +
                                   std::to_string(kClockStart - 400) + "}}}");
    // By the device clock the refill is still 400 seconds old, so without the wait the next frame
    // would ask again. One second short of the period nothing is sent; 1.5 more go half a second
    // past it.
    engine.Step(GlobalDefine::SeedUpdateSecond - 1.0f);
    EXPECT_EQ(Refreshes(Calls()), 1u);
    engine.Step(1.5f);
    EXPECT_EQ(Refreshes(Calls()), 2u);
}

TEST_F(PlayerTest, ASeedRefreshAnsweredAfterANewerRecordLeavesTheNewerOne) {
    gameplay = true;
    player->PlayerData->seed = 10;
    player->PlayerData->amber = 500;
    player->PlayerData->seedupdatesecond = static_cast<double>(kClockStart - 300);
    engine.Step(0.05f);
    ASSERT_EQ(Refreshes(Calls()), 1u);
    const std::size_t refresh = Calls().size() - 1;
    // The player acts before the refresh is answered; the action's answer,
    // read by the server later, comes first.
    player->PlayerMapData->TileDatas.emplace_back(std::make_shared<game::TileData>())->id = "t1";
    player->SetTileProduce(*player->PlayerMapData->TileDatas.back());
    ASSERT_EQ(Calls().size(), refresh + 2);
    Answer(refresh + 1, R"({"resultcode":1,"data":{"playerinfo":{"seed":9,"amber":500,"seedupdatesecond":)" +
                            std::to_string(kClockStart) + R"(},"playertile":{"id":"t1"}}})");
    // The refresh was sent first but is answered last, and taking it would raise the seeds from 9
    // to 11. Both answers name the same refill time, so that field cannot tell which record is
    // newer.
    Answer(refresh, R"({"resultcode":1,"data":{"playerinfo":{"seed":11,"amber":500,"seedupdatesecond":)" +
                        std::to_string(kClockStart) + "}}}");
    EXPECT_EQ(player->PlayerData->seed, 9) << "the older record of the refresh is not taken";
    // Alone, the refresh's record is taken.
    player->PlayerData->seedupdatesecond = static_cast<double>(kClockStart - 301);
    engine.Step(0.05f);
    ASSERT_EQ(Refreshes(Calls()), 2u);
    Answer(Calls().size() - 1, R"({"resultcode":1,"data":{"playerinfo":{"seed":10,"seedupdatesecond":)" +
                                   std::to_string(kClockStart) + "}}}");
    EXPECT_EQ(player->PlayerData->seed, 10);
}

/// The record as the server answers it, read at `readAt` (server seconds).
std::string RecordReadAt(std::int64_t readAt, std::int32_t dailyState = 1) {
    return R"({"resultcode":1,"data":{"playerinfo":{"lastupdatetime":)" + std::to_string(readAt) +
           R"(,"dailybonuscheckerstate":)" + std::to_string(dailyState) + "}}}";
}

TEST_F(PlayerTest, TheRecordIsAskedForOnceTheUtcDayItWasReadInIsOver) {
    // The clock stands at 2023-11-14 22:13:20 UTC.
    const std::int64_t today = kClockStart - kClockStart % 86400;
    struct Case {
        const char* name;
        std::int64_t readAt; // 0: the record names no read time
        bool gameplay;
        bool due;
    };
    const Case cases[] = {
        {"read an hour ago", kClockStart - 3600, true, false},
        {"read at the day's first second", today, true, false},
        {"read at yesterday's last second", today - 1, true, true},
        {"read days ago", today - 5 * 86400 + 7, true, true},
        {"a record with no read time", 0, true, false},
        {"read by a server whose clock is ahead", kClockStart + 86400, true, false},
        {"not playing yet", today - 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = Refreshes(Calls());
        gameplay = c.gameplay;
        player->PlayerData = std::make_shared<game::PlayerData>();
        player->PlayerData->lastupdatetime = c.readAt;
        // `DailyResetDue` goes by the record and the clock, not by whether play is on: in the last
        // case it is true and yet no call goes out.
        EXPECT_EQ(player->DailyResetDue(), c.readAt != 0 && c.readAt < today);
        engine.Step(0.05f);
        ASSERT_EQ(Refreshes(Calls()), before + (c.due ? 1 : 0));
        if (!c.due) continue;
        EXPECT_FALSE(gateway->IsWaitingForPlayer()) << "a background call: taps are not held";
        Answer(Calls().size() - 1, RecordReadAt(kClockStart));
        EXPECT_EQ(player->PlayerData->dailybonuscheckerstate, game::RewardState::Available) << "the new day's bonus";
        EXPECT_FALSE(player->DailyResetDue());
        engine.Step(0.05f);
        EXPECT_EQ(Refreshes(Calls()), before + 1) << "the day's record is in";
    }
}

TEST_F(PlayerTest, ADayRefreshWaitsForAnAnswerOnItsWayAndAsksAgainAMinuteAfterAnOldDaysAnswer) {
    const std::int64_t today = kClockStart - kClockStart % 86400;
    gameplay = true;
    // The record dates from 100 seconds before midnight, so a refresh is due from the first frame
    // and is held back by the open mail request.
    player->PlayerData->lastupdatetime = today - 100;
    player->GetMailData();  // an answer on its way
    const std::size_t sent = Calls().size();
    engine.Step(0.05f);
    EXPECT_EQ(Refreshes(Calls()), 0u) << "a record read now could arrive after the mail's answer";
    Answer(sent - 1, R"({"resultcode":1,"data":{"playermail":[]}})");
    engine.Step(0.05f);
    ASSERT_EQ(Refreshes(Calls()), 1u);
    // A device clock ahead of the server's: the server read the record before
    // its midnight. The question is asked again a minute later, not every frame.
    Answer(Calls().size() - 1, RecordReadAt(today - 20, 2));
    // 30 seconds are too few; 31 more make 61 and pass the minute. The answer after that was read
    // 40 seconds into today, so another 61 seconds bring no further call.
    engine.Step(30);
    EXPECT_EQ(Refreshes(Calls()), 1u);
    engine.Step(31);
    ASSERT_EQ(Refreshes(Calls()), 2u);
    Answer(Calls().size() - 1, RecordReadAt(today + 40));
    engine.Step(61);
    EXPECT_EQ(Refreshes(Calls()), 2u);
    EXPECT_EQ(player->PlayerData->dailybonuscheckerstate, game::RewardState::Available);
}

TEST_F(PlayerTest, SignInPlayerAnswerTakesPlayerAndAccount) {
    const std::string text = R"({"resultcode":1,"data":{"playerinfo":{"amber":40,"langguage":14},
        "gameuser":{"ethaddress":"0x1"}}})";
    gateway->Login("acc", "10", 0, 0, [this](game::RTDBConnection* s, const game::GeneralEventArgs& r) {
        player->OnSyncPlayerData(s, r);
    });
    AnswerOnly(text);
    EXPECT_EQ(player->PlayerData->amber, 40);
    EXPECT_EQ(player->PlayerData->langguage, game::SystemLanguage::English);
    EXPECT_EQ(player->GameUser->ethaddress, "0x1");
    EXPECT_TRUE(Logged(engine::Log::Outside(text))) << "the answer is logged, line breaks escaped";

    // Comparing the pointers shows that the record object itself was kept, not replaced by an
    // equal one. Holding `before` keeps its address from being reused.
    auto before = player->PlayerData;
    for (const std::string& bad : Unusable(R"({"playerinfo":{"amber":1},"gameuser":{"ethaddress":"x"}})")) {
        player->OnSyncPlayerData(gateway, Result(bad));
        EXPECT_EQ(player->PlayerData, before) << bad;
        EXPECT_EQ(player->GameUser->ethaddress, "0x1") << bad;
    }
    // Player and account are taken separately: the missing player record is skipped and the
    // account still changes.
    player->OnSyncPlayerData(gateway, Result(R"({"resultcode":1,"data":{"gameuser":{"ethaddress":"0x2"}}})"));
    EXPECT_EQ(player->PlayerData, before) << "an answer without a player record keeps the one we have";
    EXPECT_EQ(player->GameUser->ethaddress, "0x2");
}

TEST_F(PlayerTest, SignInTilesAndAnimalsReplaceTheLists) {
    // A tile already in the list tells replacing from appending: two tiles are expected
    // afterwards, not three.
    player->PlayerMapData->TileDatas.push_back(std::make_shared<game::TileData>());
    gateway->GetPlayerTile([this](game::RTDBConnection* s, const game::GeneralEventArgs& r) {
        player->OnSyncTileDatas(s, r);
    });
    Answer(0, R"({"resultcode":1,"data":{"playertile":[{"id":"a","coorx":10,"coory":11},{"id":"b"}]}})");
    ASSERT_EQ(player->PlayerMapData->TileDatas.size(), 2u);
    EXPECT_EQ(player->PlayerMapData->TileDatas[0]->Coordinate(), (game::Vec2Int{10, 11}));

    gateway->GetPlayerAnimal([this](game::RTDBConnection* s, const game::GeneralEventArgs& r) {
        player->OnSyncAnimalDatas(s, r);
    });
    Answer(1, R"({"resultcode":1,"data":{"playeranimal":[{"id":"x","dnatail":7}]}})");
    ASSERT_EQ(player->PlayerAnimalDatas.size(), 1u);
    EXPECT_EQ(player->PlayerAnimalDatas[0]->DNAs->at(game::AnimalSlotType::Tail), 7);

    // Both empty lists sit in the same data, so either handler would clear its own list if it
    // accepted a text with a refusing code.
    for (const std::string& bad : Unusable(R"({"playertile":[],"playeranimal":[]})")) {
        player->OnSyncTileDatas(gateway, Result(bad));
        player->OnSyncAnimalDatas(gateway, Result(bad));
        EXPECT_EQ(player->PlayerMapData->TileDatas.size(), 2u) << bad;
        EXPECT_EQ(player->PlayerAnimalDatas.size(), 1u) << bad;
    }
    gateway->GetPlayerTile([this](game::RTDBConnection* s, const game::GeneralEventArgs& r) {
        player->OnSyncTileDatas(s, r);
    });
    Fail(2);
    EXPECT_EQ(player->PlayerMapData->TileDatas.size(), 2u);
}

TEST_F(PlayerTest, SignInEggOnlyWhenItsKindIsAboveZero) {
    struct Case {
        std::string text;
        bool hasEgg;
    };
    const std::vector<Case> cases = {
        {R"({"resultcode":1,"data":{"playeregg":{"id":"e","eggid":3,"waittime":60}}})", true},
        {R"({"resultcode":1,"data":{"playeregg":{"id":"e","eggid":0}}})", false},
        {R"({"resultcode":1,"data":{"playerinfo":{}}})", false},
    };
    for (const Case& c : cases) {
        // An egg is in place before every case, so a null pointer afterwards means the handler
        // removed it. A successful answer with no egg at all clears it just as an `eggid` of 0
        // does.
        player->PlayerEggData = std::make_shared<game::EggData>();
        player->OnSyncEggData(gateway, Result(c.text));
        EXPECT_EQ(player->PlayerEggData != nullptr, c.hasEgg) << c.text;
    }
    // Here the egg has to survive: the texts with a refusing code carry `eggid` 0, which would
    // remove it if the code were not checked first.
    auto egg = player->PlayerEggData = std::make_shared<game::EggData>();
    for (const std::string& bad : Unusable(R"({"playeregg":{"eggid":0}})")) {
        player->OnSyncEggData(gateway, Result(bad));
        EXPECT_EQ(player->PlayerEggData, egg) << bad;
    }
}

// The lookup is given an id and no language: it follows the player's record at the time of the
// call. Code 41 in a sign-in answer switches it to the Traditional Chinese text, and setting the
// language on the record switches it back, with the table loaded just once.
TEST_F(PlayerTest, TextsFollowThePlayersLanguage) {
    tables->InitLocaliztion(gateway, Result(R"({"resultcode":1,"data":{"constantlocalization":[
        {"id":10007,"English":"Fertilizer","ChineseTraditional":"肥料"}]}})"));
    EXPECT_EQ(tables->GetContentText(10007), "Fertilizer");
    player->OnSyncPlayerData(gateway, Result(R"({"resultcode":1,"data":{"playerinfo":{"langguage":41}}})"));
    EXPECT_EQ(tables->GetContentText(10007), "肥料");
    player->PlayerData->SetSystemLanguage(game::SystemLanguage::English);
    EXPECT_EQ(tables->GetContentText(10007), "Fertilizer");
}

} // namespace
} // namespace atl::test
