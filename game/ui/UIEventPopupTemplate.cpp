// The event pop-up's template: a panel over the main screen with the
// campaign's picture, its text and the link to its page.

#include "engine/core/GameObject.hpp"
#include "engine/core/Resources.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/ScreenParts.hpp"
#include "game/ui/ScreenTemplates.hpp"
#include "game/ui/ShopTemplateParts.hpp"
#include "game/ui/UIController.hpp"
#include "game/ui/UIEventPopup.hpp"

namespace atl::game {
namespace {

using engine::GameObject;
using engine::TextAnchor;
using namespace ScreenParts;

// Takes the address as a parameter so that the default registration and SetCampaignPage share one
// layout. The screen gets its own copy, so a pop-up already built keeps its page when another is
// registered.
GameObject* BuildUIEventPopup(engine::Transform* parent, const std::string& url) {
    GameObject* root = ScreenRoot("UIEventPopup", parent, true);
    auto* screen = root->AddComponent<UIEventPopup>();
    screen->uiType = UIType::PopUp;
    // Uncached, so the manager may release it and a later opening can build it anew with the
    // address registered by then.
    screen->isCache = false;
    screen->CampaignUrl = url;
    GameObject* panel = ShopTemplateParts::Window(
        root, {760, 520}, 10313,
        ShopTemplateParts::Calls<UIControllerBasic>(screen, &UIControllerBasic::Close));
    GameObject* banner = Anchored("Banner", panel, {0.5f, 1}, {0, -64}, {680, 230});
    Picture(banner, "EventBanner", kLight)->SetRaycastTarget(false);
    Label(Anchored("Content", panel, {0.5f, 1}, {0, -306}, {660, 96}), 10506, TextType::Content, 24, kDark,
          TextAnchor::MiddleCenter, 14);
    engine::Ref<UIEventPopup> ref(screen);
    screen->LinkButton =
        MakeButton("LinkButton", panel, {0.5f, 0}, {0, 28}, {320, 70}, 10507, {}, kButton, [ref] {
            if (UIEventPopup* s = ref.Get()) s->OnClickLink();
        });
    // Enter opens the page, as the pop-up's one action; Escape closes it.
    screen->DefaultButton = screen->LinkButton;
    return root;
}

// The lambda adapts the two-argument builder to the single parent a registration passes, filling
// in the default address.
const ScreenTemplateRegistration registration{UITAG::UIEventPopup, [](engine::Transform* parent) {
                                                  return BuildUIEventPopup(
                                                      parent, std::string(UIEventPopup::kDefaultCampaignUrl));
                                              }};

} // namespace

// Replaces the builder for later pop-ups instead of changing one that exists.
bool UIEventPopup::SetCampaignPage(engine::Resources& resources, std::string url) {
    // The command is made only to learn whether the address is acceptable; it is not run here. A
    // refusal returns before anything is registered.
    if (!engine::Platform::OpenUrlCommand(url)) return false;
    // The closure owns the address, moved in only after the test above has read it, so it outlives
    // this call and serves every later build.
    resources.RegisterTemplate(
        UIController::TemplatePath(UITAG::UIEventPopup),
        [url = std::move(url)](engine::Transform* parent) { return BuildUIEventPopup(parent, url); });
    return true;
}

} // namespace atl::game
