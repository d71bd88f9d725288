/*
 * Queues callables from any thread under a mutex and runs them in batches on the thread that calls
 * Drain.
 */
#include "engine/core/MainLoopDispatcher.hpp"

#include "engine/core/Log.hpp"

#include <exception>
#include <utility>

namespace atl::engine {

void MainLoopDispatcher::Post(std::function<void()> work) {
    // Calling an empty function would throw in Drain, so it is dropped here.
    if (!work) return;
    std::lock_guard lock(mutex_);
    work_.push_back(std::move(work));
}

void MainLoopDispatcher::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole queue lets the items run without the lock: one of them can call Post,
        // and its work lands in work_ for a later Drain.
        batch.swap(work_);
    }
    for (auto& work : batch) {
        try {
            work();
        } catch (const std::exception& e) {
            Log::Error(std::string("main loop: posted work failed: ") + e.what());
        } catch (...) {
            Log::Error("main loop: posted work failed");
        }
    }
}

std::size_t MainLoopDispatcher::pending() const {
    std::lock_guard lock(mutex_);
    return work_.size();
}

} // namespace atl::engine
