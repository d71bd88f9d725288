#pragma once

#include "engine/core/Object.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "records/player/TileData.hpp"
#include "game/ui/ScreenTargets.hpp"
#include "game/ui/UIControllerBasic.hpp"
#include "game/ui/UISkeletonGraphic.hpp"

#include <memory>
#include <vector>

namespace atl::game {

/// The detail panel of one tile: name, level, cycle, the food of one cycle,
/// the price of the next level in amber and of a planting in seed; level
/// up, plant, claim and remove; and the tile's picture rebuilt from its own
/// sprites.
class UITileLevelUp : public UIControllerBasic, public TileTargetScreen {
public:
    engine::Ref<engine::Text> NameText, LevelText, TimeText, FoodOutputText, AmberPriceText, SeedPriceText;
    engine::Ref<engine::Button> LevelUpButton, PlantButton, ClaimButton;
    engine::Ref<engine::Text> ClaimButtonText;
    /// Holds the rebuilt tile picture.
    engine::Ref<engine::GameObject> TileIcon;
    engine::Ref<UISkeletonGraphic> LevelUpAnimation_FG;
    engine::Ref<UISkeletonGraphic> LevelUpAnimation_BG;
    engine::Ref<MapTileTarget> CacheTileBuilder;

    void Show(MapTileTarget& tileBuilder) override;
    using UIControllerBasic::Show;
    void UpdateUI(MapTileTarget& tileBuilder);
    void UpdatePage() override;
    /// Rebuilds the picture from the tile's sprites (bubbles and icons left out).
    void BuildGroundView();
    void OnClickLevelUp();
    /// Asks to plant; the panel stays open.
    void OnClickSeed();
    void OnClickClaim();
    void OnClickDelete();
    void OnConfimDelete();

    /// The buttons and the countdown (the per-frame step).
    void RefreshButtons();
    /// The pictures of BuildGroundView, in drawing order.
    [[nodiscard]] std::vector<engine::Image*> GroundImages() const;

    [[nodiscard]] std::string_view ClassName() const override { return "UITileLevelUp"; }

protected:
    void Update() override;

private:
    [[nodiscard]] std::shared_ptr<TileData> SelfTileData() const;
};

} // namespace atl::game
