#pragma once

#include <cstdint>

namespace atl::engine {

/// What a key does to the window itself, before the game sees any key.
enum class WindowCommand {
    /// Nothing: the key goes to the game.
    None,
    /// F11 or Alt+Enter: full screen on or off.
    ToggleFullscreen,
    /// Ctrl+Q: quit, as closing the window does.
    Quit,
};

/// The window's own keys, by SDL key code and modifier state (SDL_Keycode,
/// SDL_Keymod), on a key press. A key that does something to the window is
/// not reported to the game, press or release.
namespace WindowKeys {
[[nodiscard]] WindowCommand CommandFor(std::int32_t keyCode, std::uint16_t modifiers);
} // namespace WindowKeys

} // namespace atl::engine
