#pragma once

#include "records/tables/Vec2Int.hpp"

#include <functional>

namespace atl::game {

/// Where the screens reach the managers of the island and the camera, which
/// come with later work: camera control and the scene controller's placement
/// marker. An empty slot does nothing, so the screens work before those exist.
/// Sounds go through PlayerConnections::PlaySE, like the player controller's.
///
/// One set per process; the owners assign their slots, `Reset()` empties them.
/// Main loop only.
struct UIConnections {
    /// CameraControl.StopControl = value.
    std::function<void(bool stop)> SetCameraStopControl;
    /// SceneController.ShowIndicator(coordinate): the tile-move marker.
    std::function<void(Vec2Int coordinate)> ShowIndicator;
    /// SceneController.CloseIndicator().
    std::function<void()> CloseIndicator;

    [[nodiscard]] static UIConnections& Current();
    static void Reset();
};

} // namespace atl::game
