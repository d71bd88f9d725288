#include "tests/game/gateway/GatewayFixture.hpp"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace atl;
using atl::backend::InnerErrorKind;
using atl::game::RTDBConnection;
using atl::game::RTDBResult;
using atl::test::CallOutcome;
using atl::test::GatewayTest;

namespace {

constexpr std::size_t kInitialCalls = 240;
constexpr std::size_t kFollowUpEvery = 8; // the callback of every 8th call sends one more request
constexpr std::size_t kTotalCalls = kInitialCalls + kInitialCalls / kFollowUpEvery;
constexpr std::size_t kWorkers = 4;

CallOutcome OutcomeFor(std::size_t index) {
    if (index % 7 == 3) return CallOutcome::Fault({{InnerErrorKind::Function, "INTERNAL", "boom"}});
    if (index % 11 == 5) return CallOutcome::Cancel();
    return CallOutcome::Success("answer-" + std::to_string(index));
}

int ExpectedCode(std::size_t index) {
    const auto outcome = OutcomeFor(index);
    return static_cast<int>(outcome.status == backend::CallStatus::Completed ? RTDBResult::Success
                                                                              : RTDBResult::FaultedOrCanceled);
}

} // namespace

// Calls finish on several worker threads at once while the main loop keeps
// draining; some callbacks send further requests from inside the drain.
TEST_F(GatewayTest, CallsFinishingOnManyThreadsAreEachDeliveredOnceInFinishOrder) {
    gateway->Init();
    std::vector<std::size_t> handedOver; // indexes into transport->Calls(), in delivery order
    std::vector<int> deliveriesPerCall(kTotalCalls, 0);
    std::vector<std::string> handled;
    gateway->GeneralErrorHandleCallback = [&](const std::string& text) { handled.push_back(text); };

    std::function<game::RTDBCallback(std::size_t)> callbackFor = [&](std::size_t index) -> game::RTDBCallback {
        return [&, index](RTDBConnection* sender, const game::GeneralEventArgs& args) {
            handedOver.push_back(index);
            ++deliveriesPerCall[index];
            EXPECT_EQ(args.Code, ExpectedCode(index)) << "call " << index;
            if (index < kInitialCalls && index % kFollowUpEvery == 0) {
                const std::size_t next = transport->Calls().size();
                sender->ClaimTrash(std::to_string(index), callbackFor(next));
            }
        };
    };
    for (std::size_t i = 0; i < kInitialCalls; ++i) gateway->CollectFood(std::to_string(i), callbackFor(i));

    // Worker k finishes the calls whose index is k modulo kWorkers, waiting for
    // follow-up calls to appear. The deadline only keeps a broken gateway from
    // hanging the test run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::atomic<bool> gaveUp{false};
    std::vector<std::thread> workers;
    for (std::size_t k = 0; k < kWorkers; ++k) {
        workers.emplace_back([&, k] {
            for (std::size_t index = k; index < kTotalCalls; index += kWorkers) {
                while (transport->Calls().size() <= index) {
                    if (std::chrono::steady_clock::now() > deadline) {
                        gaveUp = true;
                        return;
                    }
                    std::this_thread::yield();
                }
                transport->Finish(index, OutcomeFor(index));
            }
        });
    }
    while (handedOver.size() < kTotalCalls && std::chrono::steady_clock::now() < deadline) {
        gateway->DispatchFinished();
        std::this_thread::yield();
    }
    for (auto& worker : workers) worker.join();
    gateway->DispatchFinished();

    ASSERT_FALSE(gaveUp);
    ASSERT_EQ(handedOver.size(), kTotalCalls);
    for (std::size_t i = 0; i < kTotalCalls; ++i) EXPECT_EQ(deliveriesPerCall[i], 1) << "call " << i;
    EXPECT_EQ(handedOver, transport->FinishOrder());
    std::size_t successes = 0;
    for (std::size_t i = 0; i < kTotalCalls; ++i) successes += ExpectedCode(i) == static_cast<int>(RTDBResult::Success);
    EXPECT_EQ(handled.size(), successes);
    EXPECT_FALSE(gateway->IsWaiting());
}

// A gateway destroyed while its calls finish on other threads: the late
// notices find nothing and nothing is delivered.
TEST_F(GatewayTest, GatewayDestroyedWhileCallsFinishConcurrently) {
    gateway->Init();
    std::atomic<int> delivered{0};
    for (int i = 0; i < 64; ++i)
        gateway->GetServerTime([&](RTDBConnection*, const game::GeneralEventArgs&) { delivered.fetch_add(1); });
    std::vector<std::thread> finishing;
    for (std::size_t i = 0; i < 64; ++i) finishing.push_back(transport->FinishAsync(i, CallOutcome::Success("t")));
    gateway.reset();
    for (auto& t : finishing) t.join();
    EXPECT_EQ(delivered.load(), 0);
}
