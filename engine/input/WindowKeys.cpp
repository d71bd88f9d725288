#include "engine/input/WindowKeys.hpp"

#include <SDL.h>

namespace atl::engine::WindowKeys {

WindowCommand CommandFor(std::int32_t keyCode, std::uint16_t modifiers) {
    const bool alt = (modifiers & KMOD_ALT) != 0;
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    // AltGr is reported as Right Alt plus MODE on some layouts: it types
    // characters and must not be taken for Alt.
    const bool altGr = (modifiers & KMOD_MODE) != 0;
    switch (keyCode) {
    case SDLK_F11:
        return ctrl || alt ? WindowCommand::None : WindowCommand::ToggleFullscreen;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return alt && !altGr && !ctrl ? WindowCommand::ToggleFullscreen : WindowCommand::None;
    case SDLK_q:
        return ctrl && !alt ? WindowCommand::Quit : WindowCommand::None;
    default:
        return WindowCommand::None;
    }
}

} // namespace atl::engine::WindowKeys
