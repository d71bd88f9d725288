#pragma once

#include "engine/core/Object.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Graphic.hpp"
#include "game/ui/ScreenTargets.hpp"
#include "game/ui/UIControllerBasic.hpp"

namespace atl::game {

/// The small panel of buttons over a tile or an animal the player tapped: an
/// information button (the level-up screen) and, for a tile, a move button.
/// It follows its target on screen every frame.
///
/// The island opens it: a tapped tile calls `Show(tile)` with its
/// MapTileTarget, a tapped animal `Show(animal)` (or `Close()` when the panel
/// is already open).
class UIMapInfo : public UIControllerBasic {
public:
    /// The part that is moved onto the target; carries the buttons.
    engine::Ref<engine::GameObject> Anchor;
    engine::Ref<engine::Button> InfoButton;
    engine::Ref<engine::Button> MoveButton;

    [[nodiscard]] MapTileTarget* TargetTileBuilder() const { return targetTile_.Get(); }
    void SetTargetTileBuilder(MapTileTarget* tile) { targetTile_ = tile; }
    [[nodiscard]] MapAnimalTarget* TargetAnimal() const { return targetAnimal_.Get(); }
    void SetTargetAnimal(MapAnimalTarget* animal) { targetAnimal_ = animal; }

    /// Opens over a tile: both buttons.
    void Show(MapTileTarget& tile);
    /// Opens over an animal: the information button only.
    void Show(MapAnimalTarget& animal);
    using UIControllerBasic::Show;
    void Close() override;
    /// Move: closes; for a tile enters the tile-move mode with the marker on
    /// the tile; clears the targets.
    void OnClickMove();
    /// Information: closes; opens the tile's or the animal's level-up screen;
    /// clears the targets.
    void OnClickInfo();

    /// Places the anchor over the target (the per-frame step).
    void FollowTarget();

    [[nodiscard]] std::string_view ClassName() const override { return "UIMapInfo"; }

protected:
    void Update() override;

private:
    void ShowInfoButton(UITAG levelUpScreen);

    engine::Ref<MapTileTarget> targetTile_;
    engine::Ref<MapAnimalTarget> targetAnimal_;
};

} // namespace atl::game
