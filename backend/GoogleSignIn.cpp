#include "backend/GoogleSignIn.hpp"

#include <mutex>
#include <utility>

namespace atl::backend {
namespace {

// Settings are stored and read back even though no sign-in can use them. They belong to this
// object: installing another plug-in does not carry them over.
class NoGoogleSignIn final : public GoogleSignIn {
public:
    std::optional<Configuration> GetConfiguration() const override {
        std::lock_guard lock(mutex_);
        return configuration_;
    }
    void SetConfiguration(Configuration configuration) override {
        std::lock_guard lock(mutex_);
        configuration_ = std::move(configuration);
    }
    std::shared_ptr<AsyncTask<GoogleSignInUser>> SignInSilently() override {
        return AsyncTask<GoogleSignInUser>::Faulted("Google sign-in is not available");
    }
    std::shared_ptr<AsyncTask<GoogleSignInUser>> SignIn() override {
        return AsyncTask<GoogleSignInUser>::Faulted("Google sign-in is not available");
    }

private:
    mutable std::mutex mutex_;
    std::optional<Configuration> configuration_;
};

std::mutex& DefaultMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<GoogleSignIn>& DefaultSlot() {
    static std::shared_ptr<GoogleSignIn> slot;
    return slot;
}

} // namespace

std::shared_ptr<GoogleSignIn> GoogleSignIn::DefaultInstance() {
    std::lock_guard lock(DefaultMutex());
    if (!DefaultSlot()) DefaultSlot() = std::make_shared<NoGoogleSignIn>();
    return DefaultSlot();
}

void GoogleSignIn::SetDefaultInstance(std::shared_ptr<GoogleSignIn> instance) {
    std::lock_guard lock(DefaultMutex());
    DefaultSlot() = instance ? std::move(instance) : std::make_shared<NoGoogleSignIn>();
}

} // namespace atl::backend
