// The purchase pop-up's template: the rate (token → amber), the player's
// wallet and the deposit address with a copy button.

#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "game/ui/ScreenParts.hpp"
#include "game/ui/ScreenTemplates.hpp"
#include "game/ui/ShopTemplateParts.hpp"
#include "game/ui/UIPurchasePopup.hpp"

namespace atl::game {
namespace {

using engine::GameObject;
using engine::TextAnchor;
using namespace ScreenParts;
using namespace ShopTemplateParts;

GameObject* BuildUIPurchasePopup(engine::Transform* parent) {
    GameObject* root = ScreenRoot("UIPurchasePopup", parent, true);
    auto* screen = root->AddComponent<UIPurchasePopup>();
    screen->uiType = UIType::PopUp;
    // The address is copied once, at build time. A later SetDepositAddress changes the shared
    // value but not the copy this screen shows and puts on the clipboard.
    screen->Address = UIPurchasePopup::DepositAddress();
    // Both button callbacks below share this Ref and do nothing once the screen is destroyed.
    engine::Ref<UIPurchasePopup> ref(screen);
    GameObject* panel = Window(root, {860, 500}, 10303, [ref] {
        if (UIPurchasePopup* s = ref.Get()) s->Close();
    });
    // 1 [token] = 4 [amber]
    GameObject* rate = Anchored("Rate", panel, {0.5f, 1}, {0, -70}, {420, 70});
    // The two amounts are not set here: Show writes "1" and "4" into these texts at each opening.
    screen->KRVPrice = Price(rate, "KRV", {0, 0.5f}, {0, 0}, "Krv", 36, 150);
    Label(Anchored("Equals", rate, {0.5f, 0.5f}, {0, 0}, {60, 60}), 0, TextType::Number, 40, kDark,
          TextAnchor::MiddleCenter)
        ->SetText("=");
    screen->AmberPrice = Price(rate, "Amber", {1, 0.5f}, {0, 0}, "Amber", 36, 150);

    // Each caption sits 38 above its box (-160 and -198 here, -268 and -306 for the deposit
    // address), so a pair has to be moved together.
    Label(Anchored("PlayerAddressCaption", panel, {0.5f, 1}, {0, -160}, {780, 34}), 10337, TextType::Content, 24,
          {0.42f, 0.36f, 0.28f, 1}, TextAnchor::MiddleCenter);
    GameObject* mine = Anchored("PlayerAddressBox", panel, {0.5f, 1}, {0, -198}, {780, 50});
    mine->AddComponent<engine::Image>()->SetColor({0.93f, 0.89f, 0.80f, 1});
    // Show fills this in, with an empty text when there is no player or no user record.
    screen->PlayerAddress = Label(Fill("PlayerAddress", mine), 0, TextType::Arial, 22, kDark,
                                  TextAnchor::MiddleCenter, 12);

    Label(Anchored("AddressCaption", panel, {0.5f, 1}, {0, -268}, {780, 34}), 10336, TextType::Content, 24,
          {0.42f, 0.36f, 0.28f, 1}, TextAnchor::MiddleCenter);
    GameObject* deposit = Anchored("AddressBox", panel, {0.5f, 1}, {0, -306}, {780, 50});
    deposit->AddComponent<engine::Image>()->SetColor({0.93f, 0.89f, 0.80f, 1});
    // Show writes the address here, or a dash when none is configured.
    screen->AddressText = Label(Fill("AddressText", deposit), 0, TextType::Arial, 22, kDark,
                                TextAnchor::MiddleCenter, 12);
    // OnClickCopy reads the screen's Address and not the label, so the dash shown for an empty
    // address does not reach the clipboard.
    MakeButton("CopyButton", panel, {0.5f, 0}, {0, 34}, {240, 64}, 10331, {}, kButton, [ref] {
        if (UIPurchasePopup* s = ref.Get()) s->OnClickCopy();
    });
    return root;
}

// Constructing this object at namespace scope ties the builder to its UITAG, so the function needs
// no direct caller.
const ScreenTemplateRegistration registration{UITAG::UIPurchasePopup, BuildUIPurchasePopup};

} // namespace
} // namespace atl::game
