// The tile panel's template: the tile's picture on the left between the
// two halves of the level-up burst, its figures and buttons on the right.

#include "engine/anim/SkeletonJson.hpp"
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

std::function<void()> Calls(UITileLevelUp* screen, void (UITileLevelUp::*method)()) {
    engine::Ref<UITileLevelUp> ref(screen);
    return [ref, method] {
        if (UITileLevelUp* s = ref.Get()) (s->*method)();
    };
}

UISkeletonGraphic* Burst(GameObject* stage, std::string_view name) {
    GameObject* object = Fill(name, stage);
    auto* burst = object->AddComponent<UISkeletonGraphic>();
    burst->SetColor(kLight);
    burst->SetRaycastTarget(false);
    burst->frameHeight = 300;
    burst->rootHeight = 0.1f;
    burst->SetSkeletonData(engine::SkeletonJson::Load("Effect/LevelUpBurst"));
    object->SetActive(false);
    return burst;
}

GameObject* BuildUITileLevelUp(engine::Transform* parent) {
    GameObject* root = ScreenRoot("UITileLevelUp", parent, true);
    auto* screen = root->AddComponent<UITileLevelUp>();
    engine::Text* name = nullptr;
    GameObject* panel = ShopWindow(root, screen, {1040, 520}, 0, &name);
    screen->NameText = name;

    GameObject* stage = PortraitStage(panel);
    // Behind the tile, the tile, in front of it.
    screen->LevelUpAnimation_BG = Burst(stage, "LevelUpAnimation_BG");
    GameObject* icon = Box("TileIcon", stage, {0, -10}, {0, 0});
    screen->TileIcon = icon;
    screen->LevelUpAnimation_FG = Burst(stage, "LevelUpAnimation_FG");
    screen->LevelText = Label(Anchored("LevelText", stage, {0.5f, 1}, {0, -8}, {300, 40}), 0, TextType::Number, 30,
                              kDark, TextAnchor::MiddleCenter);

    screen->TimeText = Stat(panel, "Cycle", {452, -80}, 10341, "Clock");
    screen->FoodOutputText = Stat(panel, "Output", {672, -80}, 10342, "Food");

    screen->LevelUpButton = MakeButton("LevelUpButton", panel, {0, 1}, {452, -190}, {240, 64}, 10324, {}, kButton,
                                       Calls(screen, &UITileLevelUp::OnClickLevelUp));
    screen->AmberPriceText = Price(panel, "AmberPrice", {0, 1}, {712, -200}, "Amber");
    screen->PlantButton = MakeButton("PlantButton", panel, {0, 1}, {452, -270}, {240, 64}, 10325, {}, kButtonBlue,
                                     Calls(screen, &UITileLevelUp::OnClickSeed));
    screen->SeedPriceText = Price(panel, "SeedPrice", {0, 1}, {712, -280}, "Seed");
    screen->ClaimButton = MakeButton("ClaimButton", panel, {0, 1}, {452, -270}, {240, 64}, 0, {}, kButton,
                                     Calls(screen, &UITileLevelUp::OnClickClaim));
    screen->ClaimButtonText = screen->ClaimButton->gameObject().GetComponentInChildren<engine::Text>(true);
    screen->ClaimButton->gameObject().SetActive(false);
    MakeButton("DeleteButton", panel, {1, 0}, {-36, 36}, {180, 56}, 10328, {}, {0.90f, 0.45f, 0.40f, 1},
               Calls(screen, &UITileLevelUp::OnClickDelete));
    return root;
}

const ScreenTemplateRegistration registration{UITAG::UITileLevelUp, BuildUITileLevelUp};

} // namespace
} // namespace atl::game
