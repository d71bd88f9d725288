#pragma once

#include "backend/HttpSender.hpp"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string_view>

namespace atl::backend {

/// A small HTTP client: one worker thread drives a libcurl multi handle, so
/// connections to the same server are reused across requests. Every request
/// ends with exactly one call of its completion, on the worker thread (also
/// for requests still open when the client is destroyed: they fail). Bodies
/// and headers are never logged: they carry tokens and payloads. Thread-safe;
/// a completion may drop the last reference to the client.
class HttpClient final : public HttpSender {
public:

    /// The largest answer body taken by default. The biggest answer the game
    /// gets (all design tables) is about a third of a megabyte.
    static constexpr std::size_t kDefaultMaxAnswerBytes = 4u << 20;
    /// The answer's header lines together may not be longer than this.
    static constexpr std::size_t kMaxHeaderBytes = 64u << 10;

    /// `timeout` bounds each request from its start to its last byte; an
    /// answer whose body is longer than `maxAnswerBytes` fails (`tooLarge`)
    /// as soon as that is known, so a hostile server cannot make the game
    /// hold gigabytes.
    explicit HttpClient(std::chrono::milliseconds timeout = std::chrono::seconds(30),
                        std::size_t maxAnswerBytes = kDefaultMaxAnswerBytes);
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Sends `request`. A header line holding a control character (or any
    /// byte outside printable ASCII) fails the request at once: it is never
    /// sent.
    void Post(HttpRequest request, Completion completion) override;

    /// True when `value` may go into a header line as a token: printable
    /// ASCII without spaces. A token from outside that is anything else could
    /// add header lines, or whole requests, of its own.
    [[nodiscard]] static bool IsHeaderToken(std::string_view value);

    [[nodiscard]] std::size_t MaxAnswerBytes() const { return maxAnswerBytes_; }

    [[nodiscard]] std::chrono::milliseconds Timeout() const { return timeout_; }

private:
    struct Impl;
    std::chrono::milliseconds timeout_;
    std::size_t maxAnswerBytes_;
    std::shared_ptr<Impl> impl_;
};

} // namespace atl::backend
