#pragma once

#include "backend/HttpSender.hpp"
#include "backend/IdTokenSource.hpp"
#include "backend/Transport.hpp"

#include <memory>
#include <mutex>
#include <string>

namespace atl::backend {

/// Carries callable-function calls to an atoll-server over HTTP:
/// POST {base}/functions/{name} with {"data": ...}, the signed-in user's ID
/// token as bearer token. Completions run on the HTTP worker thread. A
/// time-out, a dropped connection or any status but 200 faults the call.
class HttpTransport final : public Transport {
public:
    /// `baseUrl` without a trailing slash, for example "http://127.0.0.1:8080".
    HttpTransport(std::shared_ptr<HttpSender> client, std::string baseUrl);

    /// Where the bearer token comes from; none: calls go without one.
    void SetTokenSource(std::shared_ptr<IdTokenSource> source);

    void Start(CallRequest request, CallPromise promise) override;

    /// The body of a call: {"data": {...}} in payload order, or {"data": null}.
    [[nodiscard]] static std::string RequestBody(const CallRequest& request);
    /// Finishes `promise` from the server's answer.
    static void FinishFromResponse(const std::string& function, HttpResponse response,
                                   CallPromise& promise);

private:
    static void Send(const std::shared_ptr<HttpSender>& client, const std::string& baseUrl,
                     CallRequest request, CallPromise promise, std::optional<std::string> token);

    std::shared_ptr<HttpSender> client_;
    std::string baseUrl_;
    std::mutex mutex_;
    std::shared_ptr<IdTokenSource> tokenSource_;
};

} // namespace atl::backend
