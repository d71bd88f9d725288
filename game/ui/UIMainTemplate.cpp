// The main screen's template: counters along the top, the menu on the left,
// the shops and the mini-game on the right.

#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/ScreenParts.hpp"
#include "game/ui/ScreenTemplates.hpp"
#include "game/ui/UIMain.hpp"

namespace atl::game {
namespace {

using engine::GameObject;
using engine::TextAnchor;
using engine::Vec2;
using namespace ScreenParts;

using Click = void (UIMain::*)();

// Turns a member function into a button callback. The screen is held by handle, so a click that
// arrives after the screen is gone calls nothing.
std::function<void()> Calls(UIMain* screen, Click method) {
    engine::Ref<UIMain> ref(screen);
    return [ref, method] {
        if (UIMain* s = ref.Get()) (s->*method)();
    };
}

/// A counter: a dark pill with the resource's icon and its number.
GameObject* Counter(GameObject* bar, std::string_view name, float x, std::string_view picture, engine::Color fallback,
                    engine::Ref<engine::Image>& icon, engine::Ref<engine::Text>& number) {
    GameObject* pill = Anchored(name, bar, {0, 1}, {x, -14}, {196, 56});
    pill->AddComponent<engine::Image>()->SetColor(kPill);
    GameObject* iconObject = Anchored("Icon", pill, {0, 0.5f}, {4, 0}, {52, 52});
    // `icon` and `number` are references to the screen's own fields. Assigning them here is what
    // lets UIMain::Refresh find its labels later.
    icon = Picture(iconObject, picture, fallback);
    // Only a loaded sprite is tinted light. Without one the image keeps the fallback colour, so
    // the counter can still be told from its neighbours.
    if (icon->sprite()) icon->SetColor(kLight);  // the picture keeps its own colours
    icon->SetPreserveAspect(true);
    // The icon is decoration and must not catch taps.
    icon->SetRaycastTarget(false);
    GameObject* text = Anchored("Number", pill, {1, 0.5f}, {-14, 0}, {128, 48});
    number = Label(text, 0, TextType::Number, 30, kLight, TextAnchor::MiddleRight);
    return pill;
}

// Builds the object tree and fills the fields that UIMain reads in Start and Refresh. Each button
// is also recorded in `entries` with its screen's tag; one left out would stay visible even if its
// screen does not exist.
GameObject* BuildUIMain(engine::Transform* parent) {
    GameObject* root = ScreenRoot("UIMain", parent, false);
    auto* screen = root->AddComponent<UIMain>();
    screen->uiType = UIType::Normal;
    screen->isCache = true;

    // Resource counters along the top edge.
    GameObject* bar = Fill("ResourceBar", root);
    // The counters start 260 units apart (16, 276, 536, 796). A pill is 196 wide, which leaves 64
    // for the 44-unit plus button beside it; a wider pill needs a larger step.
    GameObject* amber = Counter(bar, "Amber", 16, "Amber", {0.96f, 0.62f, 0.12f, 1}, screen->AmberIcon,
                                screen->AmberText);
    GameObject* food = Counter(bar, "Food", 276, "Food", {0.45f, 0.75f, 0.30f, 1}, screen->FoodIcon, screen->FoodText);
    GameObject* seed = Counter(bar, "Seed", 536, "Seed", {0.62f, 0.45f, 0.25f, 1}, screen->SeedIcon, screen->SeedText);
    GameObject* battery = Counter(bar, "Battery", 796, "Battery", {0.35f, 0.80f, 0.55f, 1}, screen->BatteryIcon,
                                  screen->BatteryText);
    // The timer has its own object below the battery pill, so Refresh can hide the countdown
    // without hiding the counter.
    GameObject* timer = Anchored("BatteryTimer", battery, {0.5f, 0}, {0, -30}, {180, 28});
    screen->BatteryTimerText = Label(timer, 0, TextType::Arial, 22, kLight, TextAnchor::MiddleCenter);

    // Shop buttons beside the counters ("+").
    auto plus = [&](GameObject* pill, std::string_view name, Click click, UITAG opens) {
        // The button is a child of the pill and moves with it. Text id 0 goes with the literal
        // sign; the menu buttons below pass a text id and no literal instead.
        engine::Button* b =
            MakeButton(name, pill, {1, 0.5f}, {48, 0}, {44, 44}, 0, "+", kButton, Calls(screen, click));
        if (auto* label = b->gameObject().GetComponentInChildren<engine::Text>(true)) {
            // A sign, not a word: drawn large, edge to edge.
            label->gameObject().GetComponent<engine::RectTransform>()->SetSizeDelta({0, 0});
            label->SetResizeTextMaxSize(36);
        }
        screen->entries.push_back({b, opens});
        return b;
    };
    // Only this plus button is kept in a field, because UIMain::Start gates it by the player's
    // purchase flag as well as by its screen.
    screen->AmberShopButton = plus(amber, "AmberShopButton", &UIMain::OnClickAmberShop, UITAG::UIPurchasePopup);
    // The food, seed and battery buttons share one screen, so they are shown or hidden together;
    // the click method selects the kind of offer.
    plus(food, "FoodShopButton", &UIMain::OnClickFoodShop, UITAG::UIMerchandiseShop);
    plus(seed, "SeedShopButton", &UIMain::OnClickSeedShop, UITAG::UIMerchandiseShop);
    plus(battery, "BatteryShopButton", &UIMain::OnClickBatteryShop, UITAG::UIMerchandiseShop);

    // The menu on the left: a column of entries with red dots.
    GameObject* menu = Anchored("Menu", root, {0, 1}, {16, -100}, {220, 420});
    // One row of the menu. `dot` points at the screen's field that receives the red dot, or is
    // null for an entry without one.
    struct MenuEntry {
        std::string_view name;
        std::int32_t textId;
        Click click;
        UITAG opens;
        engine::Ref<GameObject>* dot;
    };
    // The tag must name the screen that the click method opens, since Start decides visibility by
    // the tag alone. When one changes, change the other too.
    const MenuEntry menuEntries[] = {
        {"MissionButton", 10305, &UIMain::OnClickMission, UITAG::UIMission, &screen->MissionRedDot},
        {"DailyBonusButton", 10306, &UIMain::OnClickDailyBonus, UITAG::UIDailyBonus, &screen->DailyBonusRedDot},
        {"IndexButton", 10307, &UIMain::OnClickIndex, UITAG::UIIndex, &screen->IndexRedDot},
        {"MailButton", 10308, &UIMain::OnClickMail, UITAG::UIMail, nullptr},
        {"SettingButton", 10309, &UIMain::OnClickSetting, UITAG::UISetting, nullptr},
    };
    float y = 0;
    for (const MenuEntry& e : menuEntries) {
        engine::Button* b = MakeButton(e.name, menu, {0, 1}, {0, y}, {220, 60}, e.textId, {}, kButtonBlue,
                                       Calls(screen, e.click));
        screen->entries.push_back({b, e.opens});
        // The dot is attached to the button's object, so hiding the button hides its dot with it.
        if (e.dot) *e.dot = RedDot(&b->gameObject());
        // A button is 60 high, so a step of 72 leaves a gap of 12. The five entries start at 0,
        // -72, -144, -216 and -288, and the last ends at -348, inside the column's 420. A hidden
        // button leaves its place empty, as the positions are fixed here.
        y -= 72;
    }
    // The menu's own dot tells of the collection's news when it is scrolled
    // out of sight or hidden; it sits on the column's top corner.
    screen->MenuRedDot = RedDot(menu);

    // The right-hand column: shops, money and the mini-game.
    GameObject* side = Anchored("Side", root, {1, 1}, {-16, -100}, {220, 420});
    // Like MenuEntry, but `field` points at the screen's button reference, for the buttons that
    // Start gates separately.
    struct SideEntry {
        std::string_view name;
        std::int32_t textId;
        Click click;
        UITAG opens;
        engine::Ref<engine::Button>* field;
    };
    // The wallet button opens the bind screen. Its visibility therefore depends on two things:
    // that UIBind exists and that the player's ShowWallet flag is set.
    const SideEntry sideEntries[] = {
        {"TileShopButton", 10302, &UIMain::OnClickTileShop, UITAG::UITileShop, nullptr},
        {"GameboyButton", 10312, &UIMain::OnClickGameboy, UITAG::UIGameBoy, nullptr},
        {"WalletButton", 10310, &UIMain::OnClickBind, UITAG::UIBind, &screen->WalletButton},
        {"TradeButton", 10311, &UIMain::OnClickTrade, UITAG::UITrade, &screen->TradeButton},
    };
    // Starts again at the top, because this column has its own parent.
    y = 0;
    for (const SideEntry& e : sideEntries) {
        engine::Button* b =
            MakeButton(e.name, side, {1, 1}, {0, y}, {220, 60}, e.textId, {}, kButton, Calls(screen, e.click));
        screen->entries.push_back({b, e.opens});
        // Without this assignment the gate in Start would find no button and leave it visible.
        if (e.field) *e.field = b;
        y -= 72;
    }

    // The tutorial again, bottom left.
    engine::Button* question = MakeButton("QuestionButton", root, {0, 0}, {16, 16}, {64, 64}, 0, "?", kButton,
                                          Calls(screen, &UIMain::OnClickQuestion));
    // Recorded like the others, so the button disappears when there is no tutorial screen.
    screen->entries.push_back({question, UITAG::UINewbie});
    return root;
}

// Its construction at static initialisation links the main screen's tag to the builder.
const ScreenTemplateRegistration registration{UITAG::UIMain, BuildUIMain};

} // namespace
} // namespace atl::game
