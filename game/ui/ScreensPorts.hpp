#pragma once

#include "records/player/AnimalData.hpp"
#include "records/player/TileData.hpp"
#include "records/tables/Vec2Int.hpp"

#include <memory>

namespace atl::game {

/// What the screens need of the island: the tile-move marker of the map
/// info panel, and the level-up panels' feeding effect and removals
/// (ScreensToWorld.cpp). Unfilled: the screens work (and are tested) with no
/// island, and these calls change nothing.
class ScreensWorldPort {
public:
    virtual ~ScreensWorldPort() = default;
    /// SceneController.ShowIndicator(coordinate): the tile-move marker.
    virtual void ShowIndicator(Vec2Int coordinate) = 0;
    /// SceneController.CloseIndicator().
    virtual void CloseIndicator() = 0;
    /// SceneController.PlayFeedEffect(animal).
    virtual void PlayFeedEffect(const std::shared_ptr<AnimalData>& animal) = 0;
    /// SceneController.RemoveAnimal(animal): the animal leaves the map.
    virtual void RemoveAnimal(const std::shared_ptr<AnimalData>& animal) = 0;
    /// The main map builder's DestropyTile(tile): the tile leaves the map.
    virtual void DestropyTile(const std::shared_ptr<TileData>& tile) = 0;
};

/// What the screens need of the camera control: holding it still while a
/// tile is moved (ScreensToInput.cpp).
class ScreensInputPort {
public:
    virtual ~ScreensInputPort() = default;
    /// CameraControl.StopControl = stop.
    virtual void SetCameraStopControl(bool stop) = 0;
};

} // namespace atl::game
