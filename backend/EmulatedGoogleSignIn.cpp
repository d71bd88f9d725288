/*
 * Signs in by asking the server for an ID token for one fixed account name, and reports the
 * outcome through an AsyncTask. SignIn posts the request, and the answer's callback settles the
 * task: canceled when this object is gone, faulted on a failed or unusable answer, completed
 * otherwise. A success writes the account name to the credential store, which SignInSilently reads
 * to decide whether it may go on to SignIn. The mutex guards just the configuration, which the
 * sign-in itself does not read.
 */
#include "backend/EmulatedGoogleSignIn.hpp"

#include "engine/core/Log.hpp"
#include "engine/platform/CredentialStore.hpp"

#include <nlohmann/json.hpp>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

namespace atl::backend {

// Trailing slashes are cut because SignIn appends a path that starts with one; a base ending in
// "/" would otherwise give "//auth/emulator/idToken".
EmulatedGoogleSignIn::EmulatedGoogleSignIn(std::shared_ptr<HttpSender> client, std::string baseUrl,
                                           std::string accountName, engine::CredentialStore& store)
    : client_(std::move(client)), baseUrl_(std::move(baseUrl)), accountName_(std::move(accountName)),
      store_(store) {
    while (!baseUrl_.empty() && baseUrl_.back() == '/') baseUrl_.pop_back();
    if (accountName_.empty()) accountName_ = DefaultAccountName();
}

std::string EmulatedGoogleSignIn::DefaultAccountName() {
    // Null and empty names are passed over at both sources, so the result is never empty. The
    // entry belongs to the C library and a later lookup may overwrite it; returning a std::string
    // copies the name out.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_name && *entry->pw_name) {
        return entry->pw_name;
    }
    if (const char* user = std::getenv("USER"); user && *user) return user;
    return "player";
}

std::optional<GoogleSignIn::Configuration> EmulatedGoogleSignIn::GetConfiguration() const {
    std::lock_guard lock(mutex_);
    return configuration_;
}

void EmulatedGoogleSignIn::SetConfiguration(Configuration configuration) {
    std::lock_guard lock(mutex_);
    configuration_ = std::move(configuration);
}

std::shared_ptr<AsyncTask<GoogleSignInUser>> EmulatedGoogleSignIn::SignInSilently() {
    auto earlier = store_.Get(StoreKey);
    // The remembered name must match the present account: with "ann" stored and "bob" configured,
    // this faults without sending a request.
    if (!earlier || *earlier != accountName_) {
        return AsyncTask<GoogleSignInUser>::Faulted("this account has not signed in on this device");
    }
    // The stored name is no token, so even the silent way asks the server for a new one and can
    // still fail there.
    return SignIn();
}

std::shared_ptr<AsyncTask<GoogleSignInUser>> EmulatedGoogleSignIn::SignIn() {
    auto task = AsyncTask<GoogleSignInUser>::Make();
    nlohmann::json body = {{"providerId", "google.com"}, {"subject", accountName_}};
    // A weak pointer keeps a pending request from holding this object alive.
    std::weak_ptr<EmulatedGoogleSignIn> weak = weak_from_this();
    // By default dump throws on text that is not valid UTF-8, which an account name may contain;
    // the replace handler substitutes such bytes instead.
    client_->Post({baseUrl_ + "/auth/emulator/idToken",
                   body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), {}},
                  [weak, task, account = accountName_](HttpResponse response) {
                      auto self = weak.lock();
                      if (!self) {
                          task->Cancel("Google sign-in was shut down");
                          return;
                      }
                      if (!response.received) {
                          task->Fault(response.error);
                          return;
                      }
                      if (response.status != 200) {
                          task->Fault("the game server refused the emulated Google sign-in (HTTP " +
                                      std::to_string(response.status) + ")");
                          return;
                      }
                      // With exceptions off, a malformed body parses to a discarded value, which
                      // is no object; the token then stays empty and the check below faults the
                      // task.
                      auto answer = nlohmann::json::parse(response.body, nullptr, false);
                      std::string idToken;
                      if (answer.is_object() && answer.contains("idToken") && answer["idToken"].is_string()) {
                          idToken = answer["idToken"].get<std::string>();
                      }
                      if (idToken.empty()) {
                          task->Fault("the emulated Google sign-in gave no ID token");
                          return;
                      }
                      std::string error;
                      // A failed write costs only the later silent sign-in, so the token already
                      // obtained is still delivered.
                      if (!self->store_.Set(StoreKey, account, &error)) {
                          engine::Log::Warning("Google sign-in: could not remember the account: " + error);
                      }
                      // Completing comes after the store write, so a completion notice that calls
                      // SignInSilently finds the account already remembered.
                      task->Complete({account, std::move(idToken)});
                  });
    return task;
}

} // namespace atl::backend
