// The map info panel's template: two round buttons above the target.

#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/ui/ScreenParts.hpp"
#include "game/ui/ScreenTemplates.hpp"
#include "game/ui/UIMapInfo.hpp"

namespace atl::game {
namespace {

using engine::GameObject;
using namespace ScreenParts;

std::function<void()> Calls(UIMapInfo* screen, void (UIMapInfo::*method)()) {
    engine::Ref<UIMapInfo> ref(screen);
    return [ref, method] {
        if (UIMapInfo* s = ref.Get()) (s->*method)();
    };
}

GameObject* BuildUIMapInfo(engine::Transform* parent) {
    // No shade: the island stays tappable around the panel.
    GameObject* root = ScreenRoot("UIMapInfo", parent, false);
    auto* screen = root->AddComponent<UIMapInfo>();
    screen->uiType = UIType::Standalone;
    screen->isCache = true;
    GameObject* anchor = Anchored("Anchor", root, {0, 0}, {0, 0}, {0, 0});
    anchor->GetComponent<engine::RectTransform>()->SetPivot({0.5f, 0.5f});
    screen->Anchor = anchor;
    // The buttons sit above the target so that it stays visible.
    screen->InfoButton = MakeButton("InfoButton", anchor, {0.5f, 0.5f}, {-80, 90}, {150, 56}, 10324, {}, kButton,
                                    Calls(screen, &UIMapInfo::OnClickInfo));
    screen->MoveButton = MakeButton("MoveButton", anchor, {0.5f, 0.5f}, {80, 90}, {150, 56}, 10327, {}, kButtonBlue,
                                    Calls(screen, &UIMapInfo::OnClickMove));
    return root;
}

const ScreenTemplateRegistration registration{UITAG::UIMapInfo, BuildUIMapInfo};

} // namespace
} // namespace atl::game
