#pragma once

#include "app/WindowSettings.hpp"
#include "backend/HostedService.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace atl::game {

/// What the program is started with: the settings file
/// (`Paths::ConfigDir()/settings.toml`) with the command line over it.
///
/// The file (every key optional):
///
///     [backend]
///     url = "http://127.0.0.1:8080"   # an atoll-server; none: the embedded server
///     timeout = 30                    # seconds per request, above 0
///     max_answer_kb = 4096            # the largest answer taken, in kilobytes
///     emulate_providers = true        # desktop Google sign-in through the server
///     google_web_client_id = "..."
///     google_account = "ann"          # the desktop Google account; none: the OS user name
///
///     [developer]
///     account = "dev-1"               # the account the developer sign-in logs in as
///     test_account = "api-tester"     # the API tester's account at the sign-in service (not empty)
///
///     [wallet]
///     deposit_address = "0x…"         # where players send tokens for amber: "0x" and 40 hex digits
///
///     [event]
///     url = "https://…"               # the campaign page the event pop-up's link opens (http or https)
///
///     [window]                        # written by the game when it quits (WindowSettings)
///     width = 1280                    # window points, 320 × 180 at least
///     height = 720
///     fullscreen = false
///
/// A key of the wrong type or with a bad value makes the whole file bad (the
/// program says so and stops); an unknown key is ignored with a warning, so
/// a file written for a later version still starts this one.
/// The API tester's account when the settings name none.
inline constexpr std::string_view kDefaultTestAccount = "api-tester";

struct GameSettings {
    /// `hosted.baseUrl` empty: the game server runs inside the game, on the
    /// data folder.
    backend::HostedServiceSettings hosted;
    /// "google", "anonymous", "apple", or empty (the remembered method decides).
    std::string signIn;
    /// Offer the developer sign-in.
    bool developer = false;
    /// The account the developer sign-in logs in as.
    std::string developerAccount;
    /// The API tester's (`atoll --api-tester`) test account: the name the
    /// sign-in service knows it by (with the emulated providers, its Google
    /// account). The server makes its game account on its first login.
    std::string testAccount = std::string(kDefaultTestAccount);
    /// The deposit wallet shown in the purchase pop-up; empty: the game's own.
    std::string depositAddress;
    /// The campaign page of the event pop-up; empty: the pop-up's default.
    std::string eventUrl;
    /// The window's size and full screen, as the last run left them.
    WindowSettings window;
};

/// The command line's part; an unset field leaves the file's value.
struct SettingsOverrides {
    std::optional<std::string> backend;
    std::optional<std::string> signIn;
    std::optional<std::string> account;
    std::optional<std::string> googleWebClientId;
    std::optional<double> timeoutSeconds;
    std::optional<bool> emulateProviders;
    bool developer = false;
};

/// Reads settings text into `settings`. On a bad text returns false with
/// `error` set ("<source>: line L, column C: ..." or "<source>: <key>: ...")
/// and `settings` untouched. Unknown keys add a line to `warnings`.
bool ParseSettings(std::string_view text, const std::string& source, GameSettings& settings, std::string& error,
                   std::vector<std::string>& warnings);
/// The same for a file; a missing file keeps the defaults (not an error).
bool LoadSettingsFile(const std::filesystem::path& file, GameSettings& settings, std::string& error,
                      std::vector<std::string>& warnings);
/// Lays the command line over `settings`. False, with `error` set and
/// `settings` untouched, for a bad value.
bool ApplyOverrides(GameSettings& settings, const SettingsOverrides& overrides, std::string& error);

/// The "LoginMethod" value for a `--sign-in` choice ("google" → "Google",
/// "anonymous" → "Anonymous", "apple" → "Apple"); none for anything else.
[[nodiscard]] std::optional<std::string_view> LoginMethodFor(std::string_view signIn);

} // namespace atl::game
