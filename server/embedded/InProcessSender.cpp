/*
 * Runs posted requests through the router on a pool of worker threads. Post queues a job, a worker
 * takes it, translates it to a routed request and hands the answer to the job's completion. The
 * mutex guards the queue and the closed flag, and is released while the router runs and while
 * completions are called. Once closed, nothing more is queued and the workers leave when they find
 * the queue empty.
 */
#include "server/embedded/InProcessSender.hpp"

#include "server/core/Router.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace atl::server {
namespace {

/// "http://host:port/functions/x" → "/functions/x".
std::string_view TargetOf(std::string_view url) {
    const auto scheme = url.find("://");
    if (scheme == std::string_view::npos) return url;
    const auto path = url.find('/', scheme + 3);
    return path == std::string_view::npos ? std::string_view("/") : url.substr(path);
}

bool HeaderNameIs(std::string_view line, std::string_view name) {
    // The length test keeps the colon lookup inside the line.
    if (line.size() <= name.size() || line[name.size()] != ':') return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(line[i])) != std::tolower(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    return true;
}

std::string_view HeaderValue(const std::vector<std::string>& headers, std::string_view name) {
    for (const auto& line : headers) {
        if (!HeaderNameIs(line, name)) continue;
        std::string_view value(line);
        value.remove_prefix(name.size() + 1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        return value;
    }
    return {};
}

backend::HttpResponse Stopped() {
    backend::HttpResponse response;
    response.error = "the embedded server stopped";
    return response;
}

} // namespace

InProcessSender::InProcessSender(Router& router, unsigned threads) : router_(router) {
    for (unsigned i = 0; i < std::max(1u, threads); ++i) threads_.emplace_back([this] { Work(); });
}

InProcessSender::~InProcessSender() { Close(); }

void InProcessSender::Post(backend::HttpRequest request, Completion completion) {
    {
        std::lock_guard lock(mutex_);
        if (!closed_) {
            queue_.push_back({std::move(request), std::move(completion)});
            wake_.notify_one();
            return;
        }
    }
    // Called on the poster's own thread and outside the lock, so a completion that posts again
    // does not deadlock.
    completion(Stopped());
}

// Must run on a thread other than the workers, since it joins them. A repeated call after the join
// returns at once.
void InProcessSender::Close() {
    std::deque<Job> dropped;
    {
        std::lock_guard lock(mutex_);
        if (closed_ && threads_.empty()) return;
        closed_ = true;
        // Emptying the queue under the lock lets the workers exit after their current job; the
        // dropped jobs are failed only after the join.
        dropped.swap(queue_);
        wake_.notify_all();
    }
    for (auto& thread : threads_) {
        if (thread.joinable()) thread.join();
    }
    threads_.clear();
    for (auto& job : dropped) job.completion(Stopped());
}

backend::HttpResponse InProcessSender::Run(const backend::HttpRequest& request) {
    const RouteRequest routed{.method = "POST",
                              .target = TargetOf(request.url),
                              .authorization = HeaderValue(request.headers, "Authorization"),
                              .body = request.body};
    RouteResponse answer = router_.Handle(routed);
    backend::HttpResponse response;
    // Set for every status, so a 403 or 500 from the router still counts as an answer, unlike
    // Stopped, which fills in only an error.
    response.received = true;
    response.status = answer.status;
    response.body = std::move(answer.body);
    return response;
}

void InProcessSender::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return closed_ || !queue_.empty(); });
            // An empty queue here means the sender was closed, because the wait ends for no other
            // reason without a job.
            if (queue_.empty()) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        job.completion(Run(job.request));
    }
}

} // namespace atl::server
