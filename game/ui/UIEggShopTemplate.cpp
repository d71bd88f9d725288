// The egg shop's template: a panel with the animal count and the slot
// button on top and a scrolling row of egg cards.

#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "game/ui/ScreenParts.hpp"
#include "game/ui/ScreenTemplates.hpp"
#include "game/ui/ShopTemplateParts.hpp"
#include "game/ui/UIEggShop.hpp"

namespace atl::game {
namespace {

using engine::GameObject;
using namespace ScreenParts;
using namespace ShopTemplateParts;

// Starts from the shared offer card and adds an information button at its top right corner. It
// returns the card's object, as a template builder must.
GameObject* BuildEggCard(engine::Transform* parent) {
    auto* entry = OfferCard<UIEggShopComponent>(parent, "EggCard", {230, 370}, -232, "Amber");
    // The click handler reaches the card through this reference and does nothing once the card is
    // gone.
    engine::Ref<UIEggShopComponent> ref(entry);
    MakeButton("InfoButton", &entry->gameObject(), {1, 1}, {-8, -8}, {44, 44}, 0, "?", kButtonBlue, [ref] {
        if (UIEggShopComponent* e = ref.Get()) e->OnClickInfo();
    });
    return &entry->gameObject();
}

// The window comes first, because the screen's label, row and card parent are all taken from the
// parts it returns.
GameObject* BuildUIEggShop(engine::Transform* parent) {
    GameObject* root = ScreenRoot("UIEggShop", parent, true);
    auto* screen = root->AddComponent<UIEggShop>();
    const QuotaShopParts parts = QuotaShopWindow(root, screen,
                                                 {.size = {1080, 580},
                                                  .titleId = 10301,
                                                  .counterName = "AnimalCount",
                                                  .labelName = "AnimalMax",
                                                  .rowPosition = {0, -50},
                                                  .rowSize = {1020, 390}});
    screen->AnimalMax = parts.count;
    screen->EggScrollView = parts.row;
    // Cards go under the scrolled content, not under the row itself, so that they move when the
    // player scrolls.
    screen->EggComponentRoot = &parts.row->content()->gameObject();
    screen->EggComponentTemplate = MakeTemplate("UIEggShop/EggCard", BuildEggCard);
    return root;
}

// Constructed at start-up, this links the tag to the builder above.
const ScreenTemplateRegistration registration{UITAG::UIEggShop, BuildUIEggShop};

} // namespace
} // namespace atl::game
