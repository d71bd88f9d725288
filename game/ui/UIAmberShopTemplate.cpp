// The amber shop's template: a panel with a scrolling row of offer cards.

#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "game/ui/ScreenParts.hpp"
#include "game/ui/ScreenTemplates.hpp"
#include "game/ui/ShopTemplateParts.hpp"
#include "game/ui/UIAmberShop.hpp"

namespace atl::game {
namespace {

using engine::GameObject;
using namespace ScreenParts;
using namespace ShopTemplateParts;

// Returns the card's object, as a template must; UIAmberShop finds the entry on it again with
// GetComponent.
GameObject* BuildOfferCard(engine::Transform* parent) {
    return &OfferCard<UIAmberShopComponent>(parent, "OfferCard", {230, 340}, -226, "Krv")->gameObject();
}

GameObject* BuildUIAmberShop(engine::Transform* parent) {
    GameObject* root = ScreenRoot("UIAmberShop", parent, true);
    auto* screen = root->AddComponent<UIAmberShop>();
    GameObject* panel = ShopWindow(root, screen, {1080, 520}, 10303);
    // The row's height of 360 leaves 20 to spare around the 340 high cards.
    engine::ScrollRect* row = Row(panel, {0, -20}, {1020, 360}, 18);
    screen->AmberScrollview = row;
    // Cards belong under the scrolled content, where the layout group lines them up, not under the
    // view.
    screen->AmberComponentRoot = &row->content()->gameObject();
    screen->AmberComponentTemplate = MakeTemplate("UIAmberShop/OfferCard", BuildOfferCard);
    return root;
}

// Constructed during static initialization, so no other code has to call for the registration.
const ScreenTemplateRegistration registration{UITAG::UIAmberShop, BuildUIAmberShop};

} // namespace
} // namespace atl::game
