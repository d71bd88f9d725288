#include "backend/HttpAuth.hpp"

#include "engine/core/Clock.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/CredentialStore.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

namespace atl::backend {
namespace {

using Json = nlohmann::json;

std::string StringField(const Json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

/// A token's lifetime is held within [0, a day]: the figure is the server's,
/// and a larger one would overflow the clock's nanoseconds when added to now.
std::chrono::seconds TokenLifetime(long long seconds) {
    constexpr long long kLongest = 24 * 60 * 60;
    return std::chrono::seconds(std::clamp(seconds, 0LL, kLongest));
}

/// "expiresIn" in seconds, as a number or a decimal text; an hour when absent or bad.
std::chrono::seconds ExpiresIn(const Json& object) {
    auto it = object.find("expiresIn");
    if (it != object.end()) {
        if (it->is_number_integer()) return TokenLifetime(it->get<long long>());
        if (it->is_string()) {
            try {
                return TokenLifetime(std::stoll(it->get<std::string>()));
            } catch (...) {
            }
        }
    }
    return std::chrono::hours(1);
}

/// A failed answer's text for the player-facing error: the service's status
/// and message, never the request.
std::string ErrorText(const HttpResponse& response) {
    if (!response.received) return response.timedOut ? "timed out: " + response.error : response.error;
    Json answer = Json::parse(response.body, nullptr, false);
    std::string text = "HTTP " + std::to_string(response.status);
    if (answer.is_object() && answer.contains("error") && answer["error"].is_object()) {
        std::string status = StringField(answer["error"], "status");
        std::string message = StringField(answer["error"], "message");
        if (!status.empty()) text = status;
        if (!message.empty()) text += ": " + message;
    }
    return text;
}

/// The service refused the request itself (as opposed to not being reached).
bool IsRefusal(const HttpResponse& response) {
    return response.received && response.status >= 400 && response.status < 500;
}

} // namespace

HttpAuth::HttpAuth(std::shared_ptr<HttpSender> client, std::string baseUrl, engine::CredentialStore& store,
                   std::chrono::seconds refreshMargin)
    : client_(std::move(client)), baseUrl_(std::move(baseUrl)), store_(store), refreshMargin_(refreshMargin) {
    while (!baseUrl_.empty() && baseUrl_.back() == '/') baseUrl_.pop_back();
    auto kept = store_.Get(StoreKey);
    if (!kept) return;
    Json json = Json::parse(*kept, nullptr, false);
    Session session;
    if (json.is_object()) {
        session.user.userId = StringField(json, "localId");
        session.refreshToken = StringField(json, "refreshToken");
        if (auto it = json.find("providers"); it != json.end() && it->is_array()) {
            for (const auto& provider : *it) {
                if (provider.is_string()) session.user.providerData.push_back({provider.get<std::string>()});
            }
        }
    }
    if (session.user.userId.empty() || session.refreshToken.empty()) {
        engine::Log::Warning("HttpAuth: the kept sign-in is unreadable; signing in anew");
        return;
    }
    session_ = std::move(session);
}

std::optional<User> HttpAuth::CurrentUser() const {
    std::lock_guard lock(mutex_);
    if (!session_) return std::nullopt;
    return session_->user;
}

void HttpAuth::Persist(const Session& session) {
    Json json = Json::object();
    json["localId"] = session.user.userId;
    json["refreshToken"] = session.refreshToken;
    Json providers = Json::array();
    for (const auto& info : session.user.providerData) providers.push_back(info.providerId);
    json["providers"] = std::move(providers);
    std::string error;
    if (!store_.Set(StoreKey, json.dump(), &error)) {
        engine::Log::Warning("HttpAuth: could not keep the signed-in user: " + error);
    }
}

void HttpAuth::Forget() {
    std::string error;
    if (!store_.Delete(StoreKey, &error)) {
        engine::Log::Warning("HttpAuth: could not forget the signed-in user: " + error);
    }
}

void HttpAuth::AcceptSession(Session session) {
    {
        std::lock_guard lock(mutex_);
        session_ = session;
        ++generation_;
    }
    Persist(session);
}

void HttpAuth::SignOut() {
    {
        std::lock_guard lock(mutex_);
        session_.reset();
        ++generation_;
    }
    Forget();
}

void HttpAuth::PostSignIn(const std::string& path, std::string body, std::shared_ptr<AsyncTask<User>> task) {
    std::weak_ptr<HttpAuth> weak = weak_from_this();
    client_->Post({baseUrl_ + path, std::move(body), {}}, [weak, task, path](HttpResponse response) {
        auto self = weak.lock();
        if (!self) {
            task->Cancel("the sign-in service was shut down");
            return;
        }
        if (!response.received || response.status != 200) {
            engine::Log::Warning("HttpAuth: " + path + " failed");
            task->Fault(ErrorText(response));
            return;
        }
        Json answer = Json::parse(response.body, nullptr, false);
        Session session;
        if (answer.is_object()) {
            session.user.userId = StringField(answer, "localId");
            session.idToken = StringField(answer, "idToken");
            session.refreshToken = StringField(answer, "refreshToken");
            session.expiresAt = engine::Clock::Current().UtcNow() + ExpiresIn(answer);
            if (auto it = answer.find("providerData"); it != answer.end() && it->is_array()) {
                for (const auto& entry : *it) {
                    if (entry.is_object()) session.user.providerData.push_back({StringField(entry, "providerId")});
                }
            }
        }
        if (session.user.userId.empty() || session.idToken.empty() || session.refreshToken.empty()) {
            task->Fault("the sign-in service gave an unusable answer");
            return;
        }
        User user = session.user;
        self->AcceptSession(std::move(session));
        task->Complete(std::move(user));
    });
}

std::shared_ptr<AsyncTask<User>> HttpAuth::SignInWithCredentialAsync(Credential credential) {
    auto task = AsyncTask<User>::Make();
    Json body = Json::object();
    body["providerId"] = credential.providerId;
    body["idToken"] = credential.idToken;
    if (!credential.rawNonce.empty()) body["rawNonce"] = credential.rawNonce;
    if (!credential.accessToken.empty()) body["accessToken"] = credential.accessToken;
    PostSignIn("/auth/signInWithIdp", body.dump(-1, ' ', false, Json::error_handler_t::replace), task);
    return task;
}

std::shared_ptr<AsyncTask<User>> HttpAuth::SignInAnonymouslyAsync() {
    auto task = AsyncTask<User>::Make();
    bool keptAnonymous = false;
    {
        std::lock_guard lock(mutex_);
        keptAnonymous = session_ && session_->user.providerData.empty();
    }
    if (!keptAnonymous) {
        PostSignIn("/auth/signInAnonymously", "{}", task);
        return task;
    }
    // The kept anonymous user is the player's island: renew it rather than
    // starting a new one. Only when the service no longer knows that user
    // (deleted account) does a new anonymous user take its place.
    std::weak_ptr<HttpAuth> weak = weak_from_this();
    RefreshThen([weak, task](bool ok, bool refused) {
        auto self = weak.lock();
        if (!self) {
            task->Cancel("the sign-in service was shut down");
            return;
        }
        if (ok) {
            if (auto user = self->CurrentUser()) {
                task->Complete(*user);
                return;
            }
        }
        if (refused) {
            self->PostSignIn("/auth/signInAnonymously", "{}", task);
            return;
        }
        task->Fault("could not reach the sign-in service");
    });
    return task;
}

void HttpAuth::RefreshThen(std::function<void(bool ok, bool refused)> done) {
    std::string refreshToken;
    std::uint64_t generation = 0;
    {
        std::unique_lock lock(mutex_);
        if (!session_) {
            lock.unlock();
            done(false, false);
            return;
        }
        refreshWaiters_.push_back(std::move(done));
        if (refreshing_) return;
        refreshing_ = true;
        refreshToken = session_->refreshToken;
        generation = generation_;
    }
    Json body = Json::object();
    body["refreshToken"] = refreshToken;
    std::weak_ptr<HttpAuth> weak = weak_from_this();
    client_->Post({baseUrl_ + "/auth/refresh", body.dump(), {}}, [weak, generation](HttpResponse response) {
        auto self = weak.lock();
        if (!self) return;
        bool ok = false;
        bool refused = IsRefusal(response);
        std::optional<Session> changed;
        if (response.received && response.status == 200) {
            Json answer = Json::parse(response.body, nullptr, false);
            std::string idToken = answer.is_object() ? StringField(answer, "idToken") : std::string();
            if (!idToken.empty()) {
                std::lock_guard lock(self->mutex_);
                if (self->session_ && self->generation_ == generation) {
                    self->session_->idToken = idToken;
                    self->session_->expiresAt = engine::Clock::Current().UtcNow() + ExpiresIn(answer);
                    std::string renewed = StringField(answer, "refreshToken");
                    if (!renewed.empty() && renewed != self->session_->refreshToken) {
                        self->session_->refreshToken = renewed;
                        changed = *self->session_;
                    }
                    ok = true;
                }
            }
        }
        if (!ok) engine::Log::Warning("HttpAuth: token refresh failed: " + ErrorText(response));
        if (refused) {
            // The service no longer accepts this sign-in (account deleted,
            // token revoked): the player has to sign in again.
            bool forget = false;
            {
                std::lock_guard lock(self->mutex_);
                if (self->session_ && self->generation_ == generation) {
                    self->session_.reset();
                    ++self->generation_;
                    forget = true;
                }
            }
            if (forget) self->Forget();
        }
        if (changed) self->Persist(*changed);
        std::vector<std::function<void(bool, bool)>> waiters;
        {
            std::lock_guard lock(self->mutex_);
            self->refreshing_ = false;
            waiters.swap(self->refreshWaiters_);
        }
        for (auto& waiter : waiters) waiter(ok, refused);
    });
}

void HttpAuth::GetIdTokenAsync(TokenCallback callback) {
    std::optional<std::string> fresh;
    {
        std::lock_guard lock(mutex_);
        if (!session_) {
            fresh = std::string();
        } else if (!session_->idToken.empty() &&
                   session_->expiresAt - engine::Clock::Current().UtcNow() > refreshMargin_) {
            fresh = session_->idToken;
        }
    }
    if (fresh) {
        // The callback runs outside the lock: it may start a request.
        callback(fresh->empty() ? std::nullopt : std::move(fresh));
        return;
    }
    std::weak_ptr<HttpAuth> weak = weak_from_this();
    RefreshThen([weak, callback](bool ok, bool) {
        auto self = weak.lock();
        if (!ok || !self) {
            callback(std::nullopt);
            return;
        }
        std::optional<std::string> token;
        {
            std::lock_guard lock(self->mutex_);
            if (self->session_) token = self->session_->idToken;
        }
        callback(std::move(token));
    });
}

} // namespace atl::backend
