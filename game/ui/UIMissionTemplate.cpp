// The mission screen's template: a panel with a note on the daily reset and
// a column of mission rows, each with its text, its reward and a claim button.

#include "engine/core/GameObject.hpp"
#include "engine/core/Resources.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/RewardScreenParts.hpp"
#include "game/ui/ScreenParts.hpp"
#include "game/ui/ScreenTemplates.hpp"
#include "game/ui/ShopTemplateParts.hpp"
#include "game/ui/UIMission.hpp"

namespace atl::game {
namespace {

using engine::GameObject;
using engine::TextAnchor;
using namespace ScreenParts;

// The row's size and the grid's cell size and width all come from this constant, so they change
// together. The parts inside a row do not follow it: their offsets and widths are fixed numbers
// laid out for a width of 920.
constexpr engine::Vec2 kRow{920, 80};

// Builds one row and stores its parts in the UIMissionComponent, which SetMission later fills.
// Measured from the left edge, the text takes 24 to 584, the picture 600 to 648, the amount 654 to
// 718 and the button 728 to 904, so widening one part means moving its neighbours.
GameObject* BuildMissionRow(engine::Transform* parent) {
    GameObject* row = GameObject::Create("MissionRow", parent);
    row->AddComponent<engine::RectTransform>()->SetSizeDelta(kRow);
    // Drawn at the row's size: copied each frame, never sliced.
    Picture(row, "MissionRow", kLight);
    auto* entry = row->AddComponent<UIMissionComponent>();
    // The entry holds the three reward pictures and both button faces ready, so a change of reward
    // or state only has to pick among them.
    entry->AmberIcon = engine::Resources::Load<engine::Texture>("UI/Amber");
    entry->FoodIcon = engine::Resources::Load<engine::Texture>("UI/Food");
    entry->SeedIcon = engine::Resources::Load<engine::Texture>("UI/Seed");
    entry->ButtonFrame = engine::Resources::Load<engine::Texture>("UI/Button");
    entry->ButtonFrameDisable = engine::Resources::Load<engine::Texture>("UI/ButtonDisabled");
    entry->ButtonTint = kButton;

    // Text id 0 here and on the amount: these labels have no fixed text of their own and wait for
    // the mission's data.
    entry->ContentText = Label(Anchored("ContentText", row, {0, 0.5f}, {24, 0}, {560, 64}), 0,
                               TextType::Content, 24, kDark, TextAnchor::MiddleLeft, 14);
    GameObject* icon = Anchored("RewardImage", row, {0, 0.5f}, {600, 0}, {48, 48});
    entry->RewardImage = Picture(icon, "Amber", kLight);
    entry->RewardImage->SetPreserveAspect(true);
    entry->RewardImage->SetRaycastTarget(false);
    entry->ItemQuantityText = Label(Anchored("ItemQuantityText", row, {0, 0.5f}, {654, 0}, {64, 48}), 0,
                                    TextType::Number, 26, kDark, TextAnchor::MiddleLeft);
    // The click handler holds a Ref instead of the bare pointer, so a press after the entry is
    // gone does nothing.
    engine::Ref<UIMissionComponent> ref(entry);
    engine::Button* claim =
        MakeButton("ClaimButton", row, {1, 0.5f}, {-16, 0}, {176, 60}, 10008, {}, kButton, [ref] {
            if (UIMissionComponent* e = ref.Get()) e->OnClickClaim();
        });
    // The grey face stands for "not yet" by itself, drawn as it is.
    claim->disabledColor = {1, 1, 1, 1};
    entry->ClaimButton = claim;
    // Centred almost exactly on the claim button: the mark's middle is 74 + 32 = 106 from the
    // right edge, the button's 16 + 88 = 104. Keep the two in step when moving either.
    GameObject* done = Anchored("DoneMark", row, {1, 0.5f}, {-74, 0}, {64, 64});
    Picture(done, "Stamp", kLight)->SetRaycastTarget(false);
    done->SetActive(false);
    entry->DoneMark = done;
    return row;
}

GameObject* BuildUIMission(engine::Transform* parent) {
    GameObject* root = ScreenRoot("UIMission", parent, true);
    auto* screen = root->AddComponent<UIMission>();
    GameObject* panel = RewardScreenParts::RewardWindow(root, screen, {1000, 600}, 10305, 10502);
    // One column as wide as a row. Five rows of 80 with four gaps of 10 take 440 of the 448 in
    // height, so a sixth is reached by scrolling.
    screen->MissionScrollview =
        RewardScreenParts::EntryGrid(panel, {0, -34}, {kRow.x, 448}, kRow, {0, 10}, 1);
    // The builder is passed as a function, not called here; the screen gets a template to make
    // rows from, and the grid starts empty.
    screen->MissionComponentTemplate =
        ShopTemplateParts::MakeTemplate("UIMission/MissionRow", BuildMissionRow);
    return root;
}

// An object at namespace scope, so its constructor runs during static initialisation and ties the
// tag to the builder; no code here calls BuildUIMission itself.
const ScreenTemplateRegistration registration{UITAG::UIMission, BuildUIMission};

} // namespace
} // namespace atl::game
