#pragma once

#include "backend/Auth.hpp"
#include "backend/GoogleSignIn.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace atl::test {

/// A Google sign-in plug-in whose sign-ins stay pending until the test ends
/// them. Every start is noted in `started` ("google-silent" or "google").
class ScriptedGoogle final : public backend::GoogleSignIn {
public:
    using Task = backend::AsyncTask<backend::GoogleSignInUser>;

    std::optional<Configuration> GetConfiguration() const override {
        std::lock_guard lock(mutex_);
        return configuration;
    }
    void SetConfiguration(Configuration c) override {
        std::lock_guard lock(mutex_);
        configuration = std::move(c);
    }
    std::shared_ptr<Task> SignInSilently() override { return Start(silent, "google-silent"); }
    std::shared_ptr<Task> SignIn() override { return Start(interactive, "google"); }

    std::optional<Configuration> configuration;
    std::vector<std::shared_ptr<Task>> silent, interactive;
    std::vector<std::string>* started = nullptr;

private:
    std::shared_ptr<Task> Start(std::vector<std::shared_ptr<Task>>& list, const char* what) {
        std::lock_guard lock(mutex_);
        list.push_back(Task::Make());
        if (started) started->emplace_back(what);
        return list.back();
    }
    mutable std::mutex mutex_;
};

/// An authentication service whose sign-ins stay pending until the test ends
/// them; `user` is its current user. Starts are noted in `started`
/// ("credential:<provider>" or "anonymous").
class FakeAuth final : public backend::Auth {
public:
    using Task = backend::AsyncTask<backend::User>;

    std::optional<backend::User> CurrentUser() const override {
        std::lock_guard lock(mutex_);
        return user;
    }
    std::shared_ptr<Task> SignInWithCredentialAsync(backend::Credential credential) override {
        std::lock_guard lock(mutex_);
        if (started) started->push_back("credential:" + credential.providerId);
        providers.push_back(credential.providerId);
        credentials.push_back(std::move(credential));
        signIns.push_back(Task::Make());
        return signIns.back();
    }
    std::shared_ptr<Task> SignInAnonymouslyAsync() override {
        std::lock_guard lock(mutex_);
        if (started) started->emplace_back("anonymous");
        ++anonymous;
        providers.emplace_back();
        signIns.push_back(Task::Make());
        return signIns.back();
    }
    void SignOut() override {
        std::lock_guard lock(mutex_);
        user.reset();
    }

    std::optional<backend::User> user;
    std::vector<backend::Credential> credentials;
    std::vector<std::shared_ptr<Task>> signIns;
    /// The provider of each sign-in in `signIns` (empty: anonymous).
    std::vector<std::string> providers;
    int anonymous = 0;
    std::vector<std::string>* started = nullptr;

private:
    mutable std::mutex mutex_;
};

} // namespace atl::test
