#pragma once

#include <functional>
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
    /// True when the answer (its body or its headers) passed the client's
    /// size limit and was dropped unread; `error` says which.
    bool tooLarge = false;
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

/// Where the sign-in and the callable functions send their requests: a real
/// HTTP client, or the embedded server in the same process. Every request
/// ends with exactly one call of its completion, on a worker thread of the
/// sender; one refused at once (a bad header, a sender already shut down)
/// may complete inside Post. Thread-safe.
class HttpSender {
public:
    using Completion = std::function<void(HttpResponse)>;

    virtual ~HttpSender() = default;
    virtual void Post(HttpRequest request, Completion completion) = 0;
};

} // namespace atl::backend
