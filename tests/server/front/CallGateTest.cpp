#include "server/core/CallGate.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace atl::server {
namespace {

TEST(CallGateTest, ADeletionWaitsForTheUsersCallsAndHoldsOffNewOnes) {
    CallGate gate;
    auto inFlight = gate.Enter("ann");
    ASSERT_TRUE(inFlight);
    std::atomic<bool> began{false};
    std::optional<CallGate::Pass> deletion;
    std::thread deleter([&] {
        if (auto pass = gate.BeginDeletion("ann")) deletion.emplace(std::move(*pass));
        began = true;
    });
    // Once the deletion has shown up, no call of ann gets in...
    while (gate.Enter("ann")) std::this_thread::yield();
    // ...while it still waits for the one in flight; other users go on.
    EXPECT_FALSE(began.load());
    EXPECT_TRUE(gate.Enter("bob"));
    EXPECT_FALSE(gate.BeginDeletion("ann")) << "one deletion of a user at a time";
    inFlight.reset();
    deleter.join();
    ASSERT_TRUE(began.load());
    ASSERT_TRUE(deletion);
    EXPECT_FALSE(gate.Enter("ann"));
    deletion.reset();
    EXPECT_TRUE(gate.Enter("ann")) << "after the deletion the gate is open (the store says who is gone)";
}

TEST(CallGateTest, ManyCallsOfManyUsersComeAndGo) {
    CallGate gate;
    std::vector<std::thread> threads;
    std::atomic<int> refused{0};
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                const std::string user = "user" + std::to_string((t * 7 + i) % 50);
                if (!gate.Enter(user)) ++refused;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(refused.load(), 0);
    // Every pass was given back: a deletion of any of them starts at once.
    for (int u = 0; u < 50; ++u) EXPECT_TRUE(gate.BeginDeletion("user" + std::to_string(u))) << u;
}

} // namespace
} // namespace atl::server
