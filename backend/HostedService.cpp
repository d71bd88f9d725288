/*
 * Checks the hosted service's settings, then builds the authentication, the function transport and
 * the Google sign-in on one shared sender and puts them in the process-wide default slots. Both
 * Install overloads end in the one taking a sender, which does all its checks before it changes
 * any slot. Uninstall puts the backend-less defaults back.
 */
#include "backend/HostedService.hpp"

#include "backend/Auth.hpp"
#include "backend/BackendLoginHandler.hpp"
#include "backend/EmulatedGoogleSignIn.hpp"
#include "backend/Functions.hpp"
#include "backend/GoogleSignIn.hpp"
#include "backend/HttpAuth.hpp"
#include "backend/HttpClient.hpp"
#include "backend/HttpTransport.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/CredentialStore.hpp"

namespace atl::backend {

bool HostedService::IsServerAddress(std::string_view url) {
    const bool httpScheme = url.starts_with("http://") || url.starts_with("https://");
    return httpScheme && url.find_first_of(" \t\r\n") == std::string_view::npos;
}

namespace {

bool CheckSettings(const HostedServiceSettings& settings, std::string* error) {
    if (!HostedService::IsServerAddress(settings.baseUrl)) {
        if (error) *error = "the game server address must start with http:// or https://";
        return false;
    }
    if (settings.timeout.count() <= 0) {
        if (error) *error = "the request time-out must be positive";
        return false;
    }
    return true;
}

} // namespace

bool HostedService::Install(const HostedServiceSettings& settings, std::string* error) {
    // Checked here as well, so that no HttpClient is built with a zero or negative time-out.
    if (!CheckSettings(settings, error)) return false;
    return Install(settings, std::make_shared<HttpClient>(settings.timeout, settings.maxAnswerBytes), error);
}

bool HostedService::Install(const HostedServiceSettings& settings, std::shared_ptr<HttpSender> client,
                            std::string* error) {
    if (!CheckSettings(settings, error)) return false;
    if (!client) {
        if (error) *error = "no sender for the game server";
        return false;
    }
    const std::string& url = settings.baseUrl;
    // Held by reference in the objects below, never owned.
    auto& store = settings.credentials ? *settings.credentials : engine::CredentialStore::Default();
    // The constructor already loads the kept user from the store. This same object becomes the
    // token source and the default Auth, so function calls carry the token of whoever signs in
    // there.
    auto auth = std::make_shared<HttpAuth>(client, url, store);
    auto transport = std::make_shared<HttpTransport>(client, url);
    transport->SetTokenSource(auth);
    Functions::SetDefaultInstance(std::make_shared<Functions>(transport));
    Auth::SetDefaultInstance(auth);
    if (settings.emulateProviders) {
        GoogleSignIn::SetDefaultInstance(
            std::make_shared<EmulatedGoogleSignIn>(client, url, settings.googleAccount, store));
    } else {
        // Clears an emulated plug-in left by an earlier Install.
        GoogleSignIn::SetDefaultInstance(nullptr);
    }
    BackendLoginHandler::SetGoogleWebClientId(settings.googleWebClientId);
    engine::Log::Debug("Hosted service: " + url);
    return true;
}

// Callers still holding an old instance keep it alive, and the Google web client identifier stays
// set.
void HostedService::Uninstall() {
    Functions::SetDefaultInstance(nullptr);
    Auth::SetDefaultInstance(nullptr);
    GoogleSignIn::SetDefaultInstance(nullptr);
}

} // namespace atl::backend
