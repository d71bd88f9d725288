// The tile shop's template: a panel with the tile count and the slot
// button on top and a scrolling row of tile cards.

#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "game/ui/ScreenParts.hpp"
#include "game/ui/ScreenTemplates.hpp"
#include "game/ui/ShopTemplateParts.hpp"
#include "game/ui/UITileShop.hpp"

namespace atl::game {
namespace {

using engine::GameObject;
using namespace ScreenParts;
using namespace ShopTemplateParts;

GameObject* BuildTileCard(engine::Transform* parent) {
    auto* entry = OfferCard<UITileShopComponent>(parent, "TileCard", {230, 400}, -270, "Amber");
    // The cycle and the food of one cycle side by side, above the price.
    GameObject* card = &entry->gameObject();
    entry->TimeText = Price(card, "Time", {0, 1}, {6, -222}, "Clock", 20, 128);
    entry->FoodText = Price(card, "Food", {1, 1}, {-6, -222}, "Food", 20, 92);
    return card;
}

GameObject* BuildUITileShop(engine::Transform* parent) {
    GameObject* root = ScreenRoot("UITileShop", parent, true);
    auto* screen = root->AddComponent<UITileShop>();
    const QuotaShopParts parts = QuotaShopWindow(root, screen,
                                                 {.size = {1080, 600},
                                                  .titleId = 10302,
                                                  .counterName = "TileCount",
                                                  .labelName = "TileMax",
                                                  .rowPosition = {0, -44},
                                                  .rowSize = {1020, 410}});
    screen->TileMax = parts.count;
    screen->TileScrollview = parts.row;
    screen->TileComponentRoot = &parts.row->content()->gameObject();
    screen->TileComponentTemplate = MakeTemplate("UITileShop/TileCard", BuildTileCard);
    return root;
}

const ScreenTemplateRegistration registration{UITAG::UITileShop, BuildUITileShop};

} // namespace
} // namespace atl::game
