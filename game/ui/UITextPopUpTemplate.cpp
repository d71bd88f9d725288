// The message pop-up's template: a panel over a shade, the text on top, the
// buttons at the bottom edge (the panel grows with the text).

#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/ui/ScreenParts.hpp"
#include "game/ui/ScreenTemplates.hpp"
#include "game/ui/UITextPopUp.hpp"

namespace atl::game {
namespace {

using engine::GameObject;
using namespace ScreenParts;

GameObject* BuildUITextPopup(engine::Transform* parent) {
    GameObject* root = ScreenRoot("UITextPopup", parent, true);
    auto* screen = root->AddComponent<UITextPopUp>();
    screen->uiType = UIType::PopUp;
    screen->isCache = true;
    engine::Ref<UITextPopUp> ref(screen);
    root->AddComponent<engine::Button>()->onClick().AddListener([ref] {
        if (UITextPopUp* s = ref.Get()) s->OnClickBackground();
    });

    GameObject* panel = Box("LayoutBackground", root, {0, 0}, {720, 300});
    Picture(panel, "Panel", kPanel);  // catches taps on the panel itself
    screen->LayoutBackground = panel->GetComponent<engine::RectTransform>();
    screen->content = Label(Anchored("content", panel, {0.5f, 1}, {0, -36}, {640, 120}), 0, TextType::Content, 30,
                            kDark, engine::TextAnchor::MiddleCenter, 16);
    // The buttons' clicks: ConnectButtons, once they are all set.
    screen->yesButton =
        MakeButton("yesButton", panel, {0.5f, 0}, {-170, 32}, {280, 64}, 10321, {}, kButton, nullptr);
    screen->noButton =
        MakeButton("noButton", panel, {0.5f, 0}, {170, 32}, {280, 64}, 10322, {}, kButtonBlue, nullptr);
    screen->OneButton = MakeButton("OneButton", panel, {0.5f, 0}, {0, 32}, {280, 64}, 10320, {}, kButton, nullptr);
    screen->ConnectButtons();
    return root;
}

const ScreenTemplateRegistration registration{UITAG::UITextPopup, BuildUITextPopup};

} // namespace
} // namespace atl::game
