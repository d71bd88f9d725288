/*
 * Pins down how a backend call ends: a CallPromise is the writing side, the CallTask it hands out
 * is the reading side, and the first Complete, Fault or Cancel settles the outcome and triggers
 * the notice. The earlier tests drive a promise directly, including its loss by scope exit or move
 * assignment and a race between four threads. The later ones go through Functions, which passes
 * the request and its promise to a transport, so a transport that throws still leaves a finished
 * task behind.
 */
#include "backend/CallPromise.hpp"
#include "backend/Functions.hpp"
#include "tests/support/ScriptedTransport.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace atl::backend;
using atl::test::CallOutcome;
using atl::test::ScriptedTransport;

TEST(CallTask, FirstFinishWinsAndLaterOnesChangeNothing) {
    CallPromise promise;
    auto task = promise.Task();
    EXPECT_EQ(task->Status(), CallStatus::Pending);
    EXPECT_TRUE(promise.Complete("{\"resultcode\":1}"));
    EXPECT_FALSE(promise.Fault({{InnerErrorKind::Function, "INTERNAL", "late"}}));
    EXPECT_FALSE(promise.Cancel());
    EXPECT_TRUE(task->IsCompleted());
    EXPECT_EQ(task->ResultText(), "{\"resultcode\":1}");
    EXPECT_TRUE(task->InnerErrors().empty());
}

TEST(CallTask, IdentifiersDifferBetweenCalls) {
    CallPromise a, b;
    EXPECT_NE(a.Task()->Id(), b.Task()->Id());
    EXPECT_GT(a.Task()->Id(), 0u);
}

TEST(CallTask, NoticeAttachedBeforeFinishRunsOnTheFinishingThread) {
    CallPromise promise;
    auto task = promise.Task();
    std::thread::id ranOn;
    int runs = 0;
    task->ContinueWith([&](const std::shared_ptr<CallTask>& finished) {
        ranOn = std::this_thread::get_id();
        ++runs;
        EXPECT_EQ(finished.get(), task.get());
        EXPECT_TRUE(finished->IsFaulted());
    });
    std::thread::id workerId;
    std::thread worker([&] {
        workerId = std::this_thread::get_id();
        promise.Fault({{InnerErrorKind::Function, "INTERNAL", "boom"}});
    });
    // Joining orders the worker's plain writes to ranOn, runs and workerId before the reads below,
    // so none of them has to be atomic.
    worker.join();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn, workerId);
}

TEST(CallTask, NoticeAttachedAfterFinishRunsAtOnce) {
    CallPromise promise;
    auto task = promise.Task();
    promise.Complete("x");
    int runs = 0;
    task->ContinueWith([&](const std::shared_ptr<CallTask>&) { ++runs; });
    EXPECT_EQ(runs, 1);
}

TEST(CallTask, DroppedPromiseCancelsItsCall) {
    std::shared_ptr<CallTask> task;
    int runs = 0;
    {
        // The task outlives this scope through the outer pointer while the promise dies
        // unfinished. Its destructor has to cancel the call and run the notice, or a waiter would
        // hang.
        CallPromise promise;
        task = promise.Task();
        task->ContinueWith([&](const std::shared_ptr<CallTask>&) { ++runs; });
    }
    EXPECT_TRUE(task->IsCanceled());
    EXPECT_EQ(runs, 1);
}

TEST(CallTask, MoveAssignmentCancelsTheOverwrittenCall) {
    CallPromise first;
    auto overwritten = first.Task();
    CallPromise second;
    auto kept = second.Task();
    // The call that first held loses its promise here and is cancelled. The call of second moves
    // in still pending, and is finished through first from now on.
    first = std::move(second);
    EXPECT_TRUE(overwritten->IsCanceled());
    EXPECT_EQ(kept->Status(), CallStatus::Pending);
    first.Complete("ok");
    EXPECT_TRUE(kept->IsCompleted());
}

TEST(CallTask, ConcurrentFinishersProduceOneOutcomeAndOneNotice) {
    for (int round = 0; round < 50; ++round) {
        CallPromise promise;
        auto task = promise.Task();
        std::atomic<int> notices{0};
        task->ContinueWith([&](const std::shared_ptr<CallTask>&) { notices.fetch_add(1); });
        std::atomic<int> winners{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i) {
            threads.emplace_back([&, i] {
                // Threads 1 and 3 complete with "r1" and "r3" while 0 and 2 cancel, so either kind
                // of ending may win a round. That is why the test counts winners and notices and
                // leaves the final status alone.
                bool won = i % 2 ? promise.Complete("r" + std::to_string(i)) : promise.Cancel();
                if (won) winners.fetch_add(1);
            });
        }
        for (auto& t : threads) t.join();
        EXPECT_EQ(winners.load(), 1);
        EXPECT_EQ(notices.load(), 1);
    }
}

TEST(InnerError, TextFormNamesKindStatusAndMessage) {
    EXPECT_EQ((InnerError{InnerErrorKind::Function, "PERMISSION_DENIED", "not yours"}).ToString(),
              "FunctionError PERMISSION_DENIED: not yours");
    EXPECT_EQ((InnerError{InnerErrorKind::Transport, "", "connection refused"}).ToString(),
              "TransportError: connection refused");
}

TEST(Functions, CallsGoThroughTheTransportWithNameAndOrderedData) {
    auto transport = std::make_shared<ScriptedTransport>();
    Functions functions(transport);
    auto reference = functions.GetHttpsCallable("buyTileFromServer");
    EXPECT_EQ(reference.Name(), "buyTileFromServer");
    // The key "b" stands before "a" on purpose: a container sorted by key would fail the
    // comparison below. The entry without a value must arrive too, not be dropped.
    auto task = reference.Call(CallPayload{{"b", "2"}, {"a", std::nullopt}});
    auto bare = functions.GetHttpsCallable("helloauthget").Call();

    auto calls = transport->Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].id, task->Id());
    EXPECT_EQ(calls[0].function, "buyTileFromServer");
    EXPECT_EQ(calls[0].data, (CallPayload{{"b", "2"}, {"a", std::nullopt}}));
    EXPECT_EQ(calls[1].function, "helloauthget");
    // Calling without an argument sends no payload at all, which differs from sending an empty
    // one.
    EXPECT_FALSE(calls[1].data.has_value());

    transport->Finish(0, CallOutcome::Success("answer"));
    EXPECT_EQ(task->ResultText(), "answer");
    EXPECT_EQ(bare->Status(), CallStatus::Pending);
}

TEST(Functions, DefaultInstanceWithoutBackendFaultsEveryCall) {
    Functions::SetDefaultInstance(nullptr);
    auto task = Functions::DefaultInstance()->GetHttpsCallable("loginFromServer").Call(CallPayload{});
    ASSERT_TRUE(task->IsFaulted());
    ASSERT_EQ(task->InnerErrors().size(), 1u);
    EXPECT_EQ(task->InnerErrors()[0].status, "UNAVAILABLE");

    auto transport = std::make_shared<ScriptedTransport>();
    Functions::SetDefaultInstance(ScriptedTransport::MakeFunctions(transport));
    auto routed = Functions::DefaultInstance()->GetHttpsCallable("f").Call();
    EXPECT_EQ(routed->Status(), CallStatus::Pending);
    EXPECT_EQ(transport->Calls().size(), 1u);
    // The default instance is shared by the whole process, so it is reset here to keep this
    // scripted transport away from later tests.
    Functions::SetDefaultInstance(nullptr);
}

namespace {
class ThrowingTransport final : public Transport {
public:
    // The promise comes in by value, so the throw destroys it unfinished, and that cancels the
    // task. Call must also keep the exception from its caller.
    void Start(CallRequest, CallPromise) override { throw std::runtime_error("socket closed"); }
};
} // namespace

TEST(Functions, TransportThatThrowsYieldsAFinishedCall) {
    Functions functions(std::make_shared<ThrowingTransport>());
    auto task = functions.GetHttpsCallable("f").Call();
    EXPECT_TRUE(task->IsCanceled());
}
