// The island's click receiver talks to the game: the scene controller's map
// builder and tiles, the player controller's tile move, the screen manager's
// mode and the map info panel. Every call finds the managers afresh, and
// does nothing where they are missing.

#include "game/common/GameContext.hpp"
#include "game/input/IslandPort.hpp"
#include "game/wiring/WireGame.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "game/player/PlayerController.hpp"
#include "game/ui/ScreenTargets.hpp"
#include "game/ui/UIController.hpp"
#include "game/ui/UIMapInfo.hpp"
#include "game/world/MapBuilder.hpp"
#include "game/world/SceneController.hpp"
#include "game/world/TileBuilder.hpp"

namespace atl::game {

namespace {

/// What the map info panel follows for a tile: the tile's place and record.
class TileInfoTarget final : public MapTileTarget {
public:
    // Set by MapInfoShow right after it adds this component to the tile's object.
    engine::Ref<TileBuilder> tile;
    [[nodiscard]] engine::Vec3 TargetPosition() const override {
        const TileBuilder* t = tile.Get();
        // Once the tile reference is empty, the position of the object this component sits on
        // stands in for it.
        return t ? t->transform().position() : transform().position();
    }
    [[nodiscard]] std::shared_ptr<TileData> TargetTileData() const override {
        const TileBuilder* t = tile.Get();
        // Null when the tile is gone, so the reader of the record has to check.
        return t ? t->SelfTileData : nullptr;
    }
};

SceneController* Scene() { return SceneController::TryGet(); }

// Null when either the scene controller or its map builder is missing; callers check this one
// result for both.
MapBuilder* Map() {
    SceneController* scene = Scene();
    return scene ? scene->MainMapBuilder.Get() : nullptr;
}

// With load set, the panel is created through the screen manager; without it, only a panel already
// loaded is found. Questions and closing pass false, so that merely asking does not bring the
// panel into being.
UIMapInfo* Panel(bool load) {
    UIController* ui = UIController::TryGet();
    if (!ui) return nullptr;
    UIControllerBasic* screen =
        load ? ui->CreateUIController(UITAG::UIMapInfo) : ui->FindLoaded(UITAG::UIMapInfo);
    return dynamic_cast<UIMapInfo*>(screen);
}

// Null for a component that is no TileBuilder, which the callers treat as nothing to do.
TileBuilder* AsTile(engine::Component& c) {
    return dynamic_cast<TileBuilder*>(&c);
}

// Tiles cross this port as plain engine components in both directions. Methods that receive one
// turn it back with AsTile, so a component of another type is ignored rather than misread.
class InputToIsland final : public IslandPort {
public:
    [[nodiscard]] Vec2Int PointToCoordinate(engine::Vec2 world) const override;
    [[nodiscard]] engine::Component* GetTileBuilder(Vec2Int coordinate) const override;
    [[nodiscard]] Vec2Int TileCoordinate(engine::Component& tile) const override;
    void MoveTile(engine::Component& tile, Vec2Int coordinate) override;
    void OnClickAnimation(engine::Component& tile) override;
    void OnClickNest() override;
    [[nodiscard]] bool IsTileMoveMode() const override;
    void SwitchToNormalMode() override;
    [[nodiscard]] bool MapInfoIsShow() const override;
    [[nodiscard]] engine::Component* MapInfoTargetTile() const override;
    void MapInfoShow(engine::Component& tile) override;
    void MapInfoClose() override;
};

Vec2Int InputToIsland::PointToCoordinate(engine::Vec2 world) const {
    return TileBuilder::PointToCoordinate(world.x, world.y);
}

engine::Component* InputToIsland::GetTileBuilder(Vec2Int coordinate) const {
    MapBuilder* map = Map();
    return map ? map->GetTileBuilder(coordinate) : nullptr;
}

Vec2Int InputToIsland::TileCoordinate(engine::Component& tile) const {
    const TileBuilder* t = AsTile(tile);
    // {-1, -1} stands for no coordinate, both for a component that is no tile and for a tile
    // without a record.
    return t && t->SelfTileData ? t->SelfTileData->Coordinate() : Vec2Int{-1, -1};
}

void InputToIsland::MoveTile(engine::Component& tile, Vec2Int coordinate) {
    TileBuilder* t = AsTile(tile);
    PlayerController* player = PlayerController::TryGet();
    // Checked before anything changes, so a move is not left half done for want of a tile, a
    // record or a player.
    if (!t || !t->SelfTileData || !player) return;
    // The player controller gets the move first; only then is the tile's position normalized and
    // the nav mesh marked for renewal, so both follow the change to the record.
    player->MoveTile(*t->SelfTileData, coordinate);
    t->NormalizePosition();
    if (MapBuilder* map = Map()) map->SetNavMeshDirty();
    if (SceneController* scene = Scene()) scene->ShowIndicator(coordinate);
}

void InputToIsland::OnClickAnimation(engine::Component& tile) {
    if (TileBuilder* t = AsTile(tile)) t->OnClickAnimation();
}

void InputToIsland::OnClickNest() {
    if (SceneController* scene = Scene()) scene->OnClickNest();
}

bool InputToIsland::IsTileMoveMode() const {
    const UIController* ui = UIController::TryGet();
    // Without a screen manager the answer is false, the same as in normal mode.
    return ui && ui->gameMode() == GameMode::TileMove;
}

void InputToIsland::SwitchToNormalMode() {
    if (UIController* ui = UIController::TryGet()) ui->SwitchGameMode(GameMode::Normal);
}

bool InputToIsland::MapInfoIsShow() const {
    const UIMapInfo* panel = Panel(false);
    return panel && panel->IsShow();
}

engine::Component* InputToIsland::MapInfoTargetTile() const {
    const UIMapInfo* panel = Panel(false);
    // The panel may be following another kind of MapTileTarget; the cast then fails and the answer
    // is null, as it is with no panel at all.
    const auto* target = panel ? dynamic_cast<TileInfoTarget*>(panel->TargetTileBuilder()) : nullptr;
    return target ? target->tile.Get() : nullptr;
}

void InputToIsland::MapInfoShow(engine::Component& tile) {
    TileBuilder* t = AsTile(tile);
    // The panel is loaded only once the component has proved to be a tile.
    UIMapInfo* panel = t ? Panel(true) : nullptr;
    if (!panel) return;
    // The target stays on the tile's object and is found again on later clicks, so repeated clicks
    // do not pile up components. Its tile reference therefore needs setting only once, when it is
    // added.
    auto* target = t->gameObject().GetComponent<TileInfoTarget>();
    if (!target) {
        target = t->gameObject().AddComponent<TileInfoTarget>();
        target->tile = t;
    }
    panel->Show(*target);
}

void InputToIsland::MapInfoClose() {
    // A panel that was not loaded has nothing to close and is not created for it.
    if (UIMapInfo* panel = Panel(false)) panel->Close();
}

} // namespace

// The context takes over the adapter, which holds no state of its own and so can be wired before
// any manager exists.
void WireInputToIsland(GameContext& context) { context.Fill<IslandPort>(std::make_unique<InputToIsland>()); }

} // namespace atl::game
