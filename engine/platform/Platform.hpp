#pragma once

#include "engine/platform/SystemLanguage.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace atl::engine {

/// Display sleep settings for `Platform::SetSleepTimeout`.
namespace SleepTimeout {
/// The display never dims or sleeps while the game runs.
inline constexpr int NeverSleep = -1;
/// The desktop's own screen-saver settings apply.
inline constexpr int SystemSetting = -2;
} // namespace SleepTimeout

/// What the game asks of the device. Main loop only, except where noted.
class Platform {
public:
    Platform() = delete;

    /// The language of the desktop session, from LC_ALL, then LC_MESSAGES, then
    /// LANG (the first one set and not empty). The C locale, or none, is English.
    [[nodiscard]] static ::atl::engine::SystemLanguage SystemLanguage();
    /// The language a locale name stands for: "zh_TW.UTF-8", "ja_JP", "pt-BR",
    /// "zh_Hant_HK", "de_DE@euro". Thread-safe.
    [[nodiscard]] static ::atl::engine::SystemLanguage LanguageFromLocale(std::string_view locale);

    /// The game's version, major.minor.patch ("0.1.0"), as built.
    [[nodiscard]] static std::string_view ApplicationVersion();
    /// False: the game runs on desktops.
    [[nodiscard]] static bool IsMobilePlatform() { return false; }

    /// Puts `text` on the system clipboard (SDL's, once a window is open;
    /// headless, a clipboard of the process's own). False when SDL refuses.
    static bool CopyToClipboard(std::string_view text);
    /// What the clipboard holds (empty when it holds no text).
    [[nodiscard]] static std::string ClipboardText();

    /// Whether the keyboard's typed text (and an input method) goes to the
    /// game: on while a text field is being edited, off otherwise, so that an
    /// input method left switched on does not take the game's keys (WASD) for
    /// the start of a word. No window: nothing to do.
    static void SetTextInputActive(bool on);
    /// Where the text being edited is, in frame pixels (origin bottom-left,
    /// y up): the input method puts its list of candidates beside it.
    static void SetTextInputArea(float x, float y, float width, float height);

    /// Opens a web page in the desktop's browser. Only http and https
    /// addresses are opened; anything else is refused with a warning. The
    /// opener (xdg-open) is started directly with the address as its one
    /// argument, never through a shell, and is not waited for. False when
    /// refused or when the opener could not be started.
    static bool OpenURL(std::string_view url);
    /// The command line `OpenURL` would start, or nothing when it refuses `url`.
    [[nodiscard]] static std::optional<std::vector<std::string>> OpenUrlCommand(std::string_view url);
    /// Program started by `OpenURL` (default "xdg-open", looked up in PATH).
    static void SetUrlOpener(std::string program);

    /// How long the display may stay idle before it sleeps: `SleepTimeout::NeverSleep`
    /// keeps it awake (the screen saver is held off), anything else leaves it to
    /// the desktop's settings (SDL cannot set a time of our own). Takes effect
    /// at once with a window open, and when the window opens otherwise.
    static void SetSleepTimeout(int timeout);
    [[nodiscard]] static int sleepTimeout();
};

} // namespace atl::engine
