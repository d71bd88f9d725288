// Many calls of one player at once: each is one transaction.

#include "GameFixture.hpp"

#include <atomic>
#include <thread>

namespace atl::server::testing {
namespace {

using ConcurrencyTest = GameFixture;

TEST_F(ConcurrencyTest, FiftySimultaneousPurchasesSpendExactlyTheAmberThereIs) {
    Login();
    // Offer 1 (fixture) costs 20 amber: 430 amber pays for 21 of the 50.
    SetResources(430, 0, 0);
    constexpr int kThreads = 50;
    // A starting gate: each thread counts itself in and then spins until all 50 are there, so that
    // the purchases really overlap.
    std::atomic<int> ready{0};
    std::atomic<int> succeeded{0};
    std::atomic<int> refused{0};
    std::atomic<int> other{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&] {
            ready++;
            while (ready.load() < kThreads)
                std::this_thread::yield();
            // Calls the service directly, with the same body Raw() would build, and leaves all
            // checking to the main thread.
            CallOutcome outcome =
                service_->Call("buyItem", R"({"authaccount":"alice","itemid":"1"})", "alice");
            if (outcome.status != CallStatus::Ok) {
                other++;
            } else if (outcome.resultcode == 1) {
                succeeded++;
            } else if (outcome.resultcode == 0) {
                refused++;
            } else {
                other++;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(other.load(), 0);
    // 430 / 20 is 21 with 10 left over: 21 purchases succeed, 29 are refused, and the player ends
    // with 10 amber and 210 seed.
    EXPECT_EQ(succeeded.load(), 21);
    EXPECT_EQ(refused.load(), kThreads - 21);
    Json player = Player();
    EXPECT_EQ(player["amber"], 430 - 21 * 20);
    EXPECT_EQ(player["seed"], 21 * 10);
}

} // namespace
} // namespace atl::server::testing
