#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

namespace atl::test {

/// Blocks until an asynchronous backend task has finished (on whatever thread
/// finishes it), failing the test after ten seconds; returns the task.
template <class Task>
std::shared_ptr<Task> Await(std::shared_ptr<Task> task) {
    auto done = std::make_shared<std::promise<void>>();
    auto future = done->get_future();
    task->ContinueWith([done](const auto&) { done->set_value(); });
    EXPECT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    return task;
}

} // namespace atl::test
