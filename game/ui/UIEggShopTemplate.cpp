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
using engine::TextAnchor;
using namespace ScreenParts;
using namespace ShopTemplateParts;

GameObject* BuildEggCard(engine::Transform* parent) {
    GameObject* card = Card(parent, "EggCard", {230, 370});
    auto* entry = card->AddComponent<UIEggShopComponent>();
    const CardHead head = Head(card);
    entry->ObjectImage = head.image;
    entry->NameText = head.name;
    entry->PriceText = Price(card, "Price", {0.5f, 1}, {0, -232}, "Amber");
    engine::Ref<UIEggShopComponent> ref(entry);
    entry->BuyButton = BuyButton(card, [ref] {
        if (UIEggShopComponent* e = ref.Get()) e->OnClickButton();
    });
    MakeButton("InfoButton", card, {1, 1}, {-8, -8}, {44, 44}, 0, "?", kButtonBlue, [ref] {
        if (UIEggShopComponent* e = ref.Get()) e->OnClickInfo();
    });
    return card;
}

GameObject* BuildUIEggShop(engine::Transform* parent) {
    GameObject* root = ScreenRoot("UIEggShop", parent, true);
    auto* screen = root->AddComponent<UIEggShop>();
    GameObject* panel = ShopWindow(root, screen, {1080, 580}, 10301);
    engine::Ref<UIEggShop> ref(screen);
    GameObject* count = Anchored("AnimalCount", panel, {0, 1}, {32, -30}, {220, 56});
    count->AddComponent<engine::Image>()->SetColor(kPill);
    GameObject* countIcon = Anchored("Icon", count, {0, 0.5f}, {4, 0}, {48, 48});
    Picture(countIcon, "Slot", kLight)->SetRaycastTarget(false);
    screen->AnimalMax = Label(Anchored("AnimalMax", count, {1, 0.5f}, {-14, 0}, {150, 48}), 0, TextType::Number, 30,
                              kLight, TextAnchor::MiddleRight);
    MakeButton("QuotaButton", panel, {0, 1}, {268, -30}, {220, 56}, 10335, {}, kButtonBlue, [ref] {
        if (UIEggShop* s = ref.Get()) s->OnClickBuyQuota();
    });
    engine::ScrollRect* row = Row(panel, {0, -50}, {1020, 390}, 18);
    screen->EggScrollView = row;
    screen->EggComponentRoot = &row->content()->gameObject();
    screen->EggComponentTemplate = MakeTemplate("UIEggShop/EggCard", BuildEggCard);
    return root;
}

const ScreenTemplateRegistration registration{UITAG::UIEggShop, BuildUIEggShop};

} // namespace
} // namespace atl::game
