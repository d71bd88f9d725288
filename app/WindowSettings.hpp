#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace atl::game {

/// The game window as the settings file remembers it, in its `[window]`
/// table:
///
///     [window]
///     width = 1280         # the window's size when not full screen, in window points
///     height = 720
///     fullscreen = false
///
/// The game writes the table when it quits, after the player resized the
/// window or switched full screen (F11, Alt+Enter).
struct WindowSettings {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool operator==(const WindowSettings&) const = default;

    /// The sizes the file may give: smaller than this the texts cannot be read.
    static constexpr int kMinWidth = 320;
    static constexpr int kMinHeight = 180;
    static constexpr int kMaxSide = 16384;
};

/// `text` (a settings file) with its `[window]` table's three keys set to
/// `window`, every other line kept as it was (comments and the other keys
/// of the table too); the table is added at the end when there is none.
/// None when `text` is not valid settings TOML, or when the result would
/// read back as anything but `text`'s own values with the window's changed
/// (the table written in a form this edit does not follow, e.g. inline):
/// then the file is better left alone.
[[nodiscard]] std::optional<std::string> WithWindowSettings(std::string_view text, const WindowSettings& window);

/// Writes `window` into the settings file as `WithWindowSettings` does (a
/// missing file is made with the table alone). The new text replaces the
/// file at once (written beside it, then renamed), keeping the file's
/// permissions. False, with `error` set and the file untouched, when it
/// cannot be read, edited or written.
bool SaveWindowSettings(const std::filesystem::path& file, const WindowSettings& window, std::string& error);

} // namespace atl::game
