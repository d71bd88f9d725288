/*
 * Turns a function call into one JSON POST and its answer into the outcome of the call's promise.
 * Start picks up the current token source and, when there is one, waits for its ID token; Send
 * builds the request and posts it; FinishFromResponse sorts the answer into a completed or faulted
 * promise. The token source is the one piece of state guarded by the mutex. The later steps work
 * on copies and shared holders, so an open call does not depend on this object staying alive.
 */
#include "backend/HttpTransport.hpp"

#include "backend/HttpClient.hpp"

#include "engine/core/JsonDepth.hpp"
#include "engine/core/Log.hpp"

#include <nlohmann/json.hpp>

#include <new>
#include <utility>

namespace atl::backend {
namespace {

using OrderedJson = nlohmann::ordered_json;

/// The error status to report when a failed answer does not carry its own.
std::string StatusForHttpCode(long code) {
    // Codes without a case of their own, such as 429 or 500, become INTERNAL.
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

// Takes effect for calls started afterwards; a call already in Start keeps the source it copied.
// With a null source, calls go out without a token.
void HttpTransport::SetTokenSource(std::shared_ptr<IdTokenSource> source) {
    std::lock_guard lock(mutex_);
    tokenSource_ = std::move(source);
}

// Absent data gives {"data":null}, while present but empty data gives {"data":{}}. The ordered
// JSON type writes the keys in the order they are visited here.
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
        // The lock covers just the copy. GetIdTokenAsync may run its callback at once, and holding
        // the mutex across it would block other calls and deadlock a callback that comes back to
        // this transport.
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
        // Moves the request and promise out of the holder, so this callback is good for one run.
        Send(client, base, std::move(held->first), std::move(held->second), std::move(token));
    });
}

void HttpTransport::Send(const std::shared_ptr<HttpSender>& client, const std::string& baseUrl,
                         CallRequest request, CallPromise promise, std::optional<std::string> token) {
    HttpRequest http;
    http.url = baseUrl + "/functions/" + request.function;
    http.body = RequestBody(request);
    auto held = std::make_shared<CallPromise>(std::move(promise));
    // A missing or empty token does not stop the call: it is sent without an Authorization header,
    // and the service's answer decides the outcome.
    if (token && !token->empty()) {
        if (!HttpClient::IsHeaderToken(*token)) {
            // Sent as it is, a line break in it would add headers of the
            // token giver's choosing.
            engine::Log::Warning("HttpTransport: " + request.function + " not sent: the ID token is not a plain token");
            held->Fault({{InnerErrorKind::Transport, "UNAUTHENTICATED", "the ID token is not a plain token"}});
            return;
        }
        http.headers.push_back("Authorization: Bearer " + *token);
    }
    // The completion may run inside Post or later on a worker thread, so it owns a copy of the
    // function name and a share of the promise.
    client->Post(std::move(http), [function = request.function, held](HttpResponse response) {
        FinishFromResponse(function, std::move(response), *held);
    });
}

void HttpTransport::FinishFromResponse(const std::string& function, HttpResponse response,
                                       CallPromise& promise) {
    if (!response.received) {
        if (response.tooLarge) {
            engine::Log::Warning("HttpTransport: " + function + " answer refused: " + response.error);
            promise.Fault({{InnerErrorKind::Transport, "RESOURCE_EXHAUSTED", response.error}});
        } else if (response.timedOut) {
            engine::Log::Warning("HttpTransport: " + function + " timed out");
            promise.Fault({{InnerErrorKind::Transport, "DEADLINE_EXCEEDED",
                            "no answer in time: " + response.error}});
        } else {
            engine::Log::Warning("HttpTransport: " + function + " got no answer: " + engine::Log::Outside(response.error));
            promise.Fault({{InnerErrorKind::Transport, "UNAVAILABLE", response.error}});
        }
        return;
    }
    // The result is written out again below, recursively: a text nested
    // deeper than any answer of ours is refused before that can overflow the stack.
    if (!engine::JsonDepthWithin(response.body)) {
        engine::Log::Warning("HttpTransport: " + function + " answer refused: it nests deeper than " +
                             std::to_string(engine::kMaxJsonDepth) + " levels");
        promise.Fault({{InnerErrorKind::Transport, "INTERNAL", "the answer nests too deep"}});
        return;
    }
    OrderedJson answer;
    try {
        // With exceptions turned off, malformed text yields a discarded value that is not an
        // object. An HTML page sent with status 502 therefore ends as INTERNAL with "HTTP 502",
        // and one sent with 200 as an answer without a result.
        answer = OrderedJson::parse(response.body, nullptr, false);
    } catch (const std::bad_alloc&) {
        // Within the size limit, but still more than this machine can spare:
        // the call fails, the game goes on.
        engine::Log::Warning("HttpTransport: " + function + " answer refused: out of memory reading it");
        promise.Fault({{InnerErrorKind::Transport, "RESOURCE_EXHAUSTED", "out of memory reading the answer"}});
        return;
    }
    // Success is exactly 200; even a 204 is reported as a failure.
    if (response.status != 200) {
        // These defaults are replaced separately by whatever the answer carries: a 503 with
        // {"error":{"message":"busy"}} ends as UNAVAILABLE with "busy".
        InnerError error{InnerErrorKind::Function, StatusForHttpCode(response.status),
                         "HTTP " + std::to_string(response.status)};
        if (answer.is_object() && answer.contains("error") && answer["error"].is_object()) {
            const auto& body = answer["error"];
            // The contains check has to come first, because indexing a const JSON object with a
            // missing key is undefined behaviour.
            if (body.contains("status") && body["status"].is_string()) {
                error.status = body["status"].get<std::string>();
            }
            if (body.contains("message") && body["message"].is_string()) {
                error.message = body["message"].get<std::string>();
            }
        }
        engine::Log::Warning("HttpTransport: " + function + " failed with HTTP " +
                             std::to_string(response.status) + " " + engine::Log::Outside(error.status) + ": " +
                             engine::Log::Outside(error.message));
        // Moves the error away, so the log line above has to come before it.
        promise.Fault({std::move(error)});
        return;
    }
    // A "result" that is null still counts as present and completes the call with the text "null".
    if (!answer.is_object() || !answer.contains("result")) {
        engine::Log::Warning("HttpTransport: " + function + " answered without a result: " +
                             engine::Log::Outside(response.body, 120));
        promise.Fault({{InnerErrorKind::Transport, "INTERNAL", "the answer has no result"}});
        return;
    }
    const auto& result = answer["result"];
    // A string is handed over without its JSON quotes, other values as JSON text. The string "5"
    // and the number 5 thus both reach the caller as 5.
    if (result.is_string()) {
        promise.Complete(result.get<std::string>());
    } else {
        promise.Complete(result.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
}

} // namespace atl::backend
