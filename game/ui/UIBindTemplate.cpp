// The wallet screen's template: one row per address (ETH, Thunder), each
// either the bound address with a change button or a text field with paste
// and link buttons.

#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/ScreenParts.hpp"
#include "game/ui/ScreenTemplates.hpp"
#include "game/ui/ShopTemplateParts.hpp"
#include "game/ui/UIBind.hpp"

namespace atl::game {
namespace {

using engine::GameObject;
using engine::TextAnchor;
using engine::Vec2;
using namespace ScreenParts;
using namespace ShopTemplateParts;

constexpr engine::Color kCaption{0.42f, 0.36f, 0.28f, 1};
constexpr engine::Color kHint{0.20f, 0.20f, 0.20f, 0.55f};

engine::Image* Sliced(GameObject* object, std::string_view picture, float border) {
    engine::Image* image = Picture(object, picture, kLight);
    image->SetType(engine::Image::Type::Sliced);
    image->SetBorder({border, border, border, border});
    return image;
}

/// A text field for an address: a white box, the text and a hint while empty.
engine::InputField* AddressField(GameObject* parent, std::string_view name, Vec2 position, Vec2 size) {
    GameObject* box = Anchored(name, parent, {0, 0.5f}, position, size);
    Sliced(box, "InputField", 24);
    GameObject* textObject = Fill("Text", box);
    textObject->GetComponent<engine::RectTransform>()->SetSizeDelta({-36, -8});
    // What is typed may be a composition of the player's language too.
    engine::Text* text = Label(textObject, 0, TextType::Content, 22, kDark, TextAnchor::MiddleLeft);
    text->SetResizeTextForBestFit(false);  // the field scrolls a long line; it does not shrink it
    GameObject* hintObject = Fill("Placeholder", box);
    hintObject->GetComponent<engine::RectTransform>()->SetSizeDelta({-36, -8});
    engine::Text* hint = Label(hintObject, 10393, TextType::Content, 20, kHint, TextAnchor::MiddleLeft, 14);
    auto* field = box->AddComponent<engine::InputField>();
    field->SetTextComponent(text);
    field->SetPlaceholder(hint);
    // No limit: an address pasted with something more is refused whole,
    // never cut down to a different address that happens to look right.
    field->SetCharacterLimit(0);
    field->SetLineType(engine::InputField::LineType::SingleLine);
    return field;
}

struct Row {
    engine::InputField* field = nullptr;
    engine::Text* address = nullptr;
    GameObject* change = nullptr;
    GameObject* edit = nullptr;
    GameObject* shown = nullptr;
    engine::Button* link = nullptr;
};

Row AddressRow(GameObject* panel, std::string_view name, float top, std::int32_t captionId, UIBind* screen,
               void (UIBind::*paste)(), void (UIBind::*bind)(), void (UIBind::*change)()) {
    Row row;
    GameObject* rowObject = Anchored(name, panel, {0.5f, 1}, {0, top}, {920, 130});
    Label(Anchored("Caption", rowObject, {0, 1}, {0, 0}, {600, 40}), captionId, TextType::Label, 26, kCaption,
          TextAnchor::MiddleLeft, 16);

    row.edit = Anchored("Edit", rowObject, {0, 0}, {0, 0}, {920, 76});
    row.field = AddressField(row.edit, "InputField", {0, 0}, {590, 68});
    MakeButton("PasteButton", row.edit, {0, 0.5f}, {604, 0}, {150, 64}, 10394, {}, kButtonBlue, Calls(screen, paste));
    row.link = MakeButton("LinkButton", row.edit, {0, 0.5f}, {766, 0}, {154, 64}, 10395, {}, kButton, Calls(screen, bind));
    engine::Ref<UIBind> ref(screen);
    row.field->onSubmit().AddListener([ref, bind](const std::string&) {
        if (UIBind* s = ref.Get()) (s->*bind)();
    });

    row.shown = Anchored("Shown", rowObject, {0, 0}, {0, 0}, {920, 76});
    GameObject* box = Anchored("AddressBox", row.shown, {0, 0.5f}, {0, 0}, {740, 68});
    Sliced(box, "PanelInner", 20)->SetRaycastTarget(false);
    GameObject* addressText = Fill("Address", box);
    addressText->GetComponent<engine::RectTransform>()->SetSizeDelta({-32, -8});
    row.address = Label(addressText, 0, TextType::Arial, 22, kDark, TextAnchor::MiddleCenter, 14);
    row.change = &MakeButton("ChangeButton", row.shown, {0, 0.5f}, {756, 0}, {164, 64}, 10396, {}, kButtonBlue,
                             Calls(screen, change))
                      ->gameObject();
    row.shown->SetActive(false);
    return row;
}

GameObject* BuildUIBind(engine::Transform* parent) {
    GameObject* root = ScreenRoot("UIBind", parent, true);
    auto* screen = root->AddComponent<UIBind>();
    GameObject* panel = ShopWindow(root, screen, {1000, 470}, 10332);
    const Row eth = AddressRow(panel, "ETHRow", -70, 10391, screen, &UIBind::OnClickPasteETH, &UIBind::OnClickBindETHButton,
                               &UIBind::OnClickETHChangeButton);
    const Row thunder = AddressRow(panel, "ThunderRow", -240, 10392, screen, &UIBind::OnClickPasteThunder,
                                   &UIBind::OnClickBindThunderButton, &UIBind::OnClickThunderChangerButton);
    screen->ETHInputField = eth.field;
    screen->ETFAddress = eth.address;
    screen->ETHChangeButton = eth.change;
    screen->ETHEditGroup = eth.edit;
    screen->ETHShownGroup = eth.shown;
    screen->THUInputField = thunder.field;
    screen->THUAddress = thunder.address;
    screen->THUChangeButton = thunder.change;
    screen->THUEditGroup = thunder.edit;
    screen->THUShownGroup = thunder.shown;
    // Enter outside the fields links the ETH address (Return in a field sends its own).
    screen->DefaultButton = eth.link;
    return root;
}

const ScreenTemplateRegistration registration{UITAG::UIBind, BuildUIBind};

} // namespace
} // namespace atl::game
