// The message view's template: the subject, the text in an inner box, the
// reward (icon and quantity) and the button that claims it or closes.

#include "engine/core/GameObject.hpp"
#include "engine/core/Resources.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/ScreenParts.hpp"
#include "game/ui/ScreenTemplates.hpp"
#include "game/ui/ShopTemplateParts.hpp"
#include "game/ui/UIMailText.hpp"

namespace atl::game {
namespace {

using engine::GameObject;
using engine::TextAnchor;
using namespace ScreenParts;
using namespace ShopTemplateParts;

// Builds the whole object tree in code and hands the widgets to the UIMailText component through
// its fields. The component is added before the widgets because the button callbacks are bound to
// it. No message is known here, so the labels get text id 0 and the icon gets no picture name.
GameObject* BuildUIMailText(engine::Transform* parent) {
    GameObject* root = ScreenRoot("UIMailText", parent, true);
    auto* screen = root->AddComponent<UIMailText>();
    // It takes the mailbox's place; closing brings the mailbox back.
    screen->uiType = UIType::StackedNormal;
    auto load = [](const char* path) { return engine::Resources::Load<engine::Texture>(path); };
    screen->AmberIcon = load("UI/Amber");
    screen->FoodIcon = load("UI/Food");
    screen->SeedIcon = load("UI/Seed");
    screen->BatteryIcon = load("UI/Battery");
    screen->GiftIcon = load("UI/Bonus");
    // The window and the confirm button further down get separate callbacks: OnClickClose here,
    // OnClickConfirm there.
    GameObject* panel = Window(root, {880, 580}, 10308, Calls(screen, &UIMailText::OnClickClose));

    screen->Subject = Label(Anchored("Subject", panel, {0.5f, 1}, {0, -66}, {780, 52}), 0, TextType::Title, 32, kDark,
                            TextAnchor::MiddleCenter, 18);
    GameObject* box = Anchored("ContentBox", panel, {0.5f, 1}, {0, -128}, {780, 236});
    engine::Image* inner = Picture(box, "PanelInner", kLight);
    inner->SetType(engine::Image::Type::Sliced);
    inner->SetBorder({20, 20, 20, 20});
    inner->SetRaycastTarget(false);
    GameObject* content = Fill("Content", box);
    // On a stretched rect the size delta is added to the parent's size, so the text area is 780 -
    // 48 = 732 wide and 236 - 32 = 204 high, which keeps the text off the sliced border.
    content->GetComponent<engine::RectTransform>()->SetSizeDelta({-48, -32});
    screen->Content = Label(content, 0, TextType::Content, 24, kDark, TextAnchor::UpperLeft, 16);
    // Long lines break at the width of the text area instead of running out of the box.
    screen->Content->SetHorizontalOverflow(engine::HorizontalWrapMode::Wrap);

    // The reward: its icon and "x 100", centred under the text.
    GameObject* reward = Anchored("RewardLayout", panel, {0.5f, 0}, {0, 118}, {300, 72});
    GameObject* icon = Anchored("RewardIcon", reward, {0, 0.5f}, {40, 0}, {64, 64});
    screen->RewardIcon = Picture(icon, "", kLight);
    // An icon that is not square keeps its proportions inside the 64 by 64 area.
    screen->RewardIcon->SetPreserveAspect(true);
    screen->RewardIcon->SetRaycastTarget(false);
    screen->RewardQuantity = Label(Anchored("RewardQuantity", reward, {0, 0.5f}, {120, 0}, {160, 60}), 0,
                                   TextType::Number, 34, kDark, TextAnchor::MiddleLeft);
    // Starts hidden, so the row does not show while its icon and quantity are still unset.
    reward->SetActive(false);
    screen->RewardLayout = reward;

    engine::Button* confirm = MakeButton("ConfirmButton", panel, {0.5f, 0}, {0, 28}, {280, 72}, 0, {}, kButton,
                                         Calls(screen, &UIMailText::OnClickConfirm));
    screen->ConfirmButton = confirm;
    screen->ConfirmText = confirm->gameObject().GetComponentInChildren<engine::Text>(true);
    // The default button is the one that Enter presses.
    screen->DefaultButton = confirm;
    return root;
}

// Nothing refers to this object by name. Its construction during static initialization is what
// ties the tag to the builder.
const ScreenTemplateRegistration registration{UITAG::UIMailText, BuildUIMailText};

} // namespace
} // namespace atl::game
