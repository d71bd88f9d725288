#pragma once

#include "backend/HttpClient.hpp"

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace atl::engine {
class CredentialStore;
}

namespace atl::backend {

class HttpSender;

/// Settings of the hosted service (from the settings file and the command line).
struct HostedServiceSettings {
    /// An atoll-server, for example "http://127.0.0.1:8080".
    std::string baseUrl;
    /// Bound on each request.
    std::chrono::milliseconds timeout = std::chrono::seconds(30);
    /// The largest answer body taken; a larger answer fails its call.
    std::size_t maxAnswerBytes = HttpClient::kDefaultMaxAnswerBytes;
    /// Desktop Google sign-in through the server's emulated provider.
    bool emulateProviders = true;
    /// The desktop Google account; empty: the operating-system user name.
    std::string googleAccount;
    /// The game's Google web client identifier.
    std::string googleWebClientId;
    /// Where the signed-in user is kept; null: the player's own store
    /// (engine::CredentialStore::Default()). Must outlive the installation.
    engine::CredentialStore* credentials = nullptr;
};

/// Wires the hosted service for the whole program: one HTTP client shared by
/// the callable functions (Functions::DefaultInstance), the authentication
/// (Auth::DefaultInstance, the functions' bearer-token source) and the desktop
/// Google sign-in (GoogleSignIn::DefaultInstance). The signed-in user is kept
/// in the settings' credential store, by default
/// engine::CredentialStore::Default().
class HostedService {
public:
    /// True for a base address Install takes: http:// or https://, with no
    /// white space in it. The settings check addresses with this too.
    [[nodiscard]] static bool IsServerAddress(std::string_view url);
    /// Returns false, with `error` set and nothing installed, for a base
    /// address that is not one (IsServerAddress) or a time-out that is not
    /// positive.
    static bool Install(const HostedServiceSettings& settings, std::string* error = nullptr);
    /// The same on a sender of the caller's (the embedded server in this
    /// process): requests for `settings.baseUrl` go to `sender` instead of
    /// over the network.
    static bool Install(const HostedServiceSettings& settings, std::shared_ptr<HttpSender> sender,
                        std::string* error = nullptr);
    /// Restores the defaults without a backend (every call and sign-in fails at once).
    static void Uninstall();
};

} // namespace atl::backend
