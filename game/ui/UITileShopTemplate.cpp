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
using engine::TextAnchor;
using namespace ScreenParts;
using namespace ShopTemplateParts;

GameObject* BuildTileCard(engine::Transform* parent) {
    GameObject* card = Card(parent, "TileCard", {230, 400});
    auto* entry = card->AddComponent<UITileShopComponent>();
    const CardHead head = Head(card);
    entry->ObjectImage = head.image;
    entry->NameText = head.name;
    // The cycle and the food of one cycle side by side, the price below.
    entry->TimeText = Price(card, "Time", {0, 1}, {6, -222}, "Clock", 20, 128);
    entry->FoodText = Price(card, "Food", {1, 1}, {-6, -222}, "Food", 20, 92);
    entry->PriceText = Price(card, "Price", {0.5f, 1}, {0, -270}, "Amber");
    engine::Ref<UITileShopComponent> ref(entry);
    entry->BuyButton = BuyButton(card, [ref] {
        if (UITileShopComponent* e = ref.Get()) e->OnClickButton();
    });
    return card;
}

GameObject* BuildUITileShop(engine::Transform* parent) {
    GameObject* root = ScreenRoot("UITileShop", parent, true);
    auto* screen = root->AddComponent<UITileShop>();
    GameObject* panel = ShopWindow(root, screen, {1080, 600}, 10302);
    engine::Ref<UITileShop> ref(screen);
    GameObject* count = Anchored("TileCount", panel, {0, 1}, {32, -30}, {220, 56});
    count->AddComponent<engine::Image>()->SetColor(kPill);
    GameObject* countIcon = Anchored("Icon", count, {0, 0.5f}, {4, 0}, {48, 48});
    Picture(countIcon, "Slot", kLight)->SetRaycastTarget(false);
    screen->TileMax = Label(Anchored("TileMax", count, {1, 0.5f}, {-14, 0}, {150, 48}), 0, TextType::Number, 30,
                              kLight, TextAnchor::MiddleRight);
    MakeButton("QuotaButton", panel, {0, 1}, {268, -30}, {220, 56}, 10335, {}, kButtonBlue, [ref] {
        if (UITileShop* s = ref.Get()) s->OnClickBuyQuota();
    });
    engine::ScrollRect* row = Row(panel, {0, -44}, {1020, 410}, 18);
    screen->TileScrollview = row;
    screen->TileComponentRoot = &row->content()->gameObject();
    screen->TileComponentTemplate = MakeTemplate("UITileShop/TileCard", BuildTileCard);
    return root;
}

const ScreenTemplateRegistration registration{UITAG::UITileShop, BuildUITileShop};

} // namespace
} // namespace atl::game
