/*
 * Holds the panel's target in two references, one for a tile and one for an animal; each Show sets
 * one and clears the other. Show places the anchor at once and Update repeats this every frame, so
 * the panel follows a moving target or camera. Close leaves the references alone, because the
 * click handlers close first and still need the target afterwards. They clear both references as
 * their last step.
 */
#include "game/ui/UIMapInfo.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/ui/ScreensPorts.hpp"
#include "game/ui/UIController.hpp"

namespace atl::game {

void UIMapInfo::ShowInfoButton(UITAG levelUpScreen) {
    // No level-up screen in the game yet: no information button either.
    if (engine::Button* info = InfoButton.Get()) info->gameObject().SetActive(UIController::HasScreen(levelUpScreen));
}

// The target is stored before the panel opens, and FollowTarget runs straight after, so the panel
// does not spend a frame at the previous target's place.
void UIMapInfo::Show(MapTileTarget& tile) {
    targetAnimal_ = nullptr;
    targetTile_ = &tile;
    ShowInfoButton(UITAG::UITileLevelUp);
    if (engine::Button* move = MoveButton.Get()) move->gameObject().SetActive(true);
    UIControllerBasic::Show();
    FollowTarget();
}

void UIMapInfo::Show(MapAnimalTarget& animal) {
    targetAnimal_ = &animal;
    targetTile_ = nullptr;
    ShowInfoButton(UITAG::UIAnimalLevelUp);
    // The panel is reused, so the move button that a tile switched on must be switched off here.
    if (engine::Button* move = MoveButton.Get()) move->gameObject().SetActive(false);
    UIControllerBasic::Show();
    FollowTarget();
}

void UIMapInfo::Close() { UIControllerBasic::Close(); }

void UIMapInfo::Update() {
    UIControllerBasic::Update();
    FollowTarget();
}

void UIMapInfo::FollowTarget() {
    engine::Vec3 world;
    // The tile is tried first. With neither target the anchor stays where it was.
    if (const MapTileTarget* tile = targetTile_.Get()) world = tile->TargetPosition();
    else if (const MapAnimalTarget* animal = targetAnimal_.Get()) world = animal->TargetPosition();
    else return;
    const engine::Camera* camera = engine::Camera::main();
    auto* anchor = Anchor.Get();
    if (!camera || !anchor) return;
    auto* rect = anchor->GetComponent<engine::RectTransform>();
    if (!rect) return;
    const engine::Vec3 viewport = camera->WorldToViewportPoint(world);
    // Viewport coordinates run from 0 to 1 across the camera. With x = 0.5, a width of 1920 pixels
    // and a canvas scale of 1.5, the anchor lands at 960 / 1.5 = 640 canvas units.
    const float x = viewport.x * static_cast<float>(camera->pixelWidth());
    const float y = viewport.y * static_cast<float>(camera->pixelHeight());
    // The anchor is laid out in canvas units from the canvas's lower-left
    // corner; screen pixels become canvas units through the canvas scale.
    const engine::Canvas* canvas = rect->canvas();
    // With no canvas, or a scale that is not positive, 1 is used, which avoids a division by zero.
    const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
    // With both anchors in the lower-left corner, the anchored position is measured from that
    // corner.
    rect->SetAnchors({0, 0}, {0, 0});
    const engine::Vec2 position{x / scale, y / scale};
    if (rect->anchoredPosition().x != position.x || rect->anchoredPosition().y != position.y)
        rect->SetAnchoredPosition(position);
}

void UIMapInfo::OnClickMove() {
    Close();
    // For an animal this is null, and the click only closes the panel.
    if (MapTileTarget* tile = targetTile_.Get()) {
        if (UIController* manager = UIController::TryGet()) manager->SwitchGameMode(GameMode::TileMove);
        if (ScreensWorldPort* world = CurrentPort<ScreensWorldPort>()) {
            // The tile may have no data; the mode is then switched but no marker is placed.
            if (const auto data = tile->TargetTileData()) world->ShowIndicator(data->Coordinate());
        }
    }
    targetTile_ = nullptr;
    targetAnimal_ = nullptr;
}

void UIMapInfo::OnClickInfo() {
    Close();
    UIController* manager = UIController::TryGet();
    if (MapTileTarget* tile = targetTile_.Get()) {
        // The cast gives null when the screen is absent or of another type. The click then only
        // closes the panel and clears the targets.
        auto* screen = manager ? dynamic_cast<TileTargetScreen*>(manager->GetController(UITAG::UITileLevelUp)) : nullptr;
        if (screen) screen->Show(*tile);
    } else if (MapAnimalTarget* animal = targetAnimal_.Get()) {
        auto* screen =
            manager ? dynamic_cast<AnimalTargetScreen*>(manager->GetController(UITAG::UIAnimalLevelUp)) : nullptr;
        if (screen) screen->Show(animal->TargetAnimalData());
    }
    targetTile_ = nullptr;
    targetAnimal_ = nullptr;
}

} // namespace atl::game
