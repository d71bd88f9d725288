/*
 * Drain swaps the queue out under the lock and runs it unlocked, so work may itself call Post
 * without deadlock.
 */
#include "backend/MainLoopQueue.hpp"

#include <utility>

namespace atl::backend {

void MainLoopQueue::Post(std::function<void()> work) {
    if (!work) return;
    std::lock_guard lock(mutex_);
    work_.push_back(std::move(work));
}

void MainLoopQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(work_);
    }
    for (auto& work : batch) work();
}

} // namespace atl::backend
