/*
 * Turns the saved window settings into renderer options at the start, and writes the window's
 * state back to settings.toml when it differs from what the run started with.
 */
#include "app/GameWindow.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Paths.hpp"
#include "engine/core/Screen.hpp"

#include <string>

namespace atl::app {

engine::SdlRendererOptions RendererOptions(const game::WindowSettings& window, bool headless) {
    if (headless) {
        // Without a window the saved size is ignored; the surface takes the screen's current size.
        return {.target = engine::SdlTarget::Surface, .width = engine::Screen::width(), .height = engine::Screen::height()};
    }
    return {.target = engine::SdlTarget::Window, .width = window.width, .height = window.height,
            .fullscreen = window.fullscreen};
}

void RememberWindow(const engine::SdlRenderer& renderer, const game::WindowSettings& started) {
    const auto state = renderer.windowState();
    if (!state) return;
    game::WindowSettings now = started;
    now.fullscreen = state->fullscreen;
    // A size outside the limits keeps the starting one, while the full screen flag is still taken.
    // ParseSettings refuses a whole file over one bad side, so saving such a size would stop the
    // next start.
    if (state->width >= game::WindowSettings::kMinWidth && state->height >= game::WindowSettings::kMinHeight &&
        state->width <= game::WindowSettings::kMaxSide && state->height <= game::WindowSettings::kMaxSide) {
        now.width = state->width;
        now.height = state->height;
    }
    if (now == started) return;
    const auto dir = engine::Paths::ConfigDir();
    std::string error;
    if (!engine::Paths::EnsureDir(dir, &error) || !game::SaveWindowSettings(dir / "settings.toml", now, error)) {
        engine::Log::Warning("atoll: the window's size is not remembered: " + error);
        return;
    }
    engine::Log::Debug("atoll: window remembered: " + std::to_string(now.width) + "x" + std::to_string(now.height) +
                       (now.fullscreen ? ", full screen" : ""));
}

} // namespace atl::app
