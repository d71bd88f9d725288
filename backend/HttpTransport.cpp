#include "backend/HttpTransport.hpp"

#include "engine/core/Log.hpp"

#include <nlohmann/json.hpp>

#include <utility>

namespace atl::backend {
namespace {

using OrderedJson = nlohmann::ordered_json;

/// The error status to report when a failed answer does not carry its own.
std::string StatusForHttpCode(long code) {
    switch (code) {
    case 400: return "INVALID_ARGUMENT";
    case 401: return "UNAUTHENTICATED";
    case 403: return "PERMISSION_DENIED";
    case 404: return "NOT_FOUND";
    case 503: return "UNAVAILABLE";
    default: return "INTERNAL";
    }
}

} // namespace

HttpTransport::HttpTransport(std::shared_ptr<HttpSender> client, std::string baseUrl)
    : client_(std::move(client)), baseUrl_(std::move(baseUrl)) {
    while (!baseUrl_.empty() && baseUrl_.back() == '/') baseUrl_.pop_back();
}

void HttpTransport::SetTokenSource(std::shared_ptr<IdTokenSource> source) {
    std::lock_guard lock(mutex_);
    tokenSource_ = std::move(source);
}

std::string HttpTransport::RequestBody(const CallRequest& request) {
    OrderedJson body = OrderedJson::object();
    if (!request.data) {
        body["data"] = nullptr;
    } else {
        OrderedJson data = OrderedJson::object();
        for (const auto& [key, value] : *request.data) {
            if (value) {
                data[key] = *value;
            } else {
                data[key] = nullptr;
            }
        }
        body["data"] = std::move(data);
    }
    // Bad UTF-8 in a value is replaced rather than failing the whole call.
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void HttpTransport::Start(CallRequest request, CallPromise promise) {
    std::shared_ptr<IdTokenSource> source;
    {
        std::lock_guard lock(mutex_);
        source = tokenSource_;
    }
    if (!source) {
        Send(client_, baseUrl_, std::move(request), std::move(promise), std::nullopt);
        return;
    }
    // The promise moves into the callback; std::function needs a copyable
    // callable, so it travels in a shared holder.
    auto held = std::make_shared<std::pair<CallRequest, CallPromise>>(std::move(request), std::move(promise));
    // The callback may run after this transport is gone: it keeps what it needs.
    source->GetIdTokenAsync([held, client = client_, base = baseUrl_](std::optional<std::string> token) {
        Send(client, base, std::move(held->first), std::move(held->second), std::move(token));
    });
}

void HttpTransport::Send(const std::shared_ptr<HttpSender>& client, const std::string& baseUrl,
                         CallRequest request, CallPromise promise, std::optional<std::string> token) {
    HttpRequest http;
    http.url = baseUrl + "/functions/" + request.function;
    http.body = RequestBody(request);
    if (token && !token->empty()) http.headers.push_back("Authorization: Bearer " + *token);
    auto held = std::make_shared<CallPromise>(std::move(promise));
    client->Post(std::move(http), [function = request.function, held](HttpResponse response) {
        FinishFromResponse(function, std::move(response), *held);
    });
}

void HttpTransport::FinishFromResponse(const std::string& function, HttpResponse response,
                                       CallPromise& promise) {
    if (!response.received) {
        if (response.timedOut) {
            engine::Log::Warning("HttpTransport: " + function + " timed out");
            promise.Fault({{InnerErrorKind::Transport, "DEADLINE_EXCEEDED",
                            "no answer in time: " + response.error}});
        } else {
            engine::Log::Warning("HttpTransport: " + function + " got no answer: " + response.error);
            promise.Fault({{InnerErrorKind::Transport, "UNAVAILABLE", response.error}});
        }
        return;
    }
    OrderedJson answer = OrderedJson::parse(response.body, nullptr, false);
    if (response.status != 200) {
        InnerError error{InnerErrorKind::Function, StatusForHttpCode(response.status),
                         "HTTP " + std::to_string(response.status)};
        if (answer.is_object() && answer.contains("error") && answer["error"].is_object()) {
            const auto& body = answer["error"];
            if (body.contains("status") && body["status"].is_string()) {
                error.status = body["status"].get<std::string>();
            }
            if (body.contains("message") && body["message"].is_string()) {
                error.message = body["message"].get<std::string>();
            }
        }
        engine::Log::Warning("HttpTransport: " + function + " failed with HTTP " +
                             std::to_string(response.status) + " " + error.status);
        promise.Fault({std::move(error)});
        return;
    }
    if (!answer.is_object() || !answer.contains("result")) {
        engine::Log::Warning("HttpTransport: " + function + " answered without a result");
        promise.Fault({{InnerErrorKind::Transport, "INTERNAL", "the answer has no result"}});
        return;
    }
    const auto& result = answer["result"];
    if (result.is_string()) {
        promise.Complete(result.get<std::string>());
    } else {
        promise.Complete(result.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
}

} // namespace atl::backend
