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
using engine::TextAnchor;
using namespace ScreenParts;
using namespace ShopTemplateParts;

GameObject* BuildOfferCard(engine::Transform* parent) {
    GameObject* card = GameObject::Create("OfferCard", parent);
    card->AddComponent<engine::RectTransform>()->SetSizeDelta({230, 340});
    Picture(card, "ShopCard", kLight);
    auto* entry = card->AddComponent<UIAmberShopComponent>();
    GameObject* icon = Anchored("ObjectImage", card, {0.5f, 1}, {0, -18}, {150, 150});
    entry->ObjectImage = Picture(icon, "", kLight);
    entry->ObjectImage->SetPreserveAspect(true);
    entry->ObjectImage->SetRaycastTarget(false);
    entry->NameText = Label(Anchored("NameText", card, {0.5f, 1}, {0, -176}, {210, 44}), 0, TextType::Label, 26,
                            kDark, TextAnchor::MiddleCenter, 14);
    entry->PriceText = Price(card, "Price", {0.5f, 1}, {0, -226}, "Krv");
    engine::Ref<UIAmberShopComponent> ref(entry);
    entry->BuyButton = MakeButton("BuyButton", card, {0.5f, 0}, {0, 18}, {180, 58}, 10323, {}, kButton, [ref] {
        if (UIAmberShopComponent* e = ref.Get()) e->OnClickButton();
    });
    return card;
}

GameObject* BuildUIAmberShop(engine::Transform* parent) {
    GameObject* root = ScreenRoot("UIAmberShop", parent, true);
    auto* screen = root->AddComponent<UIAmberShop>();
    screen->uiType = UIType::StackedNormal;
    engine::Ref<UIAmberShop> ref(screen);
    GameObject* panel = Window(root, {1080, 520}, 10303, [ref] {
        if (UIAmberShop* s = ref.Get()) s->Close();
    });
    engine::ScrollRect* row = Row(panel, {0, -20}, {1020, 360}, 18);
    screen->AmberScrollview = row;
    screen->AmberComponentRoot = &row->content()->gameObject();
    screen->AmberComponentTemplate = MakeTemplate("UIAmberShop/OfferCard", BuildOfferCard);
    return root;
}

const ScreenTemplateRegistration registration{UITAG::UIAmberShop, BuildUIAmberShop};

} // namespace
} // namespace atl::game
