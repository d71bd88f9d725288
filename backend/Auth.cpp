#include "backend/Auth.hpp"

#include <mutex>
#include <utility>

namespace atl::backend {
namespace {

/// Stands in until the program installs a real service: nobody is signed in
/// and every sign-in fails at once instead of waiting for ever.
class NoBackendAuth final : public Auth {
public:
    std::optional<User> CurrentUser() const override { return std::nullopt; }
    std::shared_ptr<AsyncTask<User>> SignInWithCredentialAsync(Credential) override {
        return AsyncTask<User>::Faulted("no game server is configured");
    }
    std::shared_ptr<AsyncTask<User>> SignInAnonymouslyAsync() override {
        return AsyncTask<User>::Faulted("no game server is configured");
    }
    void SignOut() override {}
};

std::mutex& DefaultMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<Auth>& DefaultSlot() {
    static std::shared_ptr<Auth> slot;
    return slot;
}

} // namespace

std::shared_ptr<Auth> Auth::DefaultInstance() {
    std::lock_guard lock(DefaultMutex());
    if (!DefaultSlot()) DefaultSlot() = std::make_shared<NoBackendAuth>();
    return DefaultSlot();
}

void Auth::SetDefaultInstance(std::shared_ptr<Auth> auth) {
    std::lock_guard lock(DefaultMutex());
    DefaultSlot() = auth ? std::move(auth) : std::make_shared<NoBackendAuth>();
}

} // namespace atl::backend
