#pragma once

#include "backend/HttpSender.hpp"

#include <chrono>
#include <memory>

namespace atl::backend {

/// A small HTTP client: one worker thread drives a libcurl multi handle, so
/// connections to the same server are reused across requests. Every request
/// ends with exactly one call of its completion, on the worker thread (also
/// for requests still open when the client is destroyed: they fail). Bodies
/// and headers are never logged: they carry tokens and payloads. Thread-safe;
/// a completion may drop the last reference to the client.
class HttpClient final : public HttpSender {
public:

    /// `timeout` bounds each request from its start to its last byte.
    explicit HttpClient(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void Post(HttpRequest request, Completion completion) override;

    [[nodiscard]] std::chrono::milliseconds Timeout() const { return timeout_; }

private:
    struct Impl;
    std::chrono::milliseconds timeout_;
    std::shared_ptr<Impl> impl_;
};

} // namespace atl::backend
