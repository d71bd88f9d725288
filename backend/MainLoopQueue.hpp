#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace atl::backend {

/// Hands work from the threads that finish asynchronous operations to the
/// main loop: Post from any thread, Drain on the main loop (once per frame).
/// Work posted while draining runs on the next Drain.
class MainLoopQueue {
public:
    void Post(std::function<void()> work);
    /// Runs everything posted so far, in order.
    void Drain();

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> work_;
};

} // namespace atl::backend
