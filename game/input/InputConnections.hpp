#pragma once

namespace atl::engine {
class Engine;
}

namespace atl::game {

/// Puts the camera and the island's taps into the game: when the main scene
/// loads, its main camera gets the camera control and the island a click
/// receiver on a collider behind everything, with the camera's areas kept
/// around the tiles; fills the camera slots of the flow (ResetCameraControl),
/// of the island (CameraFocus) and of the screens (SetCameraStopControl, and
/// the placement marker when nobody else has); registers the `camera` and
/// `gesture` dump sections. Call once at start-up, after the world and the
/// screens are connected.
void ConnectInput(engine::Engine& engine);

/// What the main scene gets (ConnectInput's scene hook; tests).
void SetUpIslandInput();

} // namespace atl::game
