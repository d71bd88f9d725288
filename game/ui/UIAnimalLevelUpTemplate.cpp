// The animal panel's template: the portrait on the left (with the
// tombstone and the level-up burst over it), the animal's figures and
// buttons on the right, the strip of all the animals along the bottom.

#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "game/ui/ScreenParts.hpp"
#include "game/ui/ScreenTemplates.hpp"
#include "game/ui/ShopTemplateParts.hpp"
#include "game/ui/UIAnimalLevelUp.hpp"

namespace atl::game {
namespace {

using engine::GameObject;
using engine::TextAnchor;
using namespace ScreenParts;
using namespace ShopTemplateParts;

// Builds one strip entry without animal data. SetData later fills in the level, portrait, marker
// and callback; until then a tap does nothing, because OnClick tests the callback first.
GameObject* BuildStripEntry(engine::Transform* parent) {
    GameObject* entryObject = GameObject::Create("AnimalEntry", parent);
    entryObject->AddComponent<engine::RectTransform>()->SetSizeDelta({110, 104});
    Picture(entryObject, "ShopCard", kLight);
    auto* button = entryObject->AddComponent<engine::Button>();
    auto* entry = entryObject->AddComponent<UIAnimalLevelUp_AnimalComponent>();
    GameObject* foot = Anchored("Foot", entryObject, {0.5f, 0}, {0, 22}, {84, 22});
    entry->Foot = Picture(foot, "SelectFoot", kLight);
    // The marker and the portrait take no raycasts, so neither can become the hit target in front
    // of the card that carries the button.
    entry->Foot->SetRaycastTarget(false);
    GameObject* portrait = Anchored("AnimalAnimation", entryObject, {0.5f, 0}, {0, 24}, {100, 76});
    auto* graphic = portrait->AddComponent<UISkeletonGraphic>();
    graphic->SetColor(kLight);
    graphic->SetRaycastTarget(false);
    graphic->frameHeight = 180;
    graphic->rootHeight = 0.05f;
    entry->AnimalAnimation = graphic;
    entry->LevelText = Label(Anchored("LevelText", entryObject, {0.5f, 0}, {0, 2}, {106, 22}), 0, TextType::Number,
                             18, kDark, TextAnchor::MiddleCenter, 10);
    // The listener holds a Ref instead of the raw pointer, so a click that arrives after the entry
    // is destroyed finds null and does nothing.
    engine::Ref<UIAnimalLevelUp_AnimalComponent> ref(entry);
    button->onClick().AddListener([ref] {
        if (UIAnimalLevelUp_AnimalComponent* e = ref.Get()) e->OnClick();
    });
    return entryObject;
}

// Builds the whole panel and stores in the screen's fields the parts it changes later. Figures and
// prices get no values here; they are filled when an animal is shown.
GameObject* BuildUIAnimalLevelUp(engine::Transform* parent) {
    GameObject* root = ScreenRoot("UIAnimalLevelUp", parent, true);
    // The component has to exist before the window and the buttons, since ShopWindow and the click
    // handlers take its pointer.
    auto* screen = root->AddComponent<UIAnimalLevelUp>();
    // The title ribbon carries the animal's name.
    engine::Text* name = nullptr;
    GameObject* panel = ShopWindow(root, screen, {1120, 640}, 0, &name);
    screen->NameText = name;

    // Portrait.
    GameObject* stage = PortraitStage(panel);
    GameObject* portrait = Fill("AnimalAnimation", stage);
    auto* animal = portrait->AddComponent<UISkeletonGraphic>();
    animal->SetColor(kLight);
    animal->SetRaycastTarget(false);
    screen->AnimalAnimation = animal;
    GameObject* tomb = Anchored("Tombstone", stage, {0.5f, 0}, {0, 40}, {150, 170});
    Picture(tomb, "Tombstone", kLight)->SetRaycastTarget(false);
    // Starts hidden, so a freshly built panel shows the plain portrait until the screen decides
    // otherwise.
    tomb->SetActive(false);
    screen->Tombstone = tomb;
    screen->LevelUpAnimation = LevelUpBurst(stage, "LevelUpAnimation", 0.05f);
    screen->LevelText = Label(Anchored("LevelText", stage, {0.5f, 1}, {0, -8}, {300, 40}), 0, TextType::Number, 30,
                              kDark, TextAnchor::MiddleCenter);

    // Figures, two columns.
    screen->TimeText = Stat(panel, "Cycle", {452, -80}, 10341, "Clock");
    screen->AmberOutputText = Stat(panel, "Output", {672, -80}, 10342, "Amber");
    screen->FriendshipText = Stat(panel, "Friendship", {452, -160}, 10338, "Heart");
    screen->HealthPercentText = Stat(panel, "Health", {672, -160}, 10339, "Health");
    screen->SatietyText = Stat(panel, "Satiety", {452, -240}, 10340, "Food");

    // Level up with its amber price, feed with its food price, claim.
    screen->LevelUpButton = MakeButton("LevelUpButton", panel, {0, 1}, {452, -330}, {240, 64}, 10324, {}, kButton,
                                       Calls(screen, &UIAnimalLevelUp::OnClickLevelUp));
    // The x of 712 is the button's 452 plus its width of 240 plus a gap of 20; the food price
    // below uses the same sum.
    screen->AmberPriceText = Price(panel, "AmberPrice", {0, 1}, {712, -340}, "Amber");
    screen->FeedButton = MakeButton("FeedButton", panel, {0, 1}, {452, -406}, {240, 64}, 10326, {}, kButtonBlue,
                                    Calls(screen, &UIAnimalLevelUp::OnClickFeed));
    screen->FoodPriceText = Price(panel, "FoodPrice", {0, 1}, {712, -416}, "Food");
    // Claim has the same position and size as Feed, so the two must not be active together; Claim
    // starts inactive. It gets neither a text id nor a caption here, so its label has to be
    // written through ClaimButtonText.
    screen->ClaimButton = MakeButton("ClaimButton", panel, {0, 1}, {452, -406}, {240, 64}, 0, {}, kButton,
                                     Calls(screen, &UIAnimalLevelUp::OnClickClaim));
    screen->ClaimButtonText = screen->ClaimButton->gameObject().GetComponentInChildren<engine::Text>(true);
    screen->ClaimButton->gameObject().SetActive(false);
    // Delete and Info hang from the top right corner, hence the negative x offsets. The screen
    // keeps no reference to them, so it has no field through which to change them.
    MakeButton("DeleteButton", panel, {1, 1}, {-36, -80}, {180, 56}, 10328, {}, {0.90f, 0.45f, 0.40f, 1},
               Calls(screen, &UIAnimalLevelUp::OnClickDelete));
    MakeButton("InfoButton", panel, {1, 1}, {-36, -150}, {56, 56}, 0, "?", kButtonBlue,
               Calls(screen, &UIAnimalLevelUp::OnClickInfo));

    // The strip of every animal, inside the window's frame and below the
    // feed button (which it passes under from the fourth animal on).
    engine::ScrollRect* strip = Row(panel, {0, -212}, {1060, 110}, 10);
    screen->ListScrollview = strip;
    // The strip is left empty here. The screen keeps the entry template so that it can make one
    // entry per animal when the list is rebuilt.
    screen->AnimalComponentTemplate = MakeTemplate("UIAnimalLevelUp/AnimalEntry", BuildStripEntry);
    return root;
}

// Constructed during static initialization, it ties the tag to the builder, which is how
// UIController can load this panel by tag without calling the builder by name.
const ScreenTemplateRegistration registration{UITAG::UIAnimalLevelUp, BuildUIAnimalLevelUp};

} // namespace
} // namespace atl::game
