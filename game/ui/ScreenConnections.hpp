#pragma once

namespace atl::engine {
class Engine;
}

namespace atl::game {

/// Puts the screens into the game: registers every screen template (and the
/// font set) with `engine`'s resources and fills the screen and font slots
/// of the flow (UIInit, GeneralErrorHandle, ShowScreen, ResetUIController,
/// ResetFontController) and of the player controller (UpdateCurrentUI,
/// UpdatePage). Call once at start-up, after FlowConnections are set up.
void ConnectScreens(engine::Engine& engine);

} // namespace atl::game
