/*
 * Checks that a continuation handed to the engine's main loop waits for Engine::Step and runs on
 * the thread that steps, whether the task had finished before the attach or is faulted later by a
 * worker. Both tests look at the result before the step and again after it.
 */
#include "backend/AsyncTask.hpp"
#include "engine/core/Engine.hpp"

#include <gtest/gtest.h>

#include <thread>

using namespace atl;
using backend::AsyncTask;

namespace {

TEST(AsyncTask, MainLoopContinuationOfAFinishedTaskWaitsForTheNextDrain) {
    engine::Engine engine;
    auto task = AsyncTask<int>::Completed(7);
    int seen = 0;
    task->ContinueOnMainLoop(engine.mainLoopHandle(), [&](const std::shared_ptr<AsyncTask<int>>& t) { seen = t->Result(); });
    EXPECT_EQ(seen, 0);  // never inside the call that attached it
    engine.Step(0.1f);
    EXPECT_EQ(seen, 7);
}

TEST(AsyncTask, MainLoopContinuationOfATaskFinishedOnAWorkerRunsOnTheMainLoop) {
    engine::Engine engine;
    auto task = AsyncTask<int>::Make();
    std::thread::id ranOn;
    task->ContinueOnMainLoop(engine.mainLoopHandle(), [&](const std::shared_ptr<AsyncTask<int>>& t) {
        EXPECT_TRUE(t->IsFaulted());
        ranOn = std::this_thread::get_id();
    });
    std::thread worker([task] { task->Fault("offline"); });
    worker.join();
    // The join means the fault is already in place, so a default thread id here shows the
    // continuation was queued, not run by the worker.
    EXPECT_EQ(ranOn, std::thread::id{});
    engine.Step(0.1f);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

} // namespace
