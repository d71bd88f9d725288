// The main screen: counters, the battery countdown, red dots, the buttons
// that exist only with their screens, and the mini-game's battery check.

#include "tests/game/ui/ScreensFixture.hpp"

#include "engine/ui/Text.hpp"
#include "game/ui/UIMain.hpp"
#include "game/ui/UITextPopUp.hpp"

namespace atl::test {
namespace {

using game::UITAG;
using game::UIType;
using namespace std::chrono;

// The countdown runs to 23:59:59 of the same UTC day, not to midnight. At 18:52:50 that leaves 5 h
// 7 min 9 s, "5:07:09", and at the first instant of the day "23:59:59". Hours carry no leading
// zero, minutes and seconds are always two digits.
TEST(BatteryCountdownTest, TimeLeftUntilTheLastSecondOfTheUtcDay) {
    const sys_days day = year{2024} / 5 / 17;
    // The millisecond cases pin the rounding. At 0.999 s after midnight 23:59:58.001 remain and
    // the fraction is dropped, giving "23:59:58"; at 23:59:59.5 the difference is already half a
    // second negative and must still read "0:00:00".
    const std::pair<system_clock::time_point, const char*> cases[] = {
        {day + hours(18) + minutes(52) + seconds(50), "5:07:09"},
        {day + hours(23) + minutes(59) + seconds(17), "0:00:42"},
        {day + hours(23) + minutes(59) + seconds(59) + milliseconds(500), "0:00:00"},
        {day, "23:59:59"},
        {day + milliseconds(999), "23:59:58"},
    };
    // The time goes in as an argument, so this test needs neither the screens fixture nor its
    // clock.
    for (const auto& [now, text] : cases) EXPECT_EQ(game::UIMain::BatteryCountdown(now), text);
}

class UIMainTest : public ScreensTest {
protected:
    game::UIMain* Main() { return manager->GetController<game::UIMain>(UITAG::UIMain); }
    // Runs one frame after Show because the counters, the timer and the dots are refreshed frame
    // by frame; a test that changes the player's data later needs a Frames(1) of its own before it
    // reads the screen again.
    game::UIMain* OpenMain() {
        game::UIMain* main = Main();
        main->Show();
        Frames(1);
        return main;
    }
    static bool Shown(const engine::Ref<engine::GameObject>& o) { return o->activeSelf(); }
    // Looks through the screen's entries by the name of the button's game object, skipping entries
    // without a button. The result is nullptr for an unknown name, and the tests dereference it at
    // once, so the name must be that of an existing entry.
    engine::Button* ButtonNamed(game::UIMain* main, std::string_view name) {
        for (const auto& entry : main->entries)
            if (entry.button && entry.button->gameObject().name() == name) return entry.button.Get();
        return nullptr;
    }
};

TEST_F(UIMainTest, TheCountersShowThePlayersResources) {
    // A reference into the live player record: the values changed further down reach the screen
    // without a second Show.
    auto& data = *Player().PlayerData;
    data.amber = 1234;
    data.food = 56;
    data.seed = 7;
    data.battery = 2;
    game::UIMain* main = OpenMain();
    EXPECT_EQ(main->AmberText->text(), "1234");
    EXPECT_EQ(main->FoodText->text(), "56");
    EXPECT_EQ(main->SeedText->text(), "7");
    EXPECT_EQ(main->BatteryText->text(), "2/5");
    // Zero must be written as "0" rather than left blank, and a full battery still shows its
    // maximum, "5/5".
    data.amber = 0;
    data.battery = 5;
    Frames(1);
    EXPECT_EQ(main->AmberText->text(), "0");
    EXPECT_EQ(main->BatteryText->text(), "5/5");
}

TEST_F(UIMainTest, TheBatteryTimerShowsOnlyBelowTheMaximum) {
    auto& data = *Player().PlayerData;
    // Five is the maximum, so there is nothing to wait for and the timer's object is switched off
    // altogether.
    data.battery = 5;
    game::UIMain* main = OpenMain();
    EXPECT_FALSE(main->BatteryTimerText->gameObject().activeSelf());
    data.battery = 4;
    // From 20:15:30 to 23:59:59 there are 3 h 44 min 29 s. The clock is set before the frame that
    // switches the timer on, since that frame also writes its text.
    clock->SetNow(sys_days{year{2024} / 3 / 1} + hours(20) + minutes(15) + seconds(30));
    Frames(1);
    ASSERT_TRUE(main->BatteryTimerText->gameObject().activeSelf());
    EXPECT_EQ(main->BatteryTimerText->text(), "3:44:29");
    // One second on the clock takes exactly one second off the text, which shows that it is worked
    // out again while the screen stays open.
    clock->Advance(seconds(1));
    Frames(1);
    EXPECT_EQ(main->BatteryTimerText->text(), "3:44:28");
}

TEST_F(UIMainTest, RedDotsFollowWhatCanBeClaimed) {
    // The collection's dots need a collection screen to lead to, so a probe stands in for it; the
    // next test takes that screen away.
    RegisterProbe(UITAG::UIIndex, UIType::StackedNormal);
    auto& player = Player();
    // Checked means today's bonus has been taken, so nothing can be claimed and all four dots
    // start dark.
    player.PlayerData->dailybonuscheckerstate = game::RewardState::Checked;
    game::UIMain* main = OpenMain();
    EXPECT_FALSE(Shown(main->DailyBonusRedDot));
    EXPECT_FALSE(Shown(main->MissionRedDot));
    EXPECT_FALSE(Shown(main->IndexRedDot));
    EXPECT_FALSE(Shown(main->MenuRedDot));

    player.PlayerData->dailybonuscheckerstate = game::RewardState::Available;
    // One claimable reward among the five mission slots is enough to light the mission dot.
    player.PlayerData->MissionCounter = {3, 0, 0, 0, 0};
    player.PlayerData->MissionRewardState = {game::RewardState::Available, game::RewardState::None,
                                             game::RewardState::None, game::RewardState::None,
                                             game::RewardState::None};
    // A single claimable entry lights two dots, the one on the collection button and the one on
    // the menu.
    player.DNAUnlockData = {{101, game::RewardState::Available}};
    Frames(1);
    EXPECT_TRUE(Shown(main->DailyBonusRedDot));
    EXPECT_TRUE(Shown(main->MissionRedDot));
    EXPECT_TRUE(Shown(main->IndexRedDot));
    EXPECT_TRUE(Shown(main->MenuRedDot));
}

TEST_F(UIMainTest, WithoutTheCollectionScreenTheMenuDotStaysHidden) {
    // The template is removed before the screen opens, so a claimable entry is present but there
    // is no screen where it could be claimed.
    engine().resources().UnregisterTemplate(game::UIController::TemplatePath(UITAG::UIIndex));
    Player().DNAUnlockData = {{101, game::RewardState::Available}};
    game::UIMain* main = OpenMain();
    EXPECT_FALSE(main->MenuRedDot->activeSelf());
}

TEST_F(UIMainTest, AButtonWhoseScreenDoesNotExistIsHidden) {
    // Every screen of the menu exists by now: one is taken away to see its button go.
    engine().resources().UnregisterTemplate(game::UIController::TemplatePath(UITAG::UIDailyBonus));
    // The probe gives the mission button a screen that exists, so pressing it below can be
    // followed to the screen stack.
    RegisterProbe(UITAG::UIMission, UIType::StackedNormal);
    game::UIMain* main = OpenMain();
    EXPECT_TRUE(ButtonNamed(main, "MissionButton")->gameObject().activeSelf());
    EXPECT_FALSE(ButtonNamed(main, "DailyBonusButton")->gameObject().activeSelf());
    EXPECT_TRUE(ButtonNamed(main, "GameboyButton")->gameObject().activeSelf()) << "the mini-game exists";
    EXPECT_TRUE(ButtonNamed(main, "TileShopButton")->gameObject().activeSelf()) << "the tile shop exists";
    EXPECT_TRUE(ButtonNamed(main, "QuestionButton")->gameObject().activeSelf()) << "the tutorial panel exists";
    ButtonNamed(main, "MissionButton")->Press();
    EXPECT_TRUE(manager->StackContain(UITAG::UIMission));
}

TEST_F(UIMainTest, TheMoneyButtonsNeedTheServersFlagsAsWellAsTheirScreens) {
    // All three screens are registered, so the server's flags alone decide which of the three
    // buttons appear.
    for (UITAG tag : {UITAG::UIPurchasePopup, UITAG::UITrade, UITAG::UIBind}) RegisterProbe(tag, UIType::PopUp);
    Player().ShowPurchaseAmber = true;
    Player().ShowWithdraw = false;
    Player().ShowWallet = false;
    game::UIMain* main = OpenMain();
    EXPECT_TRUE(main->AmberShopButton->gameObject().activeSelf());
    EXPECT_FALSE(main->TradeButton->gameObject().activeSelf());
    EXPECT_FALSE(main->WalletButton->gameObject().activeSelf());
    // The amber button opens the purchase pop-up, not the amber shop.
    main->AmberShopButton->Press();
    // FindLoaded is the stricter question for the amber shop: it must not even have been loaded,
    // let alone opened.
    EXPECT_NE(manager->FindOpen(UITAG::UIPurchasePopup), nullptr);
    EXPECT_EQ(manager->FindLoaded(UITAG::UIAmberShop), nullptr);
}

TEST_F(UIMainTest, WithNoBatteryTheMiniGameButtonOnlyShowsTheMessage) {
    RegisterProbe(UITAG::UIGameBoy, UIType::Normal);
    Player().PlayerData->battery = 0;
    game::UIMain* main = OpenMain();
    // The panel is opened first, so the test can tell a refused click, which leaves it alone, from
    // an accepted one, which closes it.
    manager->GetController(UITAG::UIMapInfo)->Show();
    main->OnClickGameboy();
    auto* popup = manager->GetController<game::UITextPopUp>(UITAG::UITextPopup);
    ASSERT_TRUE(popup->IsShow());
    EXPECT_EQ(popup->content->text(), "No batteries left. Get batteries in the shop.");
    EXPECT_EQ(manager->FindOpen(UITAG::UIGameBoy), nullptr);
    EXPECT_NE(manager->FindOpen(UITAG::UIMapInfo), nullptr) << "the map info panel stays as it was";

    // Answers the message before the second attempt, in which a single battery is enough to get
    // in.
    popup->YesActionFunc();
    Player().PlayerData->battery = 1;
    main->OnClickGameboy();
    EXPECT_NE(manager->FindOpen(UITAG::UIGameBoy), nullptr);
    EXPECT_EQ(manager->FindOpen(UITAG::UIMapInfo), nullptr) << "opening the mini-game closes the panel";
}

TEST_F(UIMainTest, TheMainScreenStaysBeneathTheScreensThatComeAndGo) {
    RegisterProbe(UITAG::UIMission, UIType::StackedNormal);
    RegisterProbe(UITAG::UITileShop, UIType::StackedNormal);
    game::UIMain* main = OpenMain();
    main->OnClickMission();
    main->OnClickTileShop();
    EXPECT_TRUE(main->IsShow());
    // The front of UIStack is its bottom: the main screen keeps that place while other screens are
    // opened over it.
    EXPECT_EQ(manager->UIStack.front().Get(), main);
    // One Close leads straight back to the main screen although two screens were opened; the
    // mission screen is not left waiting beneath the tile shop.
    manager->CheckCurrentUI()->Close();
    EXPECT_EQ(manager->CheckCurrentUI(), main);
}

} // namespace
} // namespace atl::test
