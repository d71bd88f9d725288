/*
 * Follows one finger from press to release and decides whether it was a tap, a hold or a drag on
 * the island. OnPointerDown starts the press and records the tile under it, Update runs the hold
 * timer and the drag each frame, and OnPointerUp settles the outcome. TouchCanceled is shared by
 * these steps: once set, it stays set until the next press begins. Every effect on the map or the
 * panels goes through the island port.
 */
#include "game/input/WorldMapClickReceiver.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "game/input/IslandPort.hpp"
#include "game/input/TouchQuery.hpp"
#include "records/tables/GlobalDefine.hpp"

namespace atl::game {

WorldMapClickReceiver* WorldMapClickReceiver::Find() {
    if (!engine::Engine::TryCurrent()) return nullptr;
    auto found = engine::FindObjectsOfType<WorldMapClickReceiver>();
    return found.empty() ? nullptr : found.front();
}

std::optional<Vec2Int> WorldMapClickReceiver::CoordinateAt(engine::Vec2 screen) const {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera || !island_) return std::nullopt;
    return island_->PointToCoordinate(camera->ScreenToWorldPoint({screen.x, screen.y, 0}).xy());
}

void WorldMapClickReceiver::OnTouchBegin() {
    const bool hasTouch = TouchQuery::HasTouch();
    // The state of the former press is left untouched here.
    if (hasTouch && TouchQuery::FirstOverUserInterface()) return;
    if (hasTouch) BeginTouchPosition = TouchQuery::First().position;
    IsMouseDown = true;
    TouchCanceled = false;
    LongPressSecend = 0;
    CurrentOpenTile = nullptr;
    if (hasTouch && island_) {
        if (const auto c = CoordinateAt(BeginTouchPosition)) CurrentOpenTile = island_->GetTileBuilder(*c);
    }
}

void WorldMapClickReceiver::Tick(float deltaTime) {
    // Time counts only while a tile is held, so a long press on an empty cell remains a tap.
    if (!IsMouseDown || TouchCanceled || !CurrentOpenTile) return;
    LongPressSecend += deltaTime;
    if (LongPressSecend >= kLongPressSeconds) TouchCanceled = true;
}

void WorldMapClickReceiver::OnTouchDrag() {
    const bool hasTouch = TouchQuery::HasTouch();
    if (hasTouch) {
        const engine::Touch first = TouchQuery::First();
        // Exactly 50 pixels is still a tap: a move of (30, 40) does not cancel, one of (31, 40)
        // does.
        if ((first.position - BeginTouchPosition).Length() > kMoveBound) TouchCanceled = true;
        if (TouchQuery::FirstOverUserInterface()) TouchCanceled = true;
    }
    if (engine::Input::touchCount() > 1) TouchCanceled = true;

    engine::Component* tile = CurrentOpenTile.Get();
    // A cancelled tap does not stop the tile from following the finger; only the move mode matters
    // here.
    if (!island_ || !hasTouch || !tile || !island_->IsTileMoveMode()) return;
    const auto c = CoordinateAt(TouchQuery::First().position);
    if (!c) return;
    // Only the map's cells, the ones the server stores a tile in.
    if (!GlobalDefine::IsInsideMap(*c)) return;
    // MoveTile sends a request, so a finger resting in the tile's own cell must not reach it every
    // frame.
    if (*c == island_->TileCoordinate(*tile)) return;
    if (island_->GetTileBuilder(*c)) return;
    if (*c == GlobalDefine::DefaultTileCoordinate) return;
    island_->MoveTile(*tile, *c);
}

void WorldMapClickReceiver::OnTouchEnd() {
    const bool hasTouch = TouchQuery::HasTouch();
    if (hasTouch && TouchQuery::FirstOverUserInterface()) return; // the press state stays
    engine::Component* tile = CurrentOpenTile.Get();
    if (island_ && !island_->IsTileMoveMode()) {
        // A tap elsewhere only closes the open panel. With the panel open for one tile, a tap on
        // another closes it, whereas a long press on that other tile falls through and shows the
        // panel for it.
        if (island_->MapInfoIsShow() && island_->MapInfoTargetTile() != tile && !TouchCanceled) {
            island_->MapInfoClose();
        } else if (tile) {
            // A long press or a drag that started on a tile opens its panel too.
            island_->MapInfoShow(*tile);
            island_->OnClickAnimation(*tile);
        } else if (!TouchCanceled) {
            const auto c = hasTouch ? CoordinateAt(TouchQuery::First().position) : std::nullopt;
            if (c && *c == Vec2Int{10, 10}) island_->OnClickNest();
            // Needed for a panel without a target tile: with no tile pressed, both sides of the
            // comparison above are null, so that branch is skipped.
            if (island_->MapInfoIsShow()) island_->MapInfoClose();
        }
    } else if (island_ && !tile) {
        // In the move mode, a press that began on no tile ends the mode.
        island_->SwitchToNormalMode();
    }
    CurrentOpenTile = nullptr;
    IsMouseDown = false;
}

void WorldMapClickReceiver::OnPointerDown(const engine::PointerEventData& data) {
    // A second finger is part of the press under way (and cancels its tap).
    if (pressed_) return;
    pressed_ = true;
    pointer_ = data.pointerId;
    OnTouchBegin();
}

void WorldMapClickReceiver::OnPointerUp(const engine::PointerEventData& data) {
    // Only the finger that began the press can end it.
    if (!pressed_ || data.pointerId != pointer_) return;
    pressed_ = false;
    OnTouchEnd();
}

void WorldMapClickReceiver::Update() {
    Tick(engine::Time::deltaTime());
    if (pressed_) OnTouchDrag();
}

} // namespace atl::game
