// The collection index's template: a panel with a grid of DNA part cards
// (nine to a row: the three looks of three body slots) and, below it, the
// rank reward of the number of parts discovered.

#include "engine/anim/SkeletonJson.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Resources.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/RewardScreenParts.hpp"
#include "game/ui/ScreenParts.hpp"
#include "game/ui/ScreenTemplates.hpp"
#include "game/ui/ShopTemplateParts.hpp"
#include "game/ui/UIIndex.hpp"

namespace atl::game {
namespace {

using engine::GameObject;
using engine::TextAnchor;
using namespace ScreenParts;

// Serves as both the card's size and the grid's cell size, so the two cannot drift apart.
constexpr engine::Vec2 kCard{120, 150};

// Builds one blank card. The widgets are stored in the UIIndexComponent's fields, and the record,
// the state and the callback come later through SetData.
GameObject* BuildPartCard(engine::Transform* parent) {
    GameObject* card = GameObject::Create("PartCard", parent);
    card->AddComponent<engine::RectTransform>()->SetSizeDelta(kCard);
    // Pictures drawn at the card's size: copied each frame, never sliced.
    Picture(card, "PartCard", kLight);
    auto* entry = card->AddComponent<UIIndexComponent>();
    entry->AmberIcon = engine::Resources::Load<engine::Texture>("UI/Amber");
    entry->FoodIcon = engine::Resources::Load<engine::Texture>("UI/Food");
    entry->SeedIcon = engine::Resources::Load<engine::Texture>("UI/Seed");
    // The click handlers hold this reference instead of the raw pointer and resolve it at the
    // click, so a click after the component is gone does nothing.
    engine::Ref<UIIndexComponent> ref(entry);

    // The slime wearing the part, between the reward and the button; a tap
    // on it makes it jump.
    GameObject* stage = Anchored("Slime", card, {0.5f, 1}, {0, -24}, {112, 84});
    auto* slime = stage->AddComponent<UISkeletonGraphic>();
    slime->SetColor(kLight);
    slime->frameHeight = 210;
    slime->rootHeight = 0.06f;
    // The data goes in before Play, because "idle" has to be found in this skeleton.
    slime->SetSkeletonData(engine::SkeletonJson::Load("AnimalPrefab/Default"));
    slime->Play("idle", true);
    auto* tap = stage->AddComponent<engine::Button>();
    // The slime's own "touch" animation answers the tap, so the button adds no visual change.
    tap->SetTransition(engine::Button::Transition::None);
    tap->onClick().AddListener([ref] {
        if (UIIndexComponent* e = ref.Get()) e->OnClickIdle();
    });
    entry->SkeletonGraphic = slime;

    GameObject* icon = Anchored("RewardImage", card, {0, 1}, {10, -6}, {26, 26});
    entry->RewardImage = Picture(icon, "Amber", kLight);
    entry->RewardImage->SetPreserveAspect(true);
    // The picture is decoration and must not catch taps meant for what lies around it.
    entry->RewardImage->SetRaycastTarget(false);
    entry->RewarText = Label(Anchored("RewarText", card, {0, 1}, {40, -4}, {70, 30}), 0, TextType::Number, 22,
                             kDark, TextAnchor::MiddleLeft);
    // Shares the bottom centre of the card with the claim button. They do not collide once SetData
    // has run: the mark needs Checked, the button Available.
    GameObject* claimed = Anchored("ClaimedMark", card, {0.5f, 0}, {0, 4}, {40, 40});
    Picture(claimed, "Stamp", kLight)->SetRaycastTarget(false);
    claimed->SetActive(false);
    entry->ClaimedMark = claimed;
    entry->RewardButton =
        MakeButton("RewardButton", card, {0.5f, 0}, {0, 6}, {108, 38}, 10008, {}, kButton, [ref] {
            if (UIIndexComponent* e = ref.Get()) e->OnClick();
        });

    // The cover of a part not yet discovered: it also takes the taps.
    GameObject* locked = Fill("LockedLayout", card);
    // Stays a raycast target, unlike the reward picture and the stamp; that is how the cover keeps
    // taps from the widgets beneath it. It is created last for the same reason, after the widgets
    // it has to lie over.
    Picture(locked, "PartCardLocked", kLight);
    Label(Anchored("Placeholder", locked, {0.5f, 0}, {0, 10}, {108, 34}), 10504, TextType::Content, 18,
          kLight, TextAnchor::MiddleCenter, 12);
    locked->SetActive(false);
    entry->LockedLayout = locked;
    return card;
}

// Builds the screen's fixed frame and hands its widgets to UIIndex. No card is placed in the grid
// here.
GameObject* BuildUIIndex(engine::Transform* parent) {
    GameObject* root = ScreenRoot("UIIndex", parent, true);
    auto* screen = root->AddComponent<UIIndex>();
    GameObject* panel = RewardScreenParts::RewardWindow(root, screen, {1200, 660}, 10307, 10508);
    // Nine cards of 120 with eight gaps of 8 take 9 * 120 + 8 * 8 = 1144 of the 1150 width. A
    // wider card, a wider gap or a tenth column needs a wider grid.
    engine::ScrollRect* grid = RewardScreenParts::EntryGrid(panel, {0, 7}, {1150, 470}, kCard, {8, 8}, 9);
    screen->DNARoots = &grid->content()->gameObject();
    // The screen receives a template made from the builder, so that it can produce as many cards
    // as it has records.
    screen->IndexComponent = ShopTemplateParts::MakeTemplate("UIIndex/PartCard", BuildPartCard);

    // The rank reward along the bottom.
    GameObject* rank = Anchored("RankReward", panel, {0.5f, 0}, {0, 24}, {1140, 72});
    Picture(rank, "RankBar", kLight);
    screen->ConditionText = Label(Anchored("ConditionText", rank, {0, 0.5f}, {24, 0}, {640, 56}), 0,
                                  TextType::Content, 24, kDark, TextAnchor::MiddleLeft, 14);
    GameObject* icon = Anchored("RankRewardImage", rank, {0, 0.5f}, {690, 0}, {44, 44});
    screen->RankRewardImage = Picture(icon, "Amber", kLight);
    screen->RankRewardImage->SetPreserveAspect(true);
    screen->RankRewardImage->SetRaycastTarget(false);
    // The text's offset of 742 is 52 past the picture's 690: the picture's width of 44 and a gap
    // of 8.
    screen->RewardText = Label(Anchored("RewardText", rank, {0, 0.5f}, {742, 0}, {110, 44}), 0,
                               TextType::Number, 26, kDark, TextAnchor::MiddleLeft);
    screen->RankRewardButton =
        MakeButton("RankRewardButton", rank, {1, 0.5f}, {-16, 0}, {200, 56}, 10008, {}, kButton,
                   ShopTemplateParts::Calls(screen, &UIIndex::OnClickRankReward));
    // Has the same anchor and offset as the claim button, so the two occupy the same end of the
    // bar. It starts hidden, which leaves the button showing on a newly built screen.
    GameObject* complete = Anchored("RankCompleteLayout", rank, {1, 0.5f}, {-16, 0}, {300, 60});
    Picture(Anchored("Badge", complete, {0, 0.5f}, {0, 0}, {56, 56}), "Stamp", kLight)
        ->SetRaycastTarget(false);
    Label(Anchored("Text", complete, {0, 0.5f}, {64, 0}, {236, 56}), 10505, TextType::Content, 22, kDark,
          TextAnchor::MiddleLeft, 14);
    complete->SetActive(false);
    screen->RankCompleteLayout = complete;
    return root;
}

// Nothing refers to this constant by name; constructing it ties the builder to the UIIndex tag, so
// it must stay although it looks unused.
const ScreenTemplateRegistration registration{UITAG::UIIndex, BuildUIIndex};

} // namespace
} // namespace atl::game
