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
using engine::TextAnchor;
using namespace ScreenParts;
using namespace ShopTemplateParts;

GameObject* BuildPackCard(engine::Transform* parent) {
    GameObject* card = Card(parent, "PackCard", {230, 340});
    auto* entry = card->AddComponent<UIMerchandiseShopComponent>();
    const CardHead head = Head(card);
    entry->ObjectImage = head.image;
    entry->NameText = head.name;
    entry->PriceText = Price(card, "Price", {0.5f, 1}, {0, -226}, "Amber");
    engine::Ref<UIMerchandiseShopComponent> ref(entry);
    entry->BuyButton = BuyButton(card, [ref] {
        if (UIMerchandiseShopComponent* e = ref.Get()) e->OnClickButton();
    });
    return card;
}

GameObject* BuildUIMerchandiseShop(engine::Transform* parent) {
    GameObject* root = ScreenRoot("UIMerchandiseShop", parent, true);
    auto* screen = root->AddComponent<UIMerchandiseShop>();
    GameObject* panel = ShopWindow(root, screen, {1080, 520}, 10304);
    engine::ScrollRect* row = Row(panel, {0, -20}, {1020, 360}, 18);
    screen->AmberScrollview = row;
    screen->AmberComponentRoot = &row->content()->gameObject();
    screen->AmberComponentTemplate = MakeTemplate("UIMerchandiseShop/PackCard", BuildPackCard);
    return root;
}

const ScreenTemplateRegistration registration{UITAG::UIMerchandiseShop, BuildUIMerchandiseShop};

} // namespace
} // namespace atl::game
