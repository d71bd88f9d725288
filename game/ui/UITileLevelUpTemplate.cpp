// The tile panel's template: the tile's picture on the left between the
// two halves of the level-up burst, its figures and buttons on the right.

#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "game/ui/ScreenParts.hpp"
#include "game/ui/ScreenTemplates.hpp"
#include "game/ui/ShopTemplateParts.hpp"
#include "game/ui/UITileLevelUp.hpp"

namespace atl::game {
namespace {

using engine::GameObject;
using engine::TextAnchor;
using namespace ScreenParts;
using namespace ShopTemplateParts;

GameObject* BuildUITileLevelUp(engine::Transform* parent) {
    GameObject* root = ScreenRoot("UITileLevelUp", parent, true);
    auto* screen = root->AddComponent<UITileLevelUp>();
    engine::Text* name = nullptr;
    // The window also makes the title label and hands it back through the last argument; it
    // becomes the tile's name.
    GameObject* panel = ShopWindow(root, screen, {1040, 520}, 0, &name);
    screen->NameText = name;

    GameObject* stage = PortraitStage(panel);
    // Behind the tile, the tile, in front of it.
    screen->LevelUpAnimation_BG = LevelUpBurst(stage, "LevelUpAnimation_BG", 0.1f);
    // A box of no size is enough: BuildGroundView anchors its pictures to the centre, so this is
    // just the point they are placed around.
    GameObject* icon = Box("TileIcon", stage, {0, -10}, {0, 0});
    screen->TileIcon = icon;
    screen->LevelUpAnimation_FG = LevelUpBurst(stage, "LevelUpAnimation_FG", 0.1f);
    screen->LevelText = Label(Anchored("LevelText", stage, {0.5f, 1}, {0, -8}, {300, 40}), 0, TextType::Number, 30,
                              kDark, TextAnchor::MiddleCenter);

    // The figures stand in two columns 220 apart; the buttons below line up with the first.
    screen->TimeText = Stat(panel, "Cycle", {452, -80}, 10341, "Clock");
    screen->FoodOutputText = Stat(panel, "Output", {672, -80}, 10342, "Food");

    screen->LevelUpButton = MakeButton("LevelUpButton", panel, {0, 1}, {452, -190}, {240, 64}, 10324, {}, kButton,
                                       Calls(screen, &UITileLevelUp::OnClickLevelUp));
    screen->AmberPriceText = Price(panel, "AmberPrice", {0, 1}, {712, -200}, "Amber");
    screen->PlantButton = MakeButton("PlantButton", panel, {0, 1}, {452, -270}, {240, 64}, 10325, {}, kButtonBlue,
                                     Calls(screen, &UITileLevelUp::OnClickSeed));
    screen->SeedPriceText = Price(panel, "SeedPrice", {0, 1}, {712, -280}, "Seed");
    // Has the same place and size as PlantButton, so only one of them may be active. It gets text
    // id 0 because RefreshButtons writes its label, either the countdown or the claim text.
    screen->ClaimButton = MakeButton("ClaimButton", panel, {0, 1}, {452, -270}, {240, 64}, 0, {}, kButton,
                                     Calls(screen, &UITileLevelUp::OnClickClaim));
    // MakeButton returns the button alone, so its label is fetched from the children for
    // RefreshButtons to write to.
    screen->ClaimButtonText = screen->ClaimButton->gameObject().GetComponentInChildren<engine::Text>(true);
    // Starts hidden so that the plant button is the one seen until RefreshButtons finds food being
    // produced.
    screen->ClaimButton->gameObject().SetActive(false);
    // No reference is kept on the screen, as RefreshButtons never changes this button; its handler
    // asks before removing anything.
    MakeButton("DeleteButton", panel, {1, 0}, {-36, 36}, {180, 56}, 10328, {}, {0.90f, 0.45f, 0.40f, 1},
               Calls(screen, &UITileLevelUp::OnClickDelete));
    return root;
}

const ScreenTemplateRegistration registration{UITAG::UITileLevelUp, BuildUITileLevelUp};

} // namespace
} // namespace atl::game
