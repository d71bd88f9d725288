// The screen stack: what each kind of screen does to the screens beneath it
// when it opens and closes, the release of screens beyond twenty, drawing
// order, the loading indicator and the maintenance message.

#include "tests/game/ui/ScreensFixture.hpp"

#include "game/ui/UILoading.hpp"
#include "game/ui/UITextPopUp.hpp"

#include <algorithm>

namespace atl::test {
namespace {

using game::UITAG;
using game::UIType;

// Adds nothing to the fixture, but gives these tests their suite name and serves as the base for
// the stack rules and the loading indicator tests.
class UIControllerTest : public ScreensTest {};

TEST_F(UIControllerTest, ScreensLoadInactiveOnFirstRequestFromTheirTemplatePath) {
    // The path is a fixed folder followed by the tag's name, so renaming a tag changes where its
    // template is looked up.
    EXPECT_EQ(game::UIController::TemplatePath(UITAG::UIGameBoy), "UIComponent/UIGameBoy");
    EXPECT_EQ(game::UIController::TemplatePath(UITAG::UITextPopup), "UIComponent/UITextPopup");
    // The probe is registered before the first request, because that request is what loads the
    // screen.
    RegisterProbe(UITAG::UITileShop, UIType::StackedNormal);
    ProbeScreen* shop = Probe(UITAG::UITileShop);
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(shop->IsShow());
    EXPECT_EQ(shop->uiTag, UITAG::UITileShop);
    EXPECT_EQ(&shop->transform().parent()->gameObject(), &manager->gameObject());
    EXPECT_EQ(Probe(UITAG::UITileShop), shop) << "a second request finds the same instance";
    // A tag with no template (no screen is "UIComponent/None"): nothing, and a warning.
    EXPECT_EQ(manager->GetController(UITAG::None), nullptr);
    EXPECT_FALSE(game::UIController::HasScreen(UITAG::None));
    // The log is searched for the exact sentence, so rewording the warning breaks this test.
    EXPECT_NE(std::find(log.begin(), log.end(), "UIController: no screen template at UIComponent/None"), log.end());
    EXPECT_TRUE(game::UIController::HasScreen(UITAG::UIMain));
}

TEST_F(UIControllerTest, TheTypedFormRefusesAScreenOfAnotherClass) {
    // Asking for a loaded screen under the wrong class throws and does not return null, so callers
    // cannot use this form to test what class a screen has.
    EXPECT_THROW((void)manager->GetController<game::UITextPopUp>(UITAG::UIMain), std::bad_cast);
    EXPECT_NE(manager->GetController<game::UITextPopUp>(UITAG::UITextPopup), nullptr);
}

/// One opening over a base screen and the closing after it.
struct StackCase {
    const char* name;
    UIType base;
    UIType opened;
    bool baseActiveWhileOpen;
    bool baseOnStackWhileOpen;
    // When this is false the test expects the base, not the opened screen, to remain the current
    // one.
    bool openedOnStack;
    int baseUpdatesOnOpen;   // UpdatePage calls on the base while opening
    int baseUpdatesOnClose;  // and while closing
    bool baseActiveAfterClose;
    // Counted from after the base has opened, so the base's own opening sound is not part of it.
    int openSounds;          // of the opened screen
    // Covers both steps together, including a base that is closed by the opening. A normal screen
    // over a stacked one gives 2: one for the base and one for the opened screen itself.
    int closeSounds;         // while opening and closing it
};

class StackRules : public UIControllerTest, public ::testing::WithParamInterface<StackCase> {};

TEST_P(StackRules, OpeningOverAScreenAndClosingBackToIt) {
    // Every row runs the same steps: show the base, show the second screen over it, then close the
    // second. Only the types and the expected results differ.
    const StackCase& c = GetParam();
    RegisterProbe(UITAG::UITileShop, c.base);
    RegisterProbe(UITAG::UIMission, c.opened);
    ProbeScreen* base = Probe(UITAG::UITileShop);
    ProbeScreen* opened = Probe(UITAG::UIMission);
    base->Show();
    ASSERT_EQ(manager->CheckCurrentUI(), base);
    // Drops the base's opening sound. The page counter is not reset here, unlike the sounds.
    sounds.clear();

    opened->Show();
    EXPECT_TRUE(opened->IsShow());
    EXPECT_EQ(base->IsShow(), c.baseActiveWhileOpen);
    EXPECT_EQ(manager->StackContain(UITAG::UITileShop), c.baseOnStackWhileOpen);
    EXPECT_EQ(manager->CheckCurrentUI(), c.openedOnStack ? static_cast<game::UIControllerBasic*>(opened) : base);
    // The total includes any refresh made while the base itself opened. The rows that expect 0
    // show that a screen's own opening does not count as one.
    EXPECT_EQ(base->updatePages, c.baseUpdatesOnOpen);
    EXPECT_EQ(Count("OpenUIButtonSE"), c.openSounds);

    opened->Close();
    EXPECT_FALSE(opened->IsShow());
    // This holds for a standalone screen too, which was never on the stack in the first place.
    EXPECT_FALSE(manager->StackContain(UITAG::UIMission));
    EXPECT_EQ(base->IsShow(), c.baseActiveAfterClose);
    // The counter keeps running across both steps. For a stacked screen over a normal one that is
    // 1 + 2 = 3.
    EXPECT_EQ(base->updatePages, c.baseUpdatesOnOpen + c.baseUpdatesOnClose);
    EXPECT_EQ(Count("CloseUISE"), c.closeSounds);
}

// Each row becomes a test of its own, named after its first value, so those names must be unique
// and made only of letters, digits and underscores. The values are positional and must follow the
// field order of StackCase.
INSTANTIATE_TEST_SUITE_P(
    EachType, StackRules,
    ::testing::Values(
        // A pop-up leaves the screen beneath open and refreshes it both ways.
        StackCase{"PopUpOverNormal", UIType::Normal, UIType::PopUp, true, true, true, 1, 1, true, 1, 1},
        // A stacked screen over a normal one: the normal one stays beneath.
        StackCase{"StackedOverNormal", UIType::Normal, UIType::StackedNormal, true, true, true, 1, 2, true, 1, 1},
        // A stacked screen replaces the stacked screen beneath it; closing the
        // upper one does not bring the replaced one back (it left the stack).
        StackCase{"StackedOverStacked", UIType::StackedNormal, UIType::StackedNormal, false, false, true, 0, 0,
                  false, 1, 1},
        // A normal screen closes everything first (the base's closing sound).
        StackCase{"NormalOverStacked", UIType::StackedNormal, UIType::Normal, false, false, true, 0, 0, false, 1,
                  2},
        // A standalone screen is silent and never becomes the current screen.
        StackCase{"StandaloneOverNormal", UIType::Normal, UIType::Standalone, true, true, false, 0, 1, true, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UIControllerTest, ClosingAStackedScreenBringsBackTheScreenBeneathBoth) {
    // The third argument marks the probe as cached, which keeps it out of the release of old
    // screens.
    RegisterProbe(UITAG::UIMain, UIType::Normal, true);
    RegisterProbe(UITAG::UITileShop, UIType::StackedNormal);
    RegisterProbe(UITAG::UIMission, UIType::StackedNormal);
    ProbeScreen* main = Probe(UITAG::UIMain);
    ProbeScreen* lower = Probe(UITAG::UITileShop);
    ProbeScreen* upper = Probe(UITAG::UIMission);
    main->Show();
    lower->Show();
    upper->Show();
    EXPECT_FALSE(lower->IsShow());
    // Opening the upper screen took the lower one off the stack, so the main screen now lies
    // directly beneath it.
    EXPECT_EQ(Stack(), (std::vector<game::UIControllerBasic*>{main, upper}));
    // The main screen has already been refreshed while the others opened, so only growth from this
    // point shows that closing the upper screen refreshed it.
    const int before = main->updatePages;
    upper->Close();
    EXPECT_TRUE(main->IsShow());
    EXPECT_FALSE(lower->IsShow());
    EXPECT_EQ(Stack(), (std::vector<game::UIControllerBasic*>{main}));
    EXPECT_GT(main->updatePages, before);
}

TEST_F(UIControllerTest, OpeningTheNormalScreenBeneathAPopUpClosesThePopUpAndKeepsItOpen) {
    RegisterProbe(UITAG::UIMain, UIType::Normal, true);
    RegisterProbe(UITAG::UIMission, UIType::PopUp);
    ProbeScreen* main = Probe(UITAG::UIMain);
    ProbeScreen* popup = Probe(UITAG::UIMission);
    main->Show();
    popup->Show();
    sounds.clear();
    // The main screen is open but lies beneath the pop-up. Showing a normal screen closes the open
    // ones first, and here that must spare the screen being shown: one closing sound, not two.
    main->Show();
    EXPECT_TRUE(main->IsShow());
    EXPECT_FALSE(popup->IsShow());
    EXPECT_EQ(Stack(), (std::vector<game::UIControllerBasic*>{main}));
    EXPECT_EQ(Count("CloseUISE"), 1) << "only the pop-up closed";
}

TEST_F(UIControllerTest, ShowingTheCurrentScreenAgainChangesNothing) {
    RegisterProbe(UITAG::UIMission, UIType::PopUp);
    ProbeScreen* screen = Probe(UITAG::UIMission);
    screen->Show();
    // The screen is already the current one, so it must not be pushed a second time. A duplicate
    // entry would leave it on the stack after one close.
    screen->Show();
    EXPECT_EQ(Count("OpenUIButtonSE"), 1);
    EXPECT_EQ(Stack().size(), 1u);
}

TEST_F(UIControllerTest, NormalScreensDrawBeneathAndPopUpsAbove) {
    RegisterProbe(UITAG::UIMain, UIType::Normal, true);
    RegisterProbe(UITAG::UIMission, UIType::PopUp);
    RegisterProbe(UITAG::UITileShop, UIType::StackedNormal);
    ProbeScreen* popup = Probe(UITAG::UIMission);
    ProbeScreen* stacked = Probe(UITAG::UITileShop);
    ProbeScreen* main = Probe(UITAG::UIMain);  // loaded last: the last child
    main->Show();
    // It was loaded after the other two, so index 0 is reached only if showing it moves it to the
    // front of the children.
    EXPECT_EQ(main->transform().GetSiblingIndex(), 0u);
    stacked->Show();
    popup->Show();
    // The pop-up was loaded first, so it too has to be moved, this time behind all its siblings,
    // where it is drawn on top.
    EXPECT_EQ(popup->transform().GetSiblingIndex(), manager->transform().childCount() - 1);
}

TEST_F(UIControllerTest, TheLeastRecentlyRequestedOfTwentyOneScreensIsReleased) {
    // Every tag but None, with probes; the main screen is cached.
    std::vector<UITAG> tags;
    for (int i = 1; i <= 22; ++i) tags.push_back(static_cast<UITAG>(i));
    // Only the main screen is registered as cached; the other 21 compete for the twenty places.
    for (UITAG tag : tags) RegisterProbe(tag, UIType::PopUp, tag == UITAG::UIMain);
    ProbeScreen* cached = Probe(UITAG::UIMain);
    cached->contents = "kept";
    ProbeScreen* first = Probe(UITAG::UITileShop);
    first->contents = "filled";
    for (UITAG tag : tags) {
        // The main screen and the tile shop are already loaded, and the mail text is held back to
        // be the one too many. Of 22 tags that leaves 19 to load here, which makes 20 non-cached
        // screens with the tile shop.
        if (tag == UITAG::UIMain || tag == UITAG::UITileShop || tag == UITAG::UIMailText) continue;
        ASSERT_NE(Probe(tag), nullptr);
    }
    // Twenty non-cached screens are loaded; the first one is still there.
    EXPECT_EQ(manager->removeList.size(), 20u);
    EXPECT_EQ(manager->removeList.front(), UITAG::UITileShop);
    // The list is ordered by last request, not by load time. Asking for the front entry returns
    // the same instance and moves its tag to the back.
    EXPECT_EQ(Probe(UITAG::UITileShop), first) << "re-requesting moves it to the end";
    EXPECT_EQ(manager->removeList.back(), UITAG::UITileShop);

    // Requesting UIMapInfo (the oldest now) moves it to the end as well, so
    // the least recently requested screen is the one loaded after it.
    ProbeScreen* mapInfo = Probe(UITAG::UIMapInfo);
    ASSERT_NE(mapInfo, nullptr);
    mapInfo->contents = "old";
    EXPECT_EQ(manager->removeList.front(), UITAG::UITileLevelUp);
    const UITAG oldest = manager->removeList.front();
    // This is the 21st non-cached screen. Loading it pushes out the front entry, so the list stays
    // at 20.
    ASSERT_NE(Probe(UITAG::UIMailText), nullptr);
    EXPECT_EQ(manager->removeList.size(), 20u);
    // The screen can no longer be found at once, even though its object lives until the frame
    // ends.
    EXPECT_EQ(manager->FindLoaded(oldest), nullptr);
    Frames(1);  // the destroy happens at the end of the frame
    // Loading this tag again makes 21 once more and releases another old screen. The map info
    // screen is spared because it was requested recently, which the last two checks confirm.
    ProbeScreen* fresh = Probe(oldest);
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->IsShow());
    EXPECT_TRUE(fresh->contents.empty());
    EXPECT_EQ(Probe(UITAG::UIMain), cached) << "a cached screen is never released";
    EXPECT_EQ(cached->contents, "kept");
    EXPECT_EQ(Probe(UITAG::UIMapInfo), mapInfo);
    EXPECT_EQ(mapInfo->contents, "old");
}

TEST_F(UIControllerTest, AnOpenScreenIsNotReleasedTheNextOldestIs) {
    std::vector<UITAG> tags;
    // That makes 21 tags, none of them cached: indexes 0 to 19 fill the list, and index 20 is one
    // too many.
    for (int i = 2; i <= 22; ++i) tags.push_back(static_cast<UITAG>(i));
    for (UITAG tag : tags) RegisterProbe(tag, UIType::StackedNormal);
    ProbeScreen* open = Probe(tags[0]);
    open->Show();
    for (std::size_t i = 1; i < 20; ++i) ASSERT_NE(Probe(tags[i]), nullptr);
    // The open screen must be the oldest entry at this point. Otherwise its survival would prove
    // only that another was older, not that being open protects it.
    ASSERT_EQ(manager->removeList.front(), tags[0]);
    ASSERT_NE(Probe(tags[20]), nullptr);  // the 21st
    EXPECT_EQ(manager->FindLoaded(tags[0]), open) << "the open screen stays";
    EXPECT_TRUE(open->IsShow());
    EXPECT_EQ(manager->FindLoaded(tags[1]), nullptr) << "the next oldest went instead";
    EXPECT_EQ(manager->removeList.size(), 20u);
}

TEST_F(UIControllerTest, ACachedScreenSurvivesClosingWithItsContents) {
    RegisterProbe(UITAG::UIMission, UIType::PopUp, true);
    ProbeScreen* screen = Probe(UITAG::UIMission);
    screen->contents = "page 3";
    screen->Show();
    screen->Close();
    // Destroyed objects go at the end of a frame, so these frames give a wrong release time to
    // take effect before the instance is compared.
    Frames(2);
    EXPECT_EQ(Probe(UITAG::UIMission), screen);
    EXPECT_EQ(screen->contents, "page 3");
}

TEST_F(UIControllerTest, DelayedShowingOpensAtTheEndOfTheFrame) {
    RegisterProbe(UITAG::UIMission, UIType::PopUp);
    manager->RegisterDelayShowUI(UITAG::UIMission);
    // Registering only notes the tag. Nothing may open before the frame has run.
    EXPECT_EQ(manager->FindOpen(UITAG::UIMission), nullptr);
    Frames(1);
    EXPECT_NE(manager->FindOpen(UITAG::UIMission), nullptr);
}

TEST_F(UIControllerTest, AResourceUpdateReachesTheCurrentScreenInItsNextFrame) {
    RegisterProbe(UITAG::UIMission, UIType::PopUp);
    ProbeScreen* screen = Probe(UITAG::UIMission);
    screen->Show();
    manager->ResourcesUpdate();
    // The call itself does not reach the screen; it waits for the screen's own frame.
    EXPECT_EQ(screen->resourceUpdates, 0);
    // Two frames pass but the count must be exactly 1, so the request has to be used up once it is
    // delivered.
    Frames(2);
    EXPECT_EQ(screen->resourceUpdates, 1);
}

TEST_F(UIControllerTest, ResetDataForgetsEveryScreen) {
    RegisterProbe(UITAG::UIMission, UIType::PopUp);
    Probe(UITAG::UIMission)->Show();
    // Leaves the normal mode first, so the last check can tell that the reset brought it back.
    manager->SwitchGameMode(game::GameMode::TileMove);
    manager->ResetData();
    // The screens' objects are destroyed at the end of the frame, so the child count is 0 only
    // after this.
    Frames(1);
    EXPECT_TRUE(manager->UIStack.empty());
    EXPECT_TRUE(manager->UIComponent.empty());
    EXPECT_EQ(manager->transform().childCount(), 0u);
    EXPECT_EQ(manager->gameMode(), game::GameMode::Normal);
}

TEST_F(UIControllerTest, TheModeSwitchHoldsTheCameraAndClosesTheMarker) {
    std::vector<std::string> calls;
    ports.setCameraStopControl = [&](bool stop) { calls.push_back(stop ? "stop" : "go"); };
    ports.closeIndicator = [&] { calls.push_back("close marker"); };
    manager->SwitchGameMode(game::GameMode::Normal);  // already: nothing
    manager->SwitchGameMode(game::GameMode::TileMove);
    EXPECT_EQ(manager->gameMode(), game::GameMode::TileMove);
    manager->SwitchGameMode(game::GameMode::Normal);
    // The first switch asks for the mode already set and adds nothing. Entering tile move stops
    // the camera; going back frees it first and closes the marker after that.
    EXPECT_EQ(calls, (std::vector<std::string>{"stop", "go", "close marker"}));
}

// ---- the loading indicator ----

class LoadingIndicatorTest : public UIControllerTest {
protected:
    void SetUp() override {
        // The base fixture has to be ready before the gateway is initialised, since every test
        // here sends its calls through that gateway.
        UIControllerTest::SetUp();
        game::RTDBConnection::Get().Init();
    }
    // Looks only among open screens. GetController would load the indicator just by being asked.
    bool LoadingShown() { return manager->FindOpen(UITAG::UILoading) != nullptr; }
    // The callback is empty because these tests depend only on whether a call is out, not on its
    // answer.
    void SendCall() { game::RTDBConnection::Get().GetServerTime({}); }
};

TEST_F(LoadingIndicatorTest, ShownWhileACallIsOutAndHiddenWhenItCompletes) {
    // With no call out the indicator must stay away, so the later showing is known to come from
    // the call.
    Frames(2);
    EXPECT_FALSE(LoadingShown());
    SendCall();
    Frames(2);
    EXPECT_TRUE(LoadingShown());
    EXPECT_TRUE(sounds.empty()) << "the indicator opens silently";
    EXPECT_EQ(manager->CheckCurrentUI(), nullptr) << "it never enters the stack";
    transport->Finish(transport->PendingIndexes().front(), CallOutcome::Success(R"({"resultcode":1})"));
    Frames(2);
    EXPECT_FALSE(LoadingShown());
}

TEST_F(LoadingIndicatorTest, HiddenWhenTheCallFails) {
    SendCall();
    Frames(2);
    ASSERT_TRUE(LoadingShown());
    // A failed call must end the wait just like a successful one, or the indicator would stay up
    // for good.
    transport->Finish(transport->PendingIndexes().front(), CallOutcome::Fault({}));
    Frames(2);
    EXPECT_FALSE(LoadingShown());
}

TEST_F(LoadingIndicatorTest, NotShownInTileMoveModeNorDuringTheMiniGame) {
    manager->SwitchGameMode(game::GameMode::TileMove);
    // This one call stays unanswered through the whole test. When the indicator finally appears,
    // it is because nothing holds it back any more, not because of a new call.
    SendCall();
    Frames(3);
    EXPECT_FALSE(LoadingShown());
    manager->SwitchGameMode(game::GameMode::Normal);
    RegisterProbe(UITAG::UIGameBoy, UIType::Normal);
    // No frame runs between leaving tile move and opening this screen, so the indicator gets no
    // chance to show in between.
    Probe(UITAG::UIGameBoy)->Show();
    Frames(3);
    EXPECT_FALSE(LoadingShown());
    Probe(UITAG::UIGameBoy)->Close();
    Frames(2);
    EXPECT_TRUE(LoadingShown());
}

TEST_F(LoadingIndicatorTest, ABackgroundRefreshDoesNotHoldTapsButTheNextActionDoes) {
    // The clock's re-synchronisation during play, sent in the background:
    // a tap made while it is out must reach the screen.
    auto* gateway = &game::RTDBConnection::Get();
    // The gateway is handed to the function, and calls sent inside it count as background ones.
    gateway->SendInBackground([](game::RTDBConnection& g) { g.GetServerTime({}); });
    Frames(3);
    EXPECT_FALSE(LoadingShown());
    // Waiting and showing the indicator are separate questions: the gateway reports the background
    // call as out while the screen stays free for taps.
    EXPECT_TRUE(gateway->IsWaiting());
    SendCall(); // one the player waits for, beside it
    Frames(2);
    EXPECT_TRUE(LoadingShown());
    // The later call is the last index and the background one the first. Finishing the later one
    // first proves that the indicator follows only the call the player waits for.
    transport->Finish(transport->PendingIndexes().back(), CallOutcome::Success(R"({"resultcode":1})"));
    Frames(2);
    EXPECT_FALSE(LoadingShown()) << "only the background call is left";
    transport->Finish(transport->PendingIndexes().front(), CallOutcome::Success(R"({"resultcode":1})"));
    Frames(2);
    EXPECT_FALSE(LoadingShown());
    EXPECT_FALSE(gateway->IsWaiting());
}

TEST_F(LoadingIndicatorTest, OpenedWithNothingOutItClosesInItsNextFrame) {
    // Opened by hand with no call out, the indicator must see for itself that there is nothing to
    // wait for.
    manager->GetController(UITAG::UILoading)->Show();
    EXPECT_TRUE(LoadingShown());
    Frames(1);
    EXPECT_FALSE(LoadingShown());
}

// ---- the maintenance answer ----

TEST_F(UIControllerTest, AMaintenanceAnswerDuringPlayOpensItsMessageOnce) {
    auto* gateway = &game::RTDBConnection::Get();
    gateway->Init();
    // As play installs it: the state machine's general result handler.
    gateway->GeneralErrorHandleCallback = [](const std::string& result) {
        game::CurrentPort<game::FlowScreensPort>()->GeneralErrorHandle(result);
    };
    int ownCallback = 0;
    // Two calls go out, one with its own callback and one without. Both get the maintenance answer
    // before the next frames run, which is the case where a second pop-up could appear.
    gateway->GetServerTime([&](game::RTDBConnection*, const game::GeneralEventArgs&) { ++ownCallback; });
    gateway->GetServerTime({});
    Frames(1);
    for (std::size_t index : transport->PendingIndexes())
        transport->Finish(index, CallOutcome::Success(R"({"resultcode":999})"));
    Frames(2);
    EXPECT_EQ(ownCallback, 1) << "the request's own callback ran first";
    auto* popup = manager->GetController<game::UITextPopUp>(UITAG::UITextPopup);
    ASSERT_TRUE(popup->IsShow());
    EXPECT_EQ(popup->content->text(), "The island is under maintenance. Please come back later.");
    EXPECT_TRUE(popup->OneButton->gameObject().activeSelf());
    EXPECT_FALSE(popup->yesButton->gameObject().activeSelf());
    EXPECT_FALSE(popup->backgroundClose);
    EXPECT_EQ(Count("OpenUIButtonSE"), 1) << "two answers, one pop-up";
    // Stack entries are references that may be empty, so each is checked before its tag is read.
    EXPECT_EQ(std::count_if(manager->UIStack.begin(), manager->UIStack.end(),
                            [](const auto& s) { return s.Get() && s->uiTag == UITAG::UITextPopup; }),
              1);
    popup->OnClickBackground();
    EXPECT_TRUE(popup->IsShow()) << "only its button closes it";
    popup->YesActionFunc();
    EXPECT_FALSE(popup->IsShow());
}

TEST_F(UIControllerTest, OtherAnswersAreLeftToTheirOwnCallbacks) {
    // The handler is called directly, without the gateway. Other result codes, text that is not
    // JSON and an empty string must all pass without a pop-up and without an exception.
    for (const char* text : {R"({"resultcode":1})", R"({"resultcode":0})", R"({"resultcode":2})", "not json", ""})
        manager->GeneralErrorHandle(text);
    EXPECT_EQ(manager->FindOpen(UITAG::UITextPopup), nullptr);
}

} // namespace
} // namespace atl::test
