#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace atl::backend {

/// What became of one HTTP request.
struct HttpResponse {
    /// False when no answer arrived (refused or dropped connection, time-out,
    /// client shut down); `error` then says why.
    bool received = false;
    /// True when the request ran out of time.
    bool timedOut = false;
    long status = 0;
    std::string body;
    std::string error;
};

/// One POST request.
struct HttpRequest {
    std::string url;
    std::string body;
    /// Extra header lines, "Name: value".
    std::vector<std::string> headers;
};

/// A small HTTP client: one worker thread drives a libcurl multi handle, so
/// connections to the same server are reused across requests. Every request
/// ends with exactly one call of its completion, on the worker thread (also
/// for requests still open when the client is destroyed: they fail). Bodies
/// and headers are never logged: they carry tokens and payloads. Thread-safe;
/// a completion may drop the last reference to the client.
class HttpClient {
public:
    using Completion = std::function<void(HttpResponse)>;

    /// `timeout` bounds each request from its start to its last byte.
    explicit HttpClient(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void Post(HttpRequest request, Completion completion);

    [[nodiscard]] std::chrono::milliseconds Timeout() const { return timeout_; }

private:
    struct Impl;
    std::chrono::milliseconds timeout_;
    std::shared_ptr<Impl> impl_;
};

} // namespace atl::backend
