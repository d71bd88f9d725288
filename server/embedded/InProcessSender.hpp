#pragma once

#include "backend/HttpSender.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace atl::server {

class Router;

/// Hands the game's requests to the router in this process: the same paths,
/// headers and JSON texts as over HTTP, without the sockets. A small worker
/// pool runs them and completes each on its worker thread, as the gateway
/// expects of any transport.
class InProcessSender final : public backend::HttpSender {
public:
    /// `router` must outlive Close() (or this sender).
    InProcessSender(Router& router, unsigned threads);
    ~InProcessSender() override;

    void Post(backend::HttpRequest request, Completion completion) override;
    /// Finishes the requests being run, fails those still queued ("the
    /// embedded server stopped") and joins the workers; later requests fail
    /// at once. After it the router is never touched again.
    void Close();

private:
    struct Job {
        backend::HttpRequest request;
        Completion completion;
    };
    void Work();
    backend::HttpResponse Run(const backend::HttpRequest& request);

    Router& router_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool closed_ = false;
    std::vector<std::thread> threads_;
};

} // namespace atl::server
