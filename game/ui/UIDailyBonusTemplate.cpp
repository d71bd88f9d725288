// The daily bonus screen's template: a panel with a note and a calendar of
// day cards, ten to a row, each with the reward's picture, its name and
// amount, a stamp once taken and the day's button.

#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/RewardScreenParts.hpp"
#include "game/ui/ScreenParts.hpp"
#include "game/ui/ScreenTemplates.hpp"
#include "game/ui/ShopTemplateParts.hpp"
#include "game/ui/UIDailyBonus.hpp"

namespace atl::game {
namespace {

using engine::GameObject;
using engine::TextAnchor;
using namespace ScreenParts;

// Used for the card and for the grid's cell, so both change together. Ten cards with gaps of 6
// take 10 * 108 + 9 * 6 = 1134 of the grid's 1140 units of width.
constexpr engine::Vec2 kCard{108, 160};

// Lays out one card and stores its parts in the component's references. The title and the button's
// label start without a text; SetData fills them once UpdateUI has made a card from this template.
GameObject* BuildDayCard(engine::Transform* parent) {
    GameObject* card = GameObject::Create("DayCard", parent);
    card->AddComponent<engine::RectTransform>()->SetSizeDelta(kCard);
    auto* entry = card->AddComponent<UIDailyBonusComponent>();
    entry->Grid = Picture(card, "DayCard", kLight);
    entry->TodayColor = {1.0f, 0.90f, 0.62f, 1};
    entry->OtherDayColor = kLight;

    GameObject* picture = Anchored("Picture", card, {0.5f, 1}, {0, -8}, {72, 72});
    entry->Picture = Picture(picture, "DailyBonusPicture/Default", kLight);
    entry->Picture->SetPreserveAspect(true);
    entry->Picture->SetRaycastTarget(false);
    entry->RewardTitle = Label(Anchored("RewardTitle", card, {0.5f, 1}, {0, -82}, {100, 40}), 0,
                               TextType::Content, 18, kDark, TextAnchor::MiddleCenter, 12);
    GameObject* stamp = Anchored("GetStamp", card, {0.5f, 1}, {22, -30}, {64, 64});
    entry->GetStamp = Picture(stamp, "Stamp", kLight);
    entry->GetStamp->SetRaycastTarget(false);
    // Hidden until SetData switches it on for a day already taken.
    stamp->SetActive(false);

    // The button's handler looks the card up again on each click and does nothing when it is gone;
    // cards are destroyed at every rebuild of the calendar.
    engine::Ref<UIDailyBonusComponent> ref(entry);
    engine::Button* claim =
        MakeButton("ClaimButton", card, {0.5f, 0}, {0, 8}, {100, 40}, 0, {}, kButton, [ref] {
            if (UIDailyBonusComponent* e = ref.Get()) e->OnClickClaim();
        });
    entry->ClaimButton = claim;
    if (auto* label = claim->gameObject().GetComponentInChildren<engine::Text>(true)) {
        // "DAY 30" and the longer "Claim"s: the label may use the button's
        // whole face.
        label->gameObject().GetComponent<engine::RectTransform>()->SetSizeDelta({-12, -6});
        entry->ClaimButtonText = label;
    }
    return card;
}

// Builds the window and gives the screen its grid and card template. No card is made here, because
// their number depends on the table and the player, which UpdateUI reads later.
GameObject* BuildUIDailyBonus(engine::Transform* parent) {
    GameObject* root = ScreenRoot("UIDailyBonus", parent, true);
    auto* screen = root->AddComponent<UIDailyBonus>();
    GameObject* panel = RewardScreenParts::RewardWindow(root, screen, {1200, 620}, 10306, 10503);
    screen->BonusScrollview = RewardScreenParts::EntryGrid(panel, {0, -30}, {1140, 500}, kCard, {6, 8}, 10);
    screen->DailyBonusComponentTemplate =
        ShopTemplateParts::MakeTemplate("UIDailyBonus/DayCard", BuildDayCard);
    return root;
}

// Constructing this constant at start-up ties the tag to the builder, so nothing in this namespace
// has to call BuildUIDailyBonus directly.
const ScreenTemplateRegistration registration{UITAG::UIDailyBonus, BuildUIDailyBonus};

} // namespace
} // namespace atl::game
