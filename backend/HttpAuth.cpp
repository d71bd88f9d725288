#include "backend/HttpAuth.hpp"

#include "backend/HttpClient.hpp"

#include "engine/core/Clock.hpp"
#include "engine/core/JsonDepth.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/CredentialStore.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

namespace atl::backend {
namespace {

using Json = nlohmann::json;

std::string StringField(const Json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

constexpr long long kLongestLifetime = 24 * 60 * 60;

/// A token's lifetime is held within [0, a day]: the figure is the server's,
/// and a larger one would overflow the clock's nanoseconds when added to now.
std::chrono::seconds TokenLifetime(long long seconds) {
    return std::chrono::seconds(std::clamp(seconds, 0LL, kLongestLifetime));
}

/// "expiresIn" in seconds, as a whole number or a text of decimal digits;
/// figures beyond the range of any clock are held at a day like the rest.
/// An hour when absent or not such a figure ("60abc", 1.5, true).
std::chrono::seconds ExpiresIn(const Json& object) {
    auto it = object.find("expiresIn");
    if (it == object.end()) return std::chrono::hours(1);
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        return TokenLifetime(value > static_cast<std::uint64_t>(kLongestLifetime) ? kLongestLifetime
                                                                                  : static_cast<long long>(value));
    }
    if (it->is_number_integer()) return TokenLifetime(it->get<long long>());
    if (it->is_string()) {
        const std::string& text = it->get_ref<const std::string&>();
        std::size_t at = text.size() > 0 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
        if (at == text.size() || text.find_first_not_of("0123456789", at) != std::string::npos) {
            return std::chrono::hours(1);
        }
        if (text[0] == '-') return TokenLifetime(0);
        // Only digits: a figure too long for any integer is over a day too.
        long long value = 0;
        const char* first = text.data() + at;
        auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
        if (ec == std::errc::result_out_of_range) return TokenLifetime(kLongestLifetime);
        return TokenLifetime(value);
    }
    return std::chrono::hours(1);
}

/// An outside text shortened and cleaned for a message or a log line.
std::string Shown(std::string_view text) { return engine::Log::Outside(text, 200); }

/// A failed answer's text for the player-facing error: the service's status
/// and message, never the request.
std::string ErrorText(const HttpResponse& response) {
    if (!response.received) {
        return response.timedOut ? "timed out: " + Shown(response.error) : Shown(response.error);
    }
    if (!engine::JsonDepthWithin(response.body)) return "HTTP " + std::to_string(response.status) + ", an unreadable answer";
    Json answer = Json::parse(response.body, nullptr, false);
    std::string text = "HTTP " + std::to_string(response.status);
    if (answer.is_object() && answer.contains("error") && answer["error"].is_object()) {
        std::string status = StringField(answer["error"], "status");
        std::string message = StringField(answer["error"], "message");
        if (!status.empty()) text = Shown(status);
        if (!message.empty()) text += ": " + Shown(message);
    } else if (response.status == 200) {
        text += ", an unreadable answer";
    }
    return text;
}

/// The service definitely turned the refresh token down (revoked, account
/// deleted): 401 or 403, or a 400 that says so. Anything else (a lost
/// connection, 404, 408, 429, 5xx) may pass, and the kept user stays.
bool IsRefusal(const HttpResponse& response) {
    if (!response.received) return false;
    if (response.status == 401 || response.status == 403) return true;
    if (response.status != 400 || !engine::JsonDepthWithin(response.body)) return false;
    Json answer = Json::parse(response.body, nullptr, false);
    if (!answer.is_object() || !answer.contains("error") || !answer["error"].is_object()) return false;
    const std::string status = StringField(answer["error"], "status");
    const std::string message = StringField(answer["error"], "message");
    return status == "UNAUTHENTICATED" || status == "PERMISSION_DENIED" ||
           message.rfind("INVALID_REFRESH_TOKEN", 0) == 0 || message.rfind("TOKEN_EXPIRED", 0) == 0;
}

/// The answer as JSON, or a discarded value when it is not JSON or nests
/// deeper than any answer of the service.
Json ParseAnswer(const std::string& body) {
    if (!engine::JsonDepthWithin(body)) return Json(Json::value_t::discarded);
    return Json::parse(body, nullptr, false);
}

} // namespace

HttpAuth::HttpAuth(std::shared_ptr<HttpSender> client, std::string baseUrl, engine::CredentialStore& store,
                   std::chrono::seconds refreshMargin)
    : client_(std::move(client)), baseUrl_(std::move(baseUrl)), store_(store), refreshMargin_(refreshMargin) {
    while (!baseUrl_.empty() && baseUrl_.back() == '/') baseUrl_.pop_back();
    auto kept = store_.Get(StoreKey);
    if (!kept) return;
    Json json = ParseAnswer(*kept);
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
        // Kept beside the store before a new sign-in writes over it: it may
        // still be mended by hand.
        std::string error;
        if (!store_.KeepCopy(StoreKey, &error)) engine::Log::Warning("HttpAuth: " + error);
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

void HttpAuth::Persist(const Session& session, std::uint64_t generation) {
    std::lock_guard writing(storeMutex_);
    {
        // A later sign-in or sign-out has written (or will write) the store.
        std::lock_guard lock(mutex_);
        if (generation_ != generation) return;
    }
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

void HttpAuth::Forget(bool anonymous) {
    std::lock_guard writing(storeMutex_);
    std::string error;
    // An anonymous user cannot be signed in to again by any other way: its
    // refresh token is kept beside the store before it goes.
    if (anonymous && !store_.KeepCopy(StoreKey, &error)) {
        engine::Log::Warning("HttpAuth: could not keep a copy of the anonymous user; keeping it in the store: " +
                             error);
        return;
    }
    if (!store_.Delete(StoreKey, &error)) {
        engine::Log::Warning("HttpAuth: could not forget the signed-in user: " + error);
    }
}

void HttpAuth::AcceptSession(Session session) {
    bool replacesAnonymous = false;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        replacesAnonymous =
            session_ && session_->user.providerData.empty() && session_->user.userId != session.user.userId;
        session_ = session;
        generation = ++generation_;
    }
    // Another user takes the place of an anonymous one, which no other sign-in
    // can reach again: its entry is copied beside the store first.
    if (replacesAnonymous) {
        std::lock_guard writing(storeMutex_);
        std::string error;
        if (!store_.KeepCopy(StoreKey, &error)) {
            engine::Log::Warning("HttpAuth: could not keep a copy of the anonymous user: " + error);
        }
    }
    Persist(session, generation);
}

void HttpAuth::SignOut() {
    bool anonymous = false;
    std::string refreshToken;
    {
        std::lock_guard lock(mutex_);
        anonymous = session_ && session_->user.providerData.empty();
        if (session_) refreshToken = session_->refreshToken;
        session_.reset();
        ++generation_;
    }
    Forget(anonymous);
    if (refreshToken.empty()) return;
    // The service revokes this sign-in's refresh tokens, so a copy left
    // anywhere (the one kept beside the store included) opens nothing. The
    // player is signed out here whatever the answer; a failure is only logged.
    Json body = Json::object();
    body["refreshToken"] = refreshToken;
    client_->Post({baseUrl_ + "/auth/signOut", body.dump(), {}}, [](HttpResponse response) {
        if (!response.received || response.status != 200) {
            engine::Log::Warning("HttpAuth: /auth/signOut failed: " + ErrorText(response));
        }
    });
}

std::optional<std::string> HttpAuth::StoreProblem() {
    if (auto problem = store_.Problem()) return std::string(kStoreProblem) + ": " + *problem;
    return std::nullopt;
}

void HttpAuth::PostSignIn(const std::string& path, std::string body, std::shared_ptr<AsyncTask<User>> task) {
    // A new sign-in that cannot be kept would be lost at the next start, and
    // the store may still hold the player's own: say so instead.
    if (auto problem = StoreProblem()) {
        engine::Log::Error("HttpAuth: " + *problem);
        task->Fault(*problem);
        return;
    }
    std::weak_ptr<HttpAuth> weak = weak_from_this();
    client_->Post({baseUrl_ + path, std::move(body), {}}, [weak, task, path](HttpResponse response) {
        auto self = weak.lock();
        if (!self) {
            task->Cancel("the sign-in service was shut down");
            return;
        }
        if (!response.received || response.status != 200) {
            const std::string text = ErrorText(response);
            engine::Log::Warning("HttpAuth: " + path + " failed: " + text);
            task->Fault(text);
            return;
        }
        Json answer = ParseAnswer(response.body);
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
        if (session.user.userId.empty() || session.idToken.empty() || session.refreshToken.empty() ||
            !HttpClient::IsHeaderToken(session.idToken)) {
            engine::Log::Warning("HttpAuth: " + path + " gave an unusable answer");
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
            Json answer = ParseAnswer(response.body);
            std::string idToken = answer.is_object() ? StringField(answer, "idToken") : std::string();
            // A token that could not go into a header is no token at all.
            if (!idToken.empty() && !HttpClient::IsHeaderToken(idToken)) idToken.clear();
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
            bool anonymous = false;
            {
                std::lock_guard lock(self->mutex_);
                if (self->session_ && self->generation_ == generation) {
                    anonymous = self->session_->user.providerData.empty();
                    self->session_.reset();
                    ++self->generation_;
                    forget = true;
                }
            }
            if (forget) self->Forget(anonymous);
        }
        // The old refresh token no longer works: the new one is kept at once.
        if (changed) self->Persist(*changed, generation);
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
