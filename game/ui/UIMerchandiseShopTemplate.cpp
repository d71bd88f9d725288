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
    GameObject* card = GameObject::Create("PackCard", parent);
    card->AddComponent<engine::RectTransform>()->SetSizeDelta({230, 340});
    Picture(card, "ShopCard", kLight);
    auto* entry = card->AddComponent<UIMerchandiseShopComponent>();
    GameObject* icon = Anchored("ObjectImage", card, {0.5f, 1}, {0, -18}, {150, 150});
    entry->ObjectImage = Picture(icon, "", kLight);
    entry->ObjectImage->SetPreserveAspect(true);
    entry->ObjectImage->SetRaycastTarget(false);
    entry->NameText = Label(Anchored("NameText", card, {0.5f, 1}, {0, -176}, {210, 44}), 0, TextType::Label, 26,
                            kDark, TextAnchor::MiddleCenter, 14);
    entry->PriceText = Price(card, "Price", {0.5f, 1}, {0, -226}, "Amber");
    engine::Ref<UIMerchandiseShopComponent> ref(entry);
    entry->BuyButton = MakeButton("BuyButton", card, {0.5f, 0}, {0, 18}, {180, 58}, 10323, {}, kButton, [ref] {
        if (UIMerchandiseShopComponent* e = ref.Get()) e->OnClickButton();
    });
    return card;
}

GameObject* BuildUIMerchandiseShop(engine::Transform* parent) {
    GameObject* root = ScreenRoot("UIMerchandiseShop", parent, true);
    auto* screen = root->AddComponent<UIMerchandiseShop>();
    screen->uiType = UIType::StackedNormal;
    engine::Ref<UIMerchandiseShop> ref(screen);
    GameObject* panel = Window(root, {1080, 520}, 10304, [ref] {
        if (UIMerchandiseShop* s = ref.Get()) s->Close();
    });
    engine::ScrollRect* row = Row(panel, {0, -20}, {1020, 360}, 18);
    screen->AmberScrollview = row;
    screen->AmberComponentRoot = &row->content()->gameObject();
    screen->AmberComponentTemplate = MakeTemplate("UIMerchandiseShop/PackCard", BuildPackCard);
    return root;
}

const ScreenTemplateRegistration registration{UITAG::UIMerchandiseShop, BuildUIMerchandiseShop};

} // namespace
} // namespace atl::game
