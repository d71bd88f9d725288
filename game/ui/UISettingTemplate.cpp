// The settings screen's template: the music and sound switches side by
// side, the language switch, the account id and the invitation link each in
// a box with a copy button, the invited count, a hint panel over the link,
// and the account deletion (asked first) along the bottom.

#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "game/ui/ScreenParts.hpp"
#include "game/ui/ScreenTemplates.hpp"
#include "game/ui/ShopTemplateParts.hpp"
#include "game/ui/UISetting.hpp"

namespace atl::game {
namespace {

using engine::GameObject;
using engine::TextAnchor;
using namespace ScreenParts;
using namespace ShopTemplateParts;

constexpr engine::Color kCaption{0.42f, 0.36f, 0.28f, 1};
constexpr engine::Color kBox{0.93f, 0.89f, 0.80f, 1};
constexpr engine::Color kDanger{0.90f, 0.36f, 0.30f, 1};

/// A switch button with an icon at its left and a label the screen fills.
engine::Text* Switch(GameObject* panel, std::string_view name, float x, std::string_view icon,
                     std::function<void()> click) {
    engine::Button* button = MakeButton(name, panel, {0.5f, 1}, {x, -96}, {380, 72}, 0, {}, kButtonBlue,
                                        std::move(click));
    GameObject* face = &button->gameObject();
    auto* label = face->GetComponentInChildren<engine::Text>();
    auto* rect = label->gameObject().GetComponent<engine::RectTransform>();
    rect->SetAnchoredPosition({28, 0});
    rect->SetSizeDelta({-100, -8});
    Picture(Anchored("Icon", face, {0, 0.5f}, {16, 0}, {48, 48}), icon, kLight)->SetRaycastTarget(false);
    return label;
}

/// A caption above a box holding a one-line text, with a copy button beside
/// it; returns the box's label.
engine::Text* CopyRow(GameObject* panel, std::string_view name, float y, std::int32_t captionId,
                      std::function<void()> copy) {
    Label(Anchored(std::string(name) + "Caption", panel, {0, 1}, {60, y}, {560, 32}), captionId, TextType::Content,
          24, kCaption, TextAnchor::MiddleLeft);
    GameObject* box = Anchored(std::string(name) + "Box", panel, {0, 1}, {60, y - 36}, {640, 52});
    box->AddComponent<engine::Image>()->SetColor(kBox);
    GameObject* text = Fill(name, box);
    text->GetComponent<engine::RectTransform>()->SetSizeDelta({-24, -6});
    engine::Text* label = Label(text, 0, TextType::Arial, 22, kDark, TextAnchor::MiddleCenter, 12);
    MakeButton(std::string(name) + "CopyButton", panel, {0, 1}, {716, y - 30}, {180, 64}, 10331, {}, kButton,
               std::move(copy));
    return label;
}

GameObject* BuildUISetting(engine::Transform* parent) {
    GameObject* root = ScreenRoot("UISetting", parent, true);
    auto* screen = root->AddComponent<UISetting>();
    // Kept: an account deletion's answer comes back to this screen.
    screen->isCache = true;
    GameObject* panel = ShopWindow(root, screen, {980, 640}, 10309);

    screen->Music = Switch(panel, "MusicButton", -200, "Music", Calls(screen, &UISetting::OnClickMusic));
    screen->Sound = Switch(panel, "SoundButton", 200, "Sound", Calls(screen, &UISetting::OnClickSound));
    MakeButton("LanguageButton", panel, {0.5f, 1}, {0, -186}, {780, 72}, 10329, {}, kButton,
               Calls(screen, &UISetting::OnClickLanguage));

    screen->Account = CopyRow(panel, "Account", -276, 10361, Calls(screen, &UISetting::OnClickCopy));
    screen->RecommendLink =
        CopyRow(panel, "RecommendLink", -376, 10362, Calls(screen, &UISetting::OnClickCopyRecommendLink));
    screen->GiftContent = Label(Anchored("GiftContent", panel, {0, 1}, {60, -474}, {560, 40}), 0, TextType::Content,
                                26, kDark, TextAnchor::MiddleLeft);
    MakeButton("HintButton", panel, {0, 1}, {640, -470}, {52, 52}, 0, "?", kButtonBlue,
               Calls(screen, &UISetting::OnClickHint));

    // No default button: Enter must never lead towards a deletion.
    MakeButton("DeleteAccountButton", panel, {0.5f, 0}, {0, 30}, {420, 68}, 10330, {}, kDanger,
               Calls(screen, &UISetting::AskDeleteAccount));

    // The hint panel: over the lower half of the window, its text and an OK.
    GameObject* info = Box("InfoPanel", panel, {0, -90}, {820, 300});
    Picture(info, "PanelInner", kPanel);
    screen->InfoPanel = info;
    screen->ResizeParent = info->GetComponent<engine::RectTransform>();
    GameObject* hint = Anchored("InfoText", info, {0.5f, 1}, {0, -24}, {760, 170});
    auto* text = Label(hint, 10363, TextType::Content, 28, kDark, TextAnchor::MiddleCenter, 14);
    text->SetHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
    MakeButton("ConfirmHintButton", info, {0.5f, 0}, {0, 22}, {220, 64}, 10320, {}, kButton,
               Calls(screen, &UISetting::OnClickConfirmHint));
    info->SetActive(false);
    return root;
}

const ScreenTemplateRegistration registration{UITAG::UISetting, BuildUISetting};

} // namespace
} // namespace atl::game
