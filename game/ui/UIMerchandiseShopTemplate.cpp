// The market's template: a panel with a scrolling row of pack cards.

#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "game/ui/ScreenParts.hpp"
#include "game/ui/ScreenTemplates.hpp"
#include "game/ui/ShopTemplateParts.hpp"
#include "game/ui/UIMerchandiseShop.hpp"

namespace atl::game {
namespace {

using engine::GameObject;
using namespace ScreenParts;
using namespace ShopTemplateParts;

// MakeTemplate is given a builder that returns a game object, so the component made by OfferCard
// is exchanged for its owner.
GameObject* BuildPackCard(engine::Transform* parent) {
    return &OfferCard<UIMerchandiseShopComponent>(parent, "PackCard", {230, 340}, -226, "Amber")->gameObject();
}

GameObject* BuildUIMerchandiseShop(engine::Transform* parent) {
    GameObject* root = ScreenRoot("UIMerchandiseShop", parent, true);
    auto* screen = root->AddComponent<UIMerchandiseShop>();
    GameObject* panel = ShopWindow(root, screen, {1080, 520}, 10304);
    engine::ScrollRect* row = Row(panel, {0, -20}, {1020, 360}, 18);
    screen->AmberScrollview = row;
    // UpdateComponent parents the cards to this object, the row's content, and not to the row
    // itself.
    screen->AmberComponentRoot = &row->content()->gameObject();
    // The screen's list starts empty; UpdateComponent instantiates one card from this template for
    // each offer of the shown type.
    screen->AmberComponentTemplate = MakeTemplate("UIMerchandiseShop/PackCard", BuildPackCard);
    return root;
}

const ScreenTemplateRegistration registration{UITAG::UIMerchandiseShop, BuildUIMerchandiseShop};

} // namespace
} // namespace atl::game
