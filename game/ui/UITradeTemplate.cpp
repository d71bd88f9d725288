// The exchange screen's template: the amber that goes out and the tokens it
// makes, the allowance, the wallet it goes to and the exchange button; or,
// with an allowance used up, which one.

#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/ScreenParts.hpp"
#include "game/ui/ScreenTemplates.hpp"
#include "game/ui/ShopTemplateParts.hpp"
#include "game/ui/UITrade.hpp"

namespace atl::game {
namespace {

using engine::GameObject;
using engine::TextAnchor;
using namespace ScreenParts;
using namespace ShopTemplateParts;

/// The inset box of a panel, its rounded corners kept at any size.
void InnerBox(GameObject* object) {
    // The box is decoration only: with raycasts off it does not catch clicks.
    engine::Image* inner = Picture(object, "PanelInner", kLight);
    inner->SetType(engine::Image::Type::Sliced);
    inner->SetBorder({20, 20, 20, 20});
    inner->SetRaycastTarget(false);
}

// Builds two layouts that fill the same panel, one for trading and one for a used-up allowance,
// and hands their parts to the screen component. UpdateUI later decides which of them is seen. The
// component is added first because the buttons bind their clicks to it.
GameObject* BuildUITrade(engine::Transform* parent) {
    GameObject* root = ScreenRoot("UITrade", parent, true);
    auto* screen = root->AddComponent<UITrade>();
    GameObject* panel = ShopWindow(root, screen, {900, 520}, 10311);
    MakeButton("InfoButton", panel, {0, 1}, {40, -40}, {56, 56}, 0, "?", kButtonBlue, Calls(screen, &UITrade::OnClickInfo));

    GameObject* trade = Fill("TradeLayout", panel);
    // [amber] 1000  →  [token] 10
    GameObject* rate = Anchored("Rate", trade, {0.5f, 1}, {0, -96}, {700, 90});
    // The widths 290, 64 and 290 of box, arrow and box add up to 644 of the row's 700, so widening
    // one of them eats into the 56 left for the gaps.
    GameObject* amberBox = Anchored("AmberBox", rate, {0, 0.5f}, {0, 0}, {290, 90});
    InnerBox(amberBox);
    screen->AmberPrice = Price(amberBox, "Amber", {0, 0.5f}, {22, 0}, "Amber", 40, 250);
    GameObject* arrow = Anchored("Arrow", rate, {0.5f, 0.5f}, {0, 0}, {64, 64});
    Picture(arrow, "Arrow", kLight)->SetRaycastTarget(false);
    GameObject* tokenBox = Anchored("KRVBox", rate, {1, 0.5f}, {0, 0}, {290, 90});
    InnerBox(tokenBox);
    screen->KRVPrice = Price(tokenBox, "KRV", {0, 0.5f}, {22, 0}, "Krv", 40, 250);

    screen->AllowanceText = Label(Anchored("Allowance", trade, {0.5f, 1}, {0, -206}, {780, 40}), 0, TextType::Content, 24,
                                  {0.42f, 0.36f, 0.28f, 1}, TextAnchor::MiddleCenter, 16);
    screen->WalletText = Label(Anchored("Wallet", trade, {0.5f, 1}, {0, -256}, {820, 40}), 0, TextType::Content, 22,
                               kDark, TextAnchor::MiddleCenter, 14);
    // A child of the trade layout, so it is hidden along with it when an allowance is used up,
    // even while no address is bound.
    screen->LinkWalletButton = MakeButton("LinkWalletButton", trade, {0.5f, 1}, {0, -310}, {280, 60}, 10332, {},
                                          kButtonBlue, Calls(screen, &UITrade::OnClickLinkWallet));
    screen->TradeButton = MakeButton("TradeButton", trade, {0.5f, 0}, {0, 30}, {300, 72}, 10311, {}, kButton,
                                     Calls(screen, &UITrade::OnClickWithdraw));
    screen->TradeLayout = trade;

    GameObject* limit = Fill("LimitLayout", panel);
    GameObject* box = Box("LimitBox", limit, {0, -10}, {760, 200});
    InnerBox(box);
    GameObject* text = Fill("LimitText", box);
    // A negative size delta shrinks the stretched text against its box: 760 by 200 becomes 712 by
    // 176, a margin of 24 at the sides and 12 above and below.
    text->GetComponent<engine::RectTransform>()->SetSizeDelta({-48, -24});
    screen->LimitText = Label(text, 0, TextType::Content, 28, kDark, TextAnchor::MiddleCenter, 16);
    // The limit texts are sentences, so they break into lines instead of running out of the box.
    screen->LimitText->SetHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
    // Starts hidden so that the layouts do not lie over each other. UpdateUI returns early without
    // a player record, and then this first state is what stays.
    limit->SetActive(false);
    screen->LimitLayout = limit;

    screen->DefaultButton = screen->TradeButton;
    return root;
}

// Constructed with the program's static objects, so no other code has to call the builder by name.
const ScreenTemplateRegistration registration{UITAG::UITrade, BuildUITrade};

} // namespace
} // namespace atl::game
