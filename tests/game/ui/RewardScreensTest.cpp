// The reward screens: the daily missions, the daily bonus calendar, the
// collection index and the event pop-up. What each entry shows in each
// state, which taps send a claim and which send nothing, what the answers
// change, the flying icons and sounds of a claim, the campaign page the
// pop-up opens, and the dump sections.

#include "tests/game/ui/ShopsFixture.hpp"

#include "engine/json/JsonReader.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/script/StateDump.hpp"
#include "engine/script/WaitConditions.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/effects/ResourceEffect.hpp"
#include "game/ui/RewardDump.hpp"
#include "game/ui/ScreenDump.hpp"
#include "game/ui/UIDailyBonus.hpp"
#include "game/ui/UIEventPopup.hpp"
#include "game/ui/UIIndex.hpp"
#include "game/ui/UIMain.hpp"
#include "game/ui/UIMission.hpp"
#include "records/tables/DNACountRewardTableData.hpp"
#include "records/tables/DNATableData.hpp"
#include "records/tables/DNAUnlockRewardTableData.hpp"
#include "records/tables/DailyBonusTableData.hpp"
#include "records/tables/MissionTableData.hpp"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace atl::test {
namespace {

using game::RewardState;
using game::RewardType;
using game::UITAG;
using testing::ElementsAre;

// These three names keep the state tables narrow. In the JSON answers fed to the tests the states
// travel as numbers: a 1 comes out as Available and a 2 as Checked.
constexpr RewardState N = RewardState::None;
constexpr RewardState A = RewardState::Available;
constexpr RewardState C = RewardState::Checked;

// Adds small reward tables and record builders to the shop fixture. A test puts its player record
// and tables in place, shows a screen, presses or calls a handler, and reads the calls sent.
// Answer then plays the server's part, and the entries are read again. The record has to be set
// before Show or an explicit update, because the entries are filled from it at that point.
class RewardScreensTest : public ShopsTest {
protected:
    // The base set-up must run first. The tables assigned after it replace their former contents
    // whole, so the tests can rely on exact entry counts and positions.
    void SetUp() override {
        ShopsTest::SetUp();
        // The {0} is filled with the mission's goal and the screen adds the progress behind it, so
        // goal 10 with counter 7 reads "Use 10 seeds (7/10)".
        AddName(90101, "Use {0} seeds");
        AddName(90102, "Feed {0} food");
        AddName(90103, "Play {0} games");
        auto* tables = &game::TableController::Get();
        // Goals and reward types differ between the three missions, so an entry showing its
        // neighbour's text, amount or picture fails a test.
        tables->MissionTable = *game::TableController::ListToDictionary(std::vector<game::MissionTableData>{
            {.id = 1,
             .nametid = 90101,
             .missiontype = game::MissionType::UseSeed,
             .missionqty = 10,
             .rewardtype = RewardType::Amber,
             .rewardid = 2,
             .rewardqty = 50},
            {.id = 2,
             .nametid = 90102,
             .missiontype = game::MissionType::UseFood,
             .missionqty = 5,
             .rewardtype = RewardType::Seed,
             .rewardid = 4,
             .rewardqty = 10},
            {.id = 3,
             .nametid = 90103,
             .missiontype = game::MissionType::MiniGame,
             .missionqty = 3,
             .rewardtype = RewardType::Battery,
             .rewardid = 5,
             .rewardqty = 1},
        });
        // The ids match the rewardid values used for amber, food and seeds. The battery mission's
        // rewardid 5 has no row here, and its picture is expected all the same.
        tables->ItemTable = *game::TableController::ListToDictionary(std::vector<game::ItemTableData>{
            {.id = 2, .nametid = 14002}, {.id = 3, .nametid = 14003}, {.id = 4, .nametid = 14004}});
        // Row order matters, as the index tests read body, horn and tail as entries 0, 1 and 2.
        // The tail names a skin that the test skeleton does not hold, which exercises the path for
        // a missing skin.
        tables->DNATable = *game::TableController::ListToDictionary(std::vector<game::DNATableData>{
            {.id = 3101, .skinname = "Body_Jelly", .bodypart = game::AnimalSlotType::Body},
            {.id = 3401, .skinname = "Horn_Spiral", .bodypart = game::AnimalSlotType::Horn},
            {.id = 3902, .skinname = "Tail_Nothing", .bodypart = game::AnimalSlotType::Tail},
        });
        // A part and its unlock reward share one id. That id is also the key in the player's
        // unlock data and the rewardid sent with a claim.
        tables->DNAUnlockRewardTable =
            *game::TableController::ListToDictionary(std::vector<game::DNAUnlockRewardTableData>{
                {.id = 3101, .rewardtype = RewardType::Amber, .rewardid = 2, .rewardqty = 20},
                {.id = 3401, .rewardtype = RewardType::Seed, .rewardid = 4, .rewardqty = 10},
                {.id = 3902, .rewardtype = RewardType::Food, .rewardid = 3, .rewardqty = 15},
            });
        // conditionrank is the number of discovered parts a rank asks for. With three parts in the
        // table, rank 1 is reached at two parts and rank 2 only with the full collection.
        tables->DNACountRewardTable =
            *game::TableController::ListToDictionary(std::vector<game::DNACountRewardTableData>{
                {.id = 1, .conditionrank = 2, .rewardtype = RewardType::Seed, .rewardid = 4, .rewardqty = 50},
                {.id = 2,
                 .conditionrank = 3,
                 .rewardtype = RewardType::Amber,
                 .rewardid = 2,
                 .rewardqty = 300},
            });
    }

    /// A player record with these mission counters and states (missions 1 … 5).
    void Missions(std::vector<std::int32_t> counters, std::vector<RewardState> states) {
        // Works on a copy, so amber, bonus and other fields keep their values and the record in
        // use is replaced in one step at the end instead of being changed halfway.
        auto data = std::make_shared<game::PlayerData>(*Player().PlayerData);
        // The record has separately named fields per mission. These two pointer arrays let the
        // loop reach them by index, so both must list the missions in the same order.
        std::int32_t* c[] = {&data->mission1counter, &data->mission2counter, &data->mission3counter,
                             &data->mission4counter, &data->mission5counter};
        RewardState* s[] = {&data->mission1checkerstate, &data->mission2checkerstate,
                            &data->mission3checkerstate, &data->mission4checkerstate,
                            &data->mission5checkerstate};
        // Missions beyond the given lists are reset to 0 and None. Missions({10}, {A}) therefore
        // clears missions 2 to 5, and nothing from an earlier call survives.
        for (std::size_t i = 0; i < 5; ++i) {
            *c[i] = i < counters.size() ? counters[i] : 0;
            *s[i] = i < states.size() ? states[i] : N;
        }
        // The fields were set by hand and not read from JSON, so the record's after-read step is
        // run here, once they have their final values and before the record is put in use.
        data->OnAfterRead();
        Player().PlayerData = data;
    }
    /// A calendar of `days` rewards: amber 10, 20, … (day d gives 10 d).
    static game::DailyBonusTableData Calendar(std::int32_t id, std::int32_t days) {
        game::DailyBonusTableData record;
        record.id = id;
        // rewardqty holds the number of days, not an amount. The screen uses it together with the
        // length of the list, so here the two are kept equal.
        record.rewardqty = days;
        // The list is optional and starts out empty of a value. It has to be created before the
        // loop can append to it.
        record.RewardSturctures.emplace();
        for (std::int32_t d = 1; d <= days; ++d)
            record.RewardSturctures->push_back({RewardType::Amber, 2, 10 * d});
        return record;
    }
    // The counter is the number of days already taken, and the state says whether today's bonus is
    // still open. Bonus(3, Available) makes day 4 claimable, while Bonus(3, Checked) leaves
    // nothing to take.
    void Bonus(std::int32_t counter, RewardState state) {
        auto data = std::make_shared<game::PlayerData>(*Player().PlayerData);
        data->dailybonuscounter = counter;
        data->dailybonuscheckerstate = state;
        Player().PlayerData = data;
    }

    // These getters do not open the screen. Asking again gives the same controller, which is why a
    // test may call BonusScreen()->Show() and later BonusScreen()->Close().
    game::UIMission* MissionScreen() { return manager->GetController<game::UIMission>(UITAG::UIMission); }
    game::UIDailyBonus* BonusScreen() {
        return manager->GetController<game::UIDailyBonus>(UITAG::UIDailyBonus);
    }
    game::UIIndex* IndexScreen() { return manager->GetController<game::UIIndex>(UITAG::UIIndex); }

    /// The flying icons' effect object over the screens' canvas.
    game::ResourceEffect* Effect() {
        // Made on first use and then kept, so later calls count the flights of the same object.
        // The templates must be registered before Create. Tests that count icons call this before
        // the claim, so that the effect exists when the claim starts its flights.
        if (!effect_) {
            game::RegisterEffectTemplates(engine().resources());
            effect_ = game::ResourceEffect::Create(manager->transform());
        }
        return effect_;
    }
    /// The calls of server function `function` sent so far.
    int Sent(const std::string& function) const {
        // Counts one function by name, which suits the index tests: opening that screen sends two
        // requests of its own, so the total number of calls says little there.
        const auto names = Functions();
        return static_cast<int>(std::count(names.begin(), names.end(), function));
    }

private:
    // Null until Effect() is first called. It is a plain pointer that this fixture does not
    // delete; the object is created under the manager's transform.
    game::ResourceEffect* effect_ = nullptr;
};

// ---- missions ----

TEST_F(RewardScreensTest, AMissionShowsItsProgressUpToTheGoalAndItsButtonByState) {
    struct Case {
        std::int32_t counter;
        RewardState state;
        const char* text;
        bool button;    // shown
        bool claimable; // and interactable, on the claimable face
        bool done;      // the tick in its place
    };
    // The fraction is held between 0 and the goal: counter 14 of 10 reads 10/10 and counter -3
    // reads 0/10. A mission in progress keeps its button on show but dead, while a taken one swaps
    // the button for the tick.
    const Case cases[] = {
        {0, N, "Use 10 seeds (0/10)", true, false, false},
        {7, N, "Use 10 seeds (7/10)", true, false, false},
        {10, A, "Use 10 seeds (10/10)", true, true, false},
        {14, A, "Use 10 seeds (10/10)", true, true, false}, // never more than the goal
        {10, C, "Use 10 seeds (10/10)", false, false, true},
        {-3, N, "Use 10 seeds (0/10)", true, false, false}, // nor below nothing
    };
    game::UIMission* screen = MissionScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Missions({c.counter}, {c.state});
        // One screen object serves all the cases and is closed after each, so a button, face or
        // tick left over from the case before would show up here.
        screen->Show();
        ASSERT_EQ(screen->MissionComponentList.size(), 3u);
        const game::UIMissionComponent& entry = *screen->MissionComponentList[0];
        EXPECT_EQ(entry.ContentText->text(), c.text);
        EXPECT_EQ(entry.ItemQuantityText->text(), "50");
        EXPECT_EQ(entry.RewardImage->sprite()->path, "UI/Amber");
        EXPECT_EQ(entry.ClaimButton->gameObject().activeSelf(), c.button);
        // This is checked for the hidden button too: a taken mission's button must be not only out
        // of sight but also not interactable.
        EXPECT_EQ(entry.ClaimButton->interactable(), c.claimable);
        const auto* face = entry.ClaimButton->gameObject().GetComponent<engine::Image>();
        EXPECT_EQ(face->sprite()->path, c.claimable ? "UI/Button" : "UI/ButtonDisabled");
        EXPECT_EQ(entry.DoneMark->activeSelf(), c.done);
        screen->Close();
    }
}

TEST_F(RewardScreensTest, EveryMissionOfTheTableInItsOrderWithItsOwnRewardPicture) {
    // Three different counters make each fraction point to one mission. Mission 3 stands at 3/3
    // with state None, so a full count is shown as such without the state being Available.
    Missions({1, 2, 3}, {N, N, N});
    game::UIMission* screen = MissionScreen();
    screen->Show();
    ASSERT_EQ(screen->MissionComponentList.size(), 3u);
    std::vector<std::string> texts, pictures;
    for (const auto& entry : screen->MissionComponentList) {
        texts.push_back(entry->ContentText->text());
        pictures.push_back(entry->RewardImage->sprite()->path);
    }
    EXPECT_THAT(texts, ElementsAre("Use 10 seeds (1/10)", "Feed 5 food (2/5)", "Play 3 games (3/3)"));
    // A battery reward has a picture of its own, not the one the entry showed before.
    EXPECT_THAT(pictures, ElementsAre("UI/Amber", "UI/Seed", "UI/Battery"));

    // A table that shrinks leaves no stale mission on show.
    auto* tables = &game::TableController::Get();
    // The table is copied first, because the original is cleared before mission 2 is looked up and
    // put back.
    auto missions = tables->MissionTable;
    tables->MissionTable.clear();
    tables->MissionTable.TryAdd(2, *missions.TryGet(2));
    // The page is updated while open. The three entry objects stay in the list: the first is
    // reused for mission 2 and the two spare ones are switched off, so the list's length does not
    // tell how many missions are on show.
    screen->UpdatePage();
    EXPECT_EQ(screen->MissionComponentList[0]->ContentText->text(), "Feed 5 food (2/5)");
    EXPECT_FALSE(screen->MissionComponentList[1]->gameObject().activeSelf());
    EXPECT_FALSE(screen->MissionComponentList[2]->gameObject().activeSelf());
}

TEST_F(RewardScreensTest, AClaimableMissionIsClaimedOnceAndTheAnswerTakesItsButton) {
    // Mission 2 has counter 5 of 5 but state None. Its refusal below shows that the claim goes by
    // the state in the record and not by comparing the counter with the goal.
    Missions({10, 5, 3}, {A, N, C});
    game::UIMission* screen = MissionScreen();
    screen->Show();
    Effect();
    const game::MissionTableData second = screen->MissionComponentList[1]->CacheData;
    const game::MissionTableData third = screen->MissionComponentList[2]->CacheData;
    // The handler is called directly, past the dead or hidden buttons, so the check inside the
    // claim itself is what has to stop these two. A sound or flying icon would also count as a
    // failure.
    screen->OnClickClaim(second);
    screen->OnClickClaim(third);
    EXPECT_TRUE(Functions().empty()) << "a mission in progress or taken sends nothing";
    EXPECT_EQ(Count("GainReward"), 0);
    EXPECT_EQ(Effect()->flightsInProgress(), 0);

    screen->MissionComponentList[0]->ClaimButton->Press();
    ASSERT_EQ(Functions(), std::vector<std::string>{"getDailyMissionRewardFromServer"});
    EXPECT_EQ(Argument(0, "missionid"), "1");
    EXPECT_EQ(Count("GainReward"), 1);
    EXPECT_EQ(Effect()->flightsInProgress(), 3) << "three amber icons fly to the counter";
    EXPECT_EQ(screen->MissionComponentList[0]->ShownState, A) << "the rebuild still shows the record held";

    Answer(
        R"({"resultcode":1,"data":{"playerinfo":{"amber":550,"mission1counter":10,"mission1checkerstate":2,)"
        R"("mission2counter":5,"mission3counter":3,"mission3checkerstate":2}}})");
    // The entry is looked up again after the answer, so the checks read what the page shows now.
    const game::UIMissionComponent& first = *screen->MissionComponentList[0];
    EXPECT_EQ(first.ShownState, C);
    EXPECT_FALSE(first.ClaimButton->gameObject().activeSelf());
    EXPECT_TRUE(first.DoneMark->activeSelf());
    screen->OnClickClaim(first.CacheData);
    EXPECT_EQ(Functions().size(), 1u) << "a second claim sends nothing";
}

// A mission claim is not marked as taken ahead of the answer. A refusal carries no player data, so
// the record held stays as it was and the button with it. The index claims work the other way
// round and need a fresh list after a refusal.
TEST_F(RewardScreensTest, ARefusedMissionClaimLeavesTheMissionClaimable) {
    Missions({10}, {A});
    game::UIMission* screen = MissionScreen();
    screen->Show();
    screen->MissionComponentList[0]->ClaimButton->Press();
    Answer(R"({"resultcode":0})");
    EXPECT_EQ(screen->MissionComponentList[0]->ShownState, A);
    EXPECT_TRUE(screen->MissionComponentList[0]->ClaimButton->interactable());
}

TEST_F(RewardScreensTest, TheOpenMissionScreenShowsTheNewDaysRecordWhenItArrives) {
    Missions({10, 5}, {C, C});
    game::UIMission* screen = MissionScreen();
    screen->Show();
    ASSERT_FALSE(screen->MissionComponentList[0]->ClaimButton->gameObject().activeSelf());
    // The day's reset, answered to a refresh nobody tapped for.
    Player().OnSyncPlayerData(nullptr, [] {
        // The event arguments are built by a lambda called on the spot, which stands in for an
        // answer that no tap on this screen asked for.
        game::GeneralEventArgs a;
        a.Result = R"({"resultcode":1,"data":{"playerinfo":{"mission1counter":0,"mission1checkerstate":0}}})";
        return a;
    }());
    // No method of the screen has been called since the sync. The frame gives the open screen its
    // chance to notice the new record by itself.
    Frames(1);
    const game::UIMissionComponent& first = *screen->MissionComponentList[0];
    EXPECT_EQ(first.ContentText->text(), "Use 10 seeds (0/10)");
    EXPECT_TRUE(first.ClaimButton->gameObject().activeSelf());
    EXPECT_FALSE(first.ClaimButton->interactable());
}

// ---- the daily bonus ----

TEST_F(RewardScreensTest, TheCalendarShowsTakenDaysTodayAndTheDaysToCome) {
    auto* tables = &game::TableController::Get();
    // The two calendars differ in length, so finding seven days below proves that record 1 was
    // used and not record 2.
    tables->DailyBonusTable.TryAdd(1, Calendar(1, 7));
    tables->DailyBonusTable.TryAdd(2, Calendar(2, 3)); // only the first record is the calendar
    struct Case {
        std::int32_t counter;
        RewardState state;
        std::vector<std::string> buttons;
        int claimable; // the day that can be taken, 0 for none
    };
    // The claimable day is counter + 1, and only while the state is Available. Counter 3 gives
    // "Claim" on day 4; the same counter with Checked gives plain "DAY 4". Counter 7 with seven
    // days leaves no further day to offer.
    const Case cases[] = {
        {3, A, {"DAY 1", "DAY 2", "DAY 3", "Claim", "DAY 5", "DAY 6", "DAY 7"}, 4},
        {3, C, {"DAY 1", "DAY 2", "DAY 3", "DAY 4", "DAY 5", "DAY 6", "DAY 7"}, 0},
        {0, A, {"Claim", "DAY 2", "DAY 3", "DAY 4", "DAY 5", "DAY 6", "DAY 7"}, 1},
        {7, C, {"DAY 1", "DAY 2", "DAY 3", "DAY 4", "DAY 5", "DAY 6", "DAY 7"}, 0},
    };
    game::UIDailyBonus* screen = BonusScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE("counter " + std::to_string(c.counter));
        Bonus(c.counter, c.state);
        screen->Show();
        ASSERT_EQ(screen->UIDailyBonusComponents.size(), 7u);
        std::vector<std::string> buttons;
        for (std::size_t i = 0; i < 7; ++i) {
            const game::UIDailyBonusComponent& day = *screen->UIDailyBonusComponents[i];
            buttons.push_back(day.ClaimButtonText->text());
            // The index starts at 0 and the days at 1, so counter 3 covers indexes 0, 1 and 2,
            // which are days 1 to 3.
            const bool taken = static_cast<std::int32_t>(i) < c.counter;
            EXPECT_EQ(day.Day, static_cast<std::int32_t>(i + 1));
            EXPECT_EQ(day.GetStamp->gameObject().activeSelf(), taken) << "day " << i + 1;
            // A taken day's picture is dimmed to half. Both 0.5 and 1.0 are exact as floats, so
            // comparing for equality is sound here.
            EXPECT_EQ(day.Picture->color().r, taken ? 0.5f : 1.0f) << "day " << i + 1;
            EXPECT_EQ(day.ClaimButton->interactable(), c.claimable == static_cast<int>(i + 1))
                << "day " << i + 1;
            EXPECT_EQ(day.RewardTitle->text(), "Amber x " + std::to_string(10 * (i + 1)));
            EXPECT_EQ(day.Picture->sprite()->path, "DailyBonusPicture/Amber");
        }
        EXPECT_EQ(buttons, c.buttons);
        screen->Close();
    }
}

TEST_F(RewardScreensTest, ACalendarDayWithNoRewardIsLeftOutAsTheServerPaysByTheList) {
    // Five days, the third without a type: the list the server pays from
    // holds four, and so does the calendar.
    std::string text = R"({"id":1,"rewardqty":5)";
    // The zero on day 3 is the missing type. The same numbers serve as reward ids, and the
    // quantity equals the day.
    const int types[] = {2, 4, 0, 3, 5};
    for (int d = 1; d <= 5; ++d)
        text += ",\"rewardtyped" + std::to_string(d) + "\":" + std::to_string(types[d - 1]) + ",\"rewardidd" +
                std::to_string(d) + "\":" + std::to_string(types[d - 1]) + ",\"rewardqtyd" +
                std::to_string(d) + "\":" + std::to_string(d);
    text += "}";
    // The record goes through the JSON reader so that the numbered keys, such as rewardtyped1, are
    // gathered into the reward list the way table data is. Filling the list by hand would skip the
    // step under test.
    auto record = json::Read<game::DailyBonusTableData>(text);
    ASSERT_TRUE(record.has_value());
    ASSERT_EQ(record->RewardSturctures->size(), 4u);
    // rewardqty says 5 but the list holds 4, and the smaller number wins. Food, written as day 4,
    // therefore moves up to the third place of the calendar.
    EXPECT_EQ(game::UIDailyBonus::CalendarDays(*record), 4u);
    game::TableController::Get().DailyBonusTable.TryAdd(1, *record);
    Bonus(0, A);
    game::UIDailyBonus* screen = BonusScreen();
    screen->Show();
    ASSERT_EQ(screen->UIDailyBonusComponents.size(), 4u);
    std::vector<std::string> pictures;
    for (const auto& day : screen->UIDailyBonusComponents)
        pictures.push_back(day->Picture->sprite()->path);
    EXPECT_THAT(pictures, ElementsAre("DailyBonusPicture/Amber", "DailyBonusPicture/Seed",
                                      "DailyBonusPicture/Food", "DailyBonusPicture/Battery"));

    game::DailyBonusTableData longer = Calendar(1, 5);
    longer.rewardqty = 3; // more rewards listed than days: the days count
    EXPECT_EQ(game::UIDailyBonus::CalendarDays(longer), 3u);
    // A record without a list counts as zero days, whatever rewardqty says.
    longer.RewardSturctures.reset();
    EXPECT_EQ(game::UIDailyBonus::CalendarDays(longer), 0u);
}

TEST_F(RewardScreensTest, TodaysBonusIsClaimedOnceAndTheAnswerStampsTheDay) {
    game::TableController::Get().DailyBonusTable.TryAdd(1, Calendar(1, 7));
    Bonus(0, A);
    game::UIDailyBonus* screen = BonusScreen();
    screen->Show();
    Effect();
    // The argument is the day number counted from 1, not an index into the components.
    screen->OnClickReward(1);
    ASSERT_EQ(Functions(), std::vector<std::string>{"getDailyBonusRewardFromServer"});
    EXPECT_EQ(Count("GainReward"), 1);
    EXPECT_EQ(Effect()->flightsInProgress(), 3);
    // The calendar made again at once still shows the record held.
    ASSERT_EQ(screen->UIDailyBonusComponents.size(), 7u);
    EXPECT_TRUE(screen->UIDailyBonusComponents[0]->ClaimButton->interactable());
    EXPECT_FALSE(screen->UIDailyBonusComponents[0]->Claimed);

    Answer(
        R"({"resultcode":1,"data":{"playerinfo":{"amber":10,"dailybonuscounter":1,"dailybonuscheckerstate":2}}})");
    // Fetched only now, because the days are made anew on an update and a component taken before
    // the answer could be one of the old ones.
    const game::UIDailyBonusComponent& first = *screen->UIDailyBonusComponents[0];
    EXPECT_TRUE(first.Claimed);
    EXPECT_TRUE(first.GetStamp->gameObject().activeSelf());
    EXPECT_EQ(screen->UIDailyBonusComponents[1]->ClaimButtonText->text(), "DAY 2");
    // Day 2 is next in line but the state is Checked, and day 1 is already taken, so both calls
    // must be turned away without a request or a sound.
    screen->OnClickReward(2);
    screen->OnClickReward(1);
    EXPECT_EQ(Functions().size(), 1u) << "nothing is there to claim until tomorrow";
    EXPECT_EQ(Count("GainReward"), 1);
    // The screen's days are made anew, not piled up.
    Frames(1);
    // Counts the objects under the scroll view and not the component list, since old days left in
    // the scene would not show in a list that was simply refilled.
    EXPECT_EQ(screen->BonusScrollview->content()->transform().childCount(), 7u);
}

// ---- the collection index ----

TEST_F(RewardScreensTest, AnIndexEntryShowsItsPartItsRewardAndWhatCanBeDone) {
    // The tail has no row in the unlock data at all. A missing row has to count as None.
    Player().DNAUnlockData = {{3101, A}, {3401, C}};
    game::UIIndex* screen = IndexScreen();
    screen->Show();
    ASSERT_EQ(screen->Components.size(), 3u);
    const game::UIIndexComponent& body = *screen->Components[0];
    const game::UIIndexComponent& horn = *screen->Components[1];
    const game::UIIndexComponent& tail = *screen->Components[2];

    EXPECT_EQ(body.ShownState, A);
    EXPECT_TRUE(body.RewardButton->gameObject().activeSelf());
    EXPECT_FALSE(body.LockedLayout->activeSelf());
    EXPECT_TRUE(body.SkeletonGraphic->gameObject().activeSelf());
    EXPECT_EQ(body.RewarText->text(), "20");
    EXPECT_EQ(body.RewardImage->sprite()->path, "UI/Amber");
    EXPECT_THAT(body.SkinNames, ElementsAre("Body/Body_Jelly")) << "a body part needs no empty body";

    EXPECT_EQ(horn.ShownState, C);
    EXPECT_FALSE(horn.RewardButton->gameObject().activeSelf());
    EXPECT_TRUE(horn.ClaimedMark->activeSelf());
    EXPECT_FALSE(horn.LockedLayout->activeSelf());
    EXPECT_EQ(horn.RewardImage->sprite()->path, "UI/Seed");
    // Skins are named by slot and part. A part other than a body is put on top of Body_Empty, so
    // that it has a slime to sit on, while the body entry above uses its own skin alone.
    EXPECT_THAT(horn.SkinNames, ElementsAre("Body/Body_Empty", "Horn/Horn_Spiral"));
    // The parts are combined into one skin under this name. The pointer is asserted first because
    // the next line reads through it.
    const auto& hornSkin = horn.SkeletonGraphic->skeleton()->skin();
    ASSERT_NE(hornSkin, nullptr);
    EXPECT_EQ(hornSkin->name(), "custom-slime");

    // Undiscovered: covered, the slime kept out of sight, no button.
    EXPECT_EQ(tail.ShownState, N);
    EXPECT_TRUE(tail.LockedLayout->activeSelf());
    EXPECT_FALSE(tail.SkeletonGraphic->gameObject().activeSelf());
    EXPECT_FALSE(tail.RewardButton->gameObject().activeSelf());
    EXPECT_TRUE(std::find(log.begin(), log.end(), "Can not find Tail/Tail_Nothing") != log.end())
        << "a skin the skeleton does not hold is left out with a line";
}

// The index opens with the state already held and refreshes when the server replies. Dirty stays
// set while the lists are awaited. The answers are given in the order the requests went out, the
// unlock list before the rank list.
TEST_F(RewardScreensTest, OpeningTheIndexAsksForBothListsAndShowsThemOnceAnswered) {
    game::UIIndex* screen = IndexScreen();
    screen->Show();
    EXPECT_THAT(Functions(), ElementsAre("getPlayerUnlockRewardState", "getPlayerRankRewardState"));
    EXPECT_TRUE(screen->Dirty);
    EXPECT_EQ(screen->Components[0]->ShownState, N) << "what was known when it opened";
    Answer(
        R"({"resultcode":1,"data":{"playerreward":[{"rewardid":3101,"rewardstate":1},{"rewardid":3902,"rewardstate":2}]}})");
    Answer(
        R"({"resultcode":1,"data":{"playerreward":[{"rewardid":1,"rewardstate":1},{"rewardid":2,"rewardstate":0}]}})");
    // The answers alone do not redraw the entries in this test's order of events; a frame is run
    // before the cleared Dirty flag and the new states are read.
    Frames(1);
    EXPECT_FALSE(screen->Dirty);
    EXPECT_EQ(screen->Components[0]->ShownState, A);
    EXPECT_EQ(screen->Components[2]->ShownState, C);
    // Parts 3101 (Available) and 3902 (Checked) both count as found, which makes the two that rank
    // 1 asks for.
    EXPECT_TRUE(screen->RankRewardButton->interactable()) << "two parts found: the first rank is earned";
}

TEST_F(RewardScreensTest, AnUnlockClaimIsMarkedTakenAtOnceAndARefusalGivesItsButtonBack) {
    Player().DNAUnlockData = {{3101, A}};
    game::UIIndex* screen = IndexScreen();
    screen->Show();
    // The two requests sent by opening the screen are answered first, so that the refusal further
    // down belongs to the claim.
    Answer(R"({"resultcode":1,"data":{"playerreward":[{"rewardid":3101,"rewardstate":1}]}})");
    Answer(R"({"resultcode":1,"data":{"playerreward":[]}})");
    Frames(1);
    Effect();
    screen->Components[0]->RewardButton->Press();
    ASSERT_EQ(Sent("claimUnlockDNAReward"), 1);
    // The claim is the latest call, hence the last index. The two list requests come before it.
    EXPECT_EQ(Argument(Functions().size() - 1, "rewardid"), "3101");
    EXPECT_EQ(Player().GetUnlockRewardState(3101), C) << "taken before the answer";
    EXPECT_EQ(screen->Components[0]->ShownState, C);
    EXPECT_FALSE(screen->Components[0]->RewardButton->gameObject().activeSelf());
    EXPECT_EQ(Effect()->flightsInProgress(), 10) << "ten amber icons";
    // The server has not replied yet. What stops a second request is the state already set to
    // Checked on the client.
    screen->OnClickDNAUnlock(screen->Components[0]->CacheData);
    EXPECT_EQ(Sent("claimUnlockDNAReward"), 1) << "a claim already sent sends nothing";

    // The server refuses: the player controller asks for the lists again,
    // and their answer gives the reward its button back.
    Answer(R"({"resultcode":0})");
    // Two of each: one sent when the screen opened and one after the refusal. The early mark can
    // only be undone by a new list, since the refusal itself carries no states.
    EXPECT_EQ(Sent("getPlayerUnlockRewardState"), 2);
    EXPECT_EQ(Sent("getPlayerRankRewardState"), 2);
    Answer(R"({"resultcode":1,"data":{"playerreward":[{"rewardid":3101,"rewardstate":1}]}})");
    Answer(R"({"resultcode":1,"data":{"playerreward":[]}})");
    Frames(1);
    EXPECT_EQ(screen->Components[0]->ShownState, A);
    EXPECT_TRUE(screen->Components[0]->RewardButton->gameObject().activeSelf());
}

TEST_F(RewardScreensTest, TheRankRewardNeedsItsConditionAndEndsComplete) {
    // The opening requests stay unanswered in this test, so the states and counts seen are the
    // ones set by hand or marked by the claim.
    game::UIIndex* screen = IndexScreen();
    Player().DNAUnlockData = {{3101, A}};
    screen->Show();
    EXPECT_EQ(screen->ConditionText->text(), "Collect 2 DNA parts (1/2)");
    EXPECT_EQ(screen->RewardText->text(), "50");
    EXPECT_EQ(screen->RankRewardImage->sprite()->path, "UI/Seed");
    EXPECT_TRUE(screen->RankRewardButton->gameObject().activeSelf()) << "shown before it is earned";
    EXPECT_FALSE(screen->RankRewardButton->interactable());
    EXPECT_FALSE(screen->RankCompleteLayout->activeSelf());
    screen->OnClickRankReward();
    EXPECT_EQ(Sent("claimRankDNAReward"), 0) << "not earned: nothing sent";

    // A second part, discovered but already claimed, counts as well.
    Player().DNAUnlockData = {{3101, A}, {3401, C}};
    // The unlock data was replaced behind the screen's back, so the update is called by hand. The
    // found count goes from 1 to 2 and meets rank 1.
    screen->UpdateUI();
    EXPECT_TRUE(screen->RankRewardButton->interactable());
    Effect();
    screen->RankRewardButton->Press();
    ASSERT_EQ(Sent("claimRankDNAReward"), 1);
    EXPECT_EQ(Argument(Functions().size() - 1, "rewardid"), "1");
    EXPECT_EQ(Effect()->flightsInProgress(), 10);
    EXPECT_EQ(Player().GetRankRewardState(1), C);
    // The next rank shows.
    EXPECT_EQ(screen->ConditionText->text(), "Collect 3 DNA parts (2/3)");
    EXPECT_EQ(screen->RewardText->text(), "300");
    EXPECT_FALSE(screen->RankRewardButton->interactable());

    // Every rank taken: the last one shows as complete.
    Player().SetRankRewardState(2, C);
    screen->UpdateUI();
    EXPECT_FALSE(screen->RankRewardButton->gameObject().activeSelf());
    EXPECT_TRUE(screen->RankCompleteLayout->activeSelf());
    EXPECT_EQ(screen->RewardText->text(), "300");
    screen->OnClickRankReward();
    EXPECT_EQ(Sent("claimRankDNAReward"), 1);
}

TEST_F(RewardScreensTest, TheMainScreensIndexDotGoesOutWithTheLastClaim) {
    // Exactly one thing is left to claim, the body's reward. The horn's reward and rank 1 are
    // taken, and rank 2 lacks a part.
    Player().DNAUnlockData = {{3101, A}, {3401, C}};
    Player().DNARankData = {{1, C}};
    auto* main = manager->GetController<game::UIMain>(UITAG::UIMain);
    main->Show();
    Frames(1);
    EXPECT_TRUE(main->IndexRedDot->activeSelf());
    game::UIIndex* screen = IndexScreen();
    screen->Show();
    // These answers repeat the states set above, so the refresh on opening does not change what is
    // left to claim.
    Answer(
        R"({"resultcode":1,"data":{"playerreward":[{"rewardid":3101,"rewardstate":1},{"rewardid":3401,"rewardstate":2}]}})");
    Answer(
        R"({"resultcode":1,"data":{"playerreward":[{"rewardid":1,"rewardstate":2},{"rewardid":2,"rewardstate":0}]}})");
    Frames(1);
    EXPECT_TRUE(main->IndexRedDot->activeSelf());
    engine::StateDump dump;
    engine::WaitConditions conditions;
    // The dump and the wait conditions are registered once. Each later call to Text() writes the
    // state of that moment, so it can be compared before and after the claim.
    game::RegisterScreenDump(dump);
    game::RegisterScreenWaits(conditions);
    EXPECT_EQ(nlohmann::json::parse(dump.Text())["mainScreen"]["redDots"]["index"], true);
    EXPECT_TRUE(conditions.Find("screen")->holds("UIIndex"));
    // No answer follows. The dot goes out on the strength of the early mark, after a frame for the
    // main screen to catch up.
    screen->Components[0]->RewardButton->Press();
    Frames(1);
    EXPECT_FALSE(main->IndexRedDot->activeSelf()) << "rank 2 needs three parts; nothing else is left";
    const auto dots = nlohmann::json::parse(dump.Text())["mainScreen"]["redDots"];
    EXPECT_EQ(dots["index"], false);
    EXPECT_EQ(dots["menu"], false);
    screen->Close();
    EXPECT_FALSE(conditions.Find("screen")->holds("UIIndex"));
    // The wait takes the screen's class name, so the controllers are asked for theirs instead of
    // repeating the names here.
    for (UITAG tag : {UITAG::UIMission, UITAG::UIDailyBonus, UITAG::UIEventPopup}) {
        auto* other = manager->GetController(tag);
        other->Show();
        EXPECT_TRUE(conditions.Find("screen")->holds(other->ClassName())) << game::EnumName(tag);
        EXPECT_TRUE(conditions.Find("screen")->check(other->ClassName()).empty());
        other->Close();
    }
}

TEST_F(RewardScreensTest, EnterClaimsWhatCanBeClaimedAndNothingElse) {
    // The claimable mission is deliberately not the first, so an Enter that simply took the first
    // entry would fail.
    Missions({10, 10, 2}, {C, A, N});
    game::UIMission* missions = MissionScreen();
    missions->Show();
    manager->OnPressEnter();
    ASSERT_EQ(Functions(), std::vector<std::string>{"getDailyMissionRewardFromServer"});
    EXPECT_EQ(Argument(0, "missionid"), "2") << "the first claimable mission, not the one taken";
    Answer(R"({"resultcode":1,"data":{"playerinfo":{"mission1counter":10,"mission1checkerstate":2,)"
           R"("mission2counter":10,"mission2checkerstate":2,"mission3counter":2}}})");
    manager->OnPressEnter();
    EXPECT_EQ(Functions().size(), 1u) << "nothing left to claim: Enter does nothing";
    // Closed so that the next Enter goes to the bonus screen and not to this one.
    missions->Close();

    game::TableController::Get().DailyBonusTable.TryAdd(1, Calendar(1, 7));
    Bonus(2, A);
    BonusScreen()->Show();
    manager->OnPressEnter();
    ASSERT_EQ(Functions().size(), 2u);
    EXPECT_EQ(Functions()[1], "getDailyBonusRewardFromServer");
    // The bonus was at two days taken, so Enter claimed day 3. The answer raises the counter to 3
    // with state Checked, which leaves the next Enter nothing to claim.
    Answer(R"({"resultcode":1,"data":{"playerinfo":{"dailybonuscounter":3,"dailybonuscheckerstate":2}}})");
    manager->OnPressEnter();
    EXPECT_EQ(Functions().size(), 2u) << "tomorrow's bonus is not today's";
    BonusScreen()->Close();

    // One part taken and one claimable make two found parts. That gives Enter two things to do in
    // turn: the horn's reward, then rank 1.
    Player().DNAUnlockData = {{3101, C}, {3401, A}};
    IndexScreen()->Show();
    Answer(
        R"({"resultcode":1,"data":{"playerreward":[{"rewardid":3101,"rewardstate":2},{"rewardid":3401,"rewardstate":1}]}})");
    Answer(R"({"resultcode":1,"data":{"playerreward":[]}})");
    Frames(1);
    manager->OnPressEnter();
    ASSERT_EQ(Sent("claimUnlockDNAReward"), 1);
    EXPECT_EQ(Argument(Functions().size() - 1, "rewardid"), "3401");
    // The horn's claim has not been answered, but it is already marked as taken, so this Enter
    // passes on to the rank.
    manager->OnPressEnter();
    ASSERT_EQ(Sent("claimRankDNAReward"), 1) << "then the rank the two parts earned";
    EXPECT_EQ(Argument(Functions().size() - 1, "rewardid"), "1");
    // Rank 2 asks for three parts and two are found, so the third press adds no claim and the sum
    // stays at one of each kind.
    manager->OnPressEnter();
    EXPECT_EQ(Sent("claimUnlockDNAReward") + Sent("claimRankDNAReward"), 2);
}

// ---- the event pop-up ----

TEST_F(RewardScreensTest, TheEventPopupTakesOnlyAWebPageAsItsCampaign) {
    // These cover an empty address, schemes other than the web, a leading dash, an address with no
    // host and one with a space in it.
    const char* refused[] = {"",         "file:///etc/passwd", "javascript:alert(1)", "-x https://a",
                             "https://", "https://a b"};
    for (const char* url : refused)
        EXPECT_FALSE(game::UIEventPopup::SetCampaignPage(engine().resources(), url)) << url;
    // The pop-up is fetched after the refusals, so an address wrongly kept would appear here in
    // place of the default.
    auto* popup = manager->GetController<game::UIEventPopup>(UITAG::UIEventPopup);
    EXPECT_EQ(popup->CampaignUrl, game::UIEventPopup::kDefaultCampaignUrl) << "nothing refused was taken";

    ASSERT_TRUE(game::UIEventPopup::SetCampaignPage(engine().resources(),
                                                    "https://festival.example/summer?from=game"));
    manager->ClearAllUI();
    // The existing pop-up took its address when it was made. The cached controllers are dropped so
    // that the next GetController builds a new one, which reads the page just set.
    manager->UIComponent.clear();
    popup = manager->GetController<game::UIEventPopup>(UITAG::UIEventPopup);
    EXPECT_EQ(popup->CampaignUrl, "https://festival.example/summer?from=game");
    EXPECT_EQ(popup->uiType, game::UIType::PopUp);
}

TEST_F(RewardScreensTest, TheEventLinkHandsThePageToTheOpenerAndAMissingBrowserIsOnlyAWarning) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs at the same time apart. A folder left by an
    // earlier process with the same id is removed first.
    const fs::path dir = fs::temp_directory_path() / ("atoll-event-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path opener = dir / "fake-opener";
    const fs::path out = dir / "argument";
    {
        // The inner block closes the stream before the script is used. It must be fully written,
        // and Linux does not run a file that is still open for writing.
        std::ofstream script(opener);
        // The script writes to a temporary name and then renames it in the same folder. The result
        // file thus appears complete, and the waiting loop cannot pick up half an address.
        script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << out.string() << ".tmp' && mv '" << out.string()
               << ".tmp' '" << out.string() << "'\n";
    }
    // A newly written file has no execute permission, and without it the opener could not be
    // started.
    fs::permissions(opener, fs::perms::owner_all);
    // The & and the $(id) would be acted on by a shell. The whole address has to arrive as one
    // argument with those characters unchanged.
    ASSERT_TRUE(
        game::UIEventPopup::SetCampaignPage(engine().resources(), "https://festival.example/?a=1&b=$(id)"));
    manager->GetController(UITAG::UIMain)->Show();
    auto* popup = manager->GetController<game::UIEventPopup>(UITAG::UIEventPopup);
    popup->Show();

    engine::Platform::SetUrlOpener(opener.string());
    manager->OnPressEnter(); // the link is the pop-up's default button
    // The opener is a setting of the whole process, not of this fixture, so it is put back right
    // after use and before a check can fail.
    engine::Platform::SetUrlOpener("xdg-open");
    // The opener is not waited for: give it a moment to write what it got.
    for (int i = 0; i < 500 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop above waits at most 500 times 10 ms, about five seconds. If the file never came,
    // the stream reads nothing and the comparison fails with an empty string.
    std::ifstream in(out);
    const std::string received((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(received, "https://festival.example/?a=1&b=$(id)");

    engine::Platform::SetUrlOpener((dir / "no-browser-here").string());
    // Emptied first, so that the warning found below can only come from this second attempt.
    log.clear();
    EXPECT_FALSE(popup->OnClickLink());
    engine::Platform::SetUrlOpener("xdg-open");
    EXPECT_TRUE(popup->IsShow()) << "the game goes on, the pop-up can still be closed";
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.find("could not be opened") != std::string::npos;
    }));
    manager->OnPressEscape();
    EXPECT_FALSE(popup->IsShow());
    fs::remove_all(dir);
}

// ---- the dump ----

TEST_F(RewardScreensTest, EachRewardScreenWritesItsSectionWhileItIsOpen) {
    engine::StateDump dump;
    game::RegisterRewardScreensDump(dump);
    // Writes and parses the dump anew on each call, so the sections follow the screens that are
    // open at that moment.
    auto sections = [&] { return nlohmann::json::parse(dump.Text()); };
    EXPECT_TRUE(sections().empty()) << "no screen open, no section";

    Missions({10, 2}, {A, N});
    game::UIMission* missions = MissionScreen();
    missions->Show();
    auto d = sections();
    ASSERT_TRUE(d.contains("missions"));
    // This refers into d and is good only until d is assigned again for the next screen.
    const auto& first = d["missions"]["entries"][0];
    EXPECT_EQ(first["id"], 1);
    EXPECT_EQ(first["text"], "Use 10 seeds (10/10)");
    EXPECT_EQ(first["counter"], 10);
    EXPECT_EQ(first["goal"], 10);
    EXPECT_EQ(first["state"], "Available");
    EXPECT_EQ(first["claim"]["ready"], true);
    EXPECT_EQ(first["reward"]["type"], "Amber");
    EXPECT_EQ(first["reward"]["qty"], 50);
    EXPECT_EQ(d["missions"]["entries"][1]["claim"]["ready"], false);
    missions->Close();

    game::TableController::Get().DailyBonusTable.TryAdd(1, Calendar(1, 3));
    // One of three days is taken and today is open, which yields one day of each kind: day 1
    // claimed, day 2 claimable, day 3 coming with 30 amber.
    Bonus(1, A);
    BonusScreen()->Show();
    d = sections();
    EXPECT_FALSE(d.contains("missions"));
    ASSERT_TRUE(d.contains("dailyBonus"));
    EXPECT_EQ(d["dailyBonus"]["daysClaimed"], 1);
    EXPECT_EQ(d["dailyBonus"]["todayOpen"], true);
    EXPECT_EQ(d["dailyBonus"]["days"].size(), 3u);
    EXPECT_EQ(d["dailyBonus"]["days"][0]["state"], "claimed");
    EXPECT_EQ(d["dailyBonus"]["days"][1]["state"], "claimable");
    EXPECT_EQ(d["dailyBonus"]["days"][1]["button"], "Claim");
    EXPECT_EQ(d["dailyBonus"]["days"][2]["state"], "coming");
    EXPECT_EQ(d["dailyBonus"]["days"][2]["reward"]["qty"], 30);
    BonusScreen()->Close();

    // One found part makes the body claimable, leaves the horn at None and keeps rank 1, which
    // asks for two, out of reach.
    Player().DNAUnlockData = {{3101, A}};
    IndexScreen()->Show();
    d = sections();
    ASSERT_TRUE(d.contains("index"));
    EXPECT_EQ(d["index"]["unlockCount"], 1);
    EXPECT_EQ(d["index"]["entries"][0]["part"], "Body/Body_Jelly");
    EXPECT_EQ(d["index"]["entries"][0]["canClaim"], true);
    EXPECT_EQ(d["index"]["entries"][1]["state"], "None");
    EXPECT_EQ(d["index"]["rank"]["id"], 1);
    EXPECT_EQ(d["index"]["rank"]["canClaim"], false);
    EXPECT_EQ(d["index"]["rank"]["reward"]["type"], "Seed");
    IndexScreen()->Close();

    manager->GetController(UITAG::UIEventPopup)->Show();
    d = sections();
    ASSERT_TRUE(d.contains("eventPopup"));
    EXPECT_EQ(d["eventPopup"]["url"], std::string(game::UIEventPopup::kDefaultCampaignUrl));
    EXPECT_EQ(d["eventPopup"]["link"], "Open the event page");
}

} // namespace
} // namespace atl::test
