#pragma once

#include "app/WindowSettings.hpp"
#include "engine/render/SdlRenderer.hpp"

namespace atl::app {

/// What the renderer opens: the window as the settings remember it, or the
/// off-screen surface of the reference canvas's size when headless.
[[nodiscard]] engine::SdlRendererOptions RendererOptions(const game::WindowSettings& window, bool headless);

/// At quit: writes the window's size and full screen into the settings file
/// when they differ from what the game started with. A file that cannot be
/// updated is logged as a warning and left as it was.
void RememberWindow(const engine::SdlRenderer& renderer, const game::WindowSettings& started);

} // namespace atl::app
