// The desktop's keys over the screens: Escape leaves the front-most screen
// as its back, close or "No" control would, Enter presses its default
// button; the main screen is never left, and the island with nothing open
// takes Escape only to end a tile move.

#include "tests/game/ui/ScreensFixture.hpp"
#include "tests/support/Keys.hpp"

#include "engine/input/InputSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/NewbiePages.hpp"
#include "game/ui/UITextPopUp.hpp"

#include <SDL.h>

#include <map>

namespace atl::test {
namespace {

using game::GameMode;
using game::UITAG;
using game::UIType;

class ScreenKeysTest : public ScreensTest {
protected:
    void AddSystems(engine::Engine& e) override { input = &e.AddSystem(std::make_unique<engine::InputSystem>(e)); }

    /// A key pressed and let go; the frame after reads it up.
    void Press(SDL_Keycode code) {
        PressKey(*input, code);
        Frames(2);
    }

    /// The probes of the stack tests: a main screen beneath, two stacked
    /// screens, a pop-up and a standalone panel.
    void RegisterScreens() {
        RegisterProbe(UITAG::UIMain, UIType::Normal, true);
        RegisterProbe(UITAG::UITileShop, UIType::StackedNormal);
        RegisterProbe(UITAG::UIEggShop, UIType::StackedNormal);
        RegisterProbe(UITAG::UIMission, UIType::PopUp);
        RegisterProbe(UITAG::UIMapInfo, UIType::Standalone);
    }
    std::vector<UITAG> StackTags() const {
        std::vector<UITAG> tags;
        for (const auto* screen : Stack()) tags.push_back(screen ? screen->uiTag : UITAG::None);
        return tags;
    }
    std::map<UITAG, bool> Shown(const std::vector<UITAG>& tags) {
        std::map<UITAG, bool> shown;
        for (UITAG tag : tags) shown[tag] = Probe(tag)->IsShow();
        return shown;
    }

    engine::InputSystem* input = nullptr;
};

/// Screens opened in order, then Escape.
struct EscapeCase {
    const char* name;
    std::vector<UITAG> opened;
    UITAG left; // the screen Escape closes; None: nothing changes
    std::vector<UITAG> stackAfter;
};

void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class EscapeTest : public ScreenKeysTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(EscapeTest, EscapeLeavesTheFrontMostScreenAndNothingElse) {
    const EscapeCase& c = GetParam();
    RegisterScreens();
    const std::vector<UITAG> all{UITAG::UIMain, UITAG::UITileShop, UITAG::UIEggShop, UITAG::UIMission,
                                 UITAG::UIMapInfo};
    for (UITAG tag : c.opened) Probe(tag)->Show();
    Frames(1);
    std::map<UITAG, bool> expected = Shown(all);
    if (c.left != UITAG::None) expected[c.left] = false;
    sounds.clear();

    Press(SDLK_ESCAPE);
    EXPECT_EQ(Shown(all), expected) << "only the front-most screen is left; nothing opens";
    EXPECT_EQ(StackTags(), c.stackAfter);
    const bool silent = c.left == UITAG::None || c.left == UITAG::UIMapInfo; // standalone panels close silently
    EXPECT_EQ(Count("CloseUISE"), silent ? 0 : 1);
    EXPECT_EQ(Count("OpenUIButtonSE"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeTest,
    ::testing::Values(
        EscapeCase{"StackedOverMain", {UITAG::UIMain, UITAG::UITileShop}, UITAG::UITileShop, {UITAG::UIMain}},
        EscapeCase{"PopUpOverStacked",
                   {UITAG::UIMain, UITAG::UITileShop, UITAG::UIMission},
                   UITAG::UIMission,
                   {UITAG::UIMain, UITAG::UITileShop}},
        // The second shop replaced the first: leaving it goes back to the main screen.
        EscapeCase{"StackedOverStacked",
                   {UITAG::UIMain, UITAG::UITileShop, UITAG::UIEggShop},
                   UITAG::UIEggShop,
                   {UITAG::UIMain}},
        EscapeCase{"StandalonePanelOverMain", {UITAG::UIMain, UITAG::UIMapInfo}, UITAG::UIMapInfo, {UITAG::UIMain}},
        // A pop-up opened after the panel is drawn above it.
        EscapeCase{"PopUpOverThePanel",
                   {UITAG::UIMain, UITAG::UIMapInfo, UITAG::UIMission},
                   UITAG::UIMission,
                   {UITAG::UIMain}},
        EscapeCase{"MainScreenAlone", {UITAG::UIMain}, UITAG::None, {UITAG::UIMain}},
        EscapeCase{"NothingOpen", {}, UITAG::None, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenKeysTest, AHeldEscapeLeavesOneScreenNotTheOnesBeneath) {
    RegisterScreens();
    Probe(UITAG::UIMain)->Show();
    Probe(UITAG::UITileShop)->Show();
    Probe(UITAG::UIMission)->Show();
    KeyDown(*input, SDLK_ESCAPE);
    Frames(1);
    for (int i = 0; i < 5; ++i) {
        KeyDown(*input, SDLK_ESCAPE, /*repeat=*/true);
        Frames(1);
    }
    KeyUp(*input, SDLK_ESCAPE);
    Frames(1);
    EXPECT_FALSE(Probe(UITAG::UIMission)->IsShow());
    EXPECT_TRUE(Probe(UITAG::UITileShop)->IsShow());
    EXPECT_EQ(StackTags(), (std::vector<UITAG>{UITAG::UIMain, UITAG::UITileShop}));
}

TEST_F(ScreenKeysTest, OnTheIslandEscapeEndsATileMoveAndOtherwiseDoesNothing) {
    RegisterScreens();
    std::vector<std::string> calls;
    ports.setCameraStopControl = [&](bool stop) { calls.push_back(stop ? "stop" : "go"); };
    ports.closeIndicator = [&] { calls.push_back("close marker"); };
    Probe(UITAG::UIMain)->Show();
    Press(SDLK_ESCAPE);
    EXPECT_EQ(manager->gameMode(), GameMode::Normal);
    EXPECT_TRUE(calls.empty());

    manager->SwitchGameMode(GameMode::TileMove);
    // A pop-up over the move is left first; the move goes on.
    Probe(UITAG::UIMission)->Show();
    Press(SDLK_ESCAPE);
    EXPECT_FALSE(Probe(UITAG::UIMission)->IsShow());
    EXPECT_EQ(manager->gameMode(), GameMode::TileMove);
    Press(SDLK_ESCAPE);
    EXPECT_EQ(manager->gameMode(), GameMode::Normal);
    EXPECT_EQ(calls, (std::vector<std::string>{"stop", "go", "close marker"}));
    EXPECT_TRUE(Probe(UITAG::UIMain)->IsShow());
}

TEST_F(ScreenKeysTest, TheBusyVeilHoldsEscapeAsItHoldsTaps) {
    RegisterScreens();
    game::RTDBConnection::Get().Init();
    Probe(UITAG::UIMain)->Show();
    Probe(UITAG::UITileShop)->Show();
    game::RTDBConnection::Get().GetServerTime({});
    Frames(2);
    ASSERT_NE(manager->FindOpen(UITAG::UILoading), nullptr);
    Press(SDLK_ESCAPE);
    EXPECT_TRUE(Probe(UITAG::UITileShop)->IsShow()) << "nothing beneath is left while a call is out";
    transport->Finish(transport->PendingIndexes().front(), CallOutcome::Success(R"({"resultcode":1})"));
    Frames(2);
    ASSERT_EQ(manager->FindOpen(UITAG::UILoading), nullptr);
    Press(SDLK_ESCAPE);
    EXPECT_FALSE(Probe(UITAG::UITileShop)->IsShow());
}

// ---- the message pop-up ----

/// How the pop-up was opened, which key, and what came of it.
struct PopupCase {
    const char* name;
    bool oneOption;
    bool autoClose;
    bool backgroundClose;
    SDL_Keycode key;
    const char* ran; // "yes", "no" or "" (neither callback)
    bool openAfter;
};

void PrintTo(const PopupCase& c, std::ostream* os) { *os << c.name; }

class PopupKeysTest : public ScreenKeysTest, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(PopupKeysTest, KeysPressTheButtonsOfTheMessage) {
    const PopupCase& c = GetParam();
    RegisterProbe(UITAG::UIMain, UIType::Normal, true);
    Probe(UITAG::UIMain)->Show();
    auto* popup = manager->GetController<game::UITextPopUp>(UITAG::UITextPopup);
    ASSERT_NE(popup, nullptr);
    std::string ran;
    popup->Show("Remove this tile?", [&] { ran += "yes"; }, [&] { ran += "no"; }, c.autoClose, c.oneOption,
                c.backgroundClose);
    Frames(1);
    Press(c.key);
    EXPECT_EQ(ran, c.ran);
    EXPECT_EQ(popup->IsShow(), c.openAfter);
    EXPECT_EQ(StackTags(), c.openAfter ? (std::vector<UITAG>{UITAG::UIMain, UITAG::UITextPopup})
                                       : (std::vector<UITAG>{UITAG::UIMain}));
    EXPECT_TRUE(Probe(UITAG::UIMain)->IsShow());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PopupKeysTest,
    ::testing::Values(
        // A confirmation: Escape is its "No", Enter its "Yes".
        PopupCase{"ConfirmEscape", false, true, true, SDLK_ESCAPE, "no", false},
        PopupCase{"ConfirmEnter", false, true, true, SDLK_RETURN, "yes", false},
        PopupCase{"ConfirmKeypadEnter", false, true, true, SDLK_KP_ENTER, "yes", false},
        // A message with one button: both keys press it, the message's only way on.
        PopupCase{"MessageEscape", true, true, true, SDLK_ESCAPE, "yes", false},
        PopupCase{"MessageEnter", true, true, true, SDLK_RETURN, "yes", false},
        // The maintenance form takes no background tap, but its button closes it.
        PopupCase{"MaintenanceEscape", true, true, false, SDLK_ESCAPE, "yes", false},
        // Without AutoClose a button runs its callback and the pop-up stays.
        PopupCase{"StayingOpenEnter", false, false, true, SDLK_RETURN, "yes", true},
        // Other keys are no answer.
        PopupCase{"Space", false, true, true, SDLK_SPACE, "", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenKeysTest, AHeldEnterAnswersOnePopupNotTheOneItsAnswerOpens) {
    RegisterProbe(UITAG::UIMain, UIType::Normal, true);
    Probe(UITAG::UIMain)->Show();
    auto* popup = manager->GetController<game::UITextPopUp>(UITAG::UITextPopup);
    int removals = 0;
    // The answer to the first question asks a second one with the same pop-up.
    popup->Show("Buy a slot?", [&] {
        popup->Show("Remove this tile?", [&] { ++removals; }, {}, true, false, true);
    }, {}, true, false, true);
    Frames(1);
    KeyDown(*input, SDLK_RETURN);
    Frames(1);
    for (int i = 0; i < 5; ++i) {
        KeyDown(*input, SDLK_RETURN, /*repeat=*/true);
        Frames(1);
    }
    KeyUp(*input, SDLK_RETURN);
    Frames(1);
    EXPECT_TRUE(popup->IsShow());
    EXPECT_EQ(popup->content->text(), "Remove this tile?");
    EXPECT_EQ(removals, 0) << "the second question waits for a press of its own";
    Press(SDLK_RETURN);
    EXPECT_EQ(removals, 1);
    EXPECT_FALSE(popup->IsShow());
}

TEST_F(ScreenKeysTest, AKeyAnEditOfATextFieldTookIsNotTheScreens) {
    RegisterScreens();
    Probe(UITAG::UIMain)->Show();
    ProbeScreen* shop = Probe(UITAG::UITileShop);
    shop->Show();
    // A wallet address field on the screen, being edited.
    engine::GameObject* object = engine::GameObject::Create("Address", &shop->transform());
    object->AddComponent<engine::RectTransform>()->SetSizeDelta({400, 60});
    auto* field = object->AddComponent<engine::InputField>();
    engine::GameObject* label = engine::GameObject::Create("Text", &object->transform());
    label->AddComponent<engine::RectTransform>()->Stretch();
    field->SetTextComponent(label->AddComponent<engine::Text>());
    Frames(1);
    field->ActivateInputField();
    ASSERT_TRUE(field->isFocused());

    Press(SDLK_ESCAPE);
    EXPECT_FALSE(field->isFocused()) << "Escape ends the edit";
    EXPECT_TRUE(shop->IsShow()) << "and only that";
    Press(SDLK_ESCAPE);
    EXPECT_FALSE(shop->IsShow()) << "the next Escape is the screen's";
}

// ---- the real templates ----

TEST_F(ScreenKeysTest, EnterTurnsTheTutorialsPagesAndEscapeLeavesIt) {
    RegisterProbe(UITAG::UIMain, UIType::Normal, true);
    Probe(UITAG::UIMain)->Show();
    game::UIControllerBasic* tutorial = manager->GetController(UITAG::UINewbie);
    ASSERT_NE(tutorial, nullptr);
    auto* pages = tutorial->gameObject().GetComponent<game::NewbiePages>();
    ASSERT_NE(pages, nullptr);
    tutorial->Show();
    Frames(1);
    Press(SDLK_RETURN);
    EXPECT_EQ(pages->current(), 1u);
    Press(SDLK_RETURN);
    EXPECT_EQ(pages->current(), 2u);
    Press(SDLK_RETURN);
    EXPECT_FALSE(tutorial->IsShow()) << "Enter on the last page closes it, as a tap does";

    tutorial->Show();
    Frames(1);
    EXPECT_EQ(pages->current(), 0u);
    Press(SDLK_ESCAPE);
    EXPECT_FALSE(tutorial->IsShow());
    EXPECT_EQ(StackTags(), (std::vector<UITAG>{UITAG::UIMain}));
}

} // namespace
} // namespace atl::test
