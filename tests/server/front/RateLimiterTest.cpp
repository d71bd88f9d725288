#include "server/auth/RateLimiter.hpp"

#include <gtest/gtest.h>

namespace atl::server {
namespace {

using namespace std::chrono_literals;

TEST(RateLimiterTest, AllowsOneSecondOfCallsThenRefillsAtTheRate) {
    auto now = std::chrono::steady_clock::time_point{} + 1h;
    RateLimiter limiter(5, [&] { return now; });
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(limiter.Allow("ann")) << i;
    EXPECT_FALSE(limiter.Allow("ann"));
    // Another user has a bucket of her own.
    EXPECT_TRUE(limiter.Allow("bob"));
    now += 200ms;  // one call's worth
    EXPECT_TRUE(limiter.Allow("ann"));
    EXPECT_FALSE(limiter.Allow("ann"));
    now += 10s;  // never more than the burst
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(limiter.Allow("ann")) << i;
    EXPECT_FALSE(limiter.Allow("ann"));
}

TEST(RateLimiterTest, ZeroMeansNoLimit) {
    RateLimiter limiter(0);
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(limiter.Allow("ann"));
}

} // namespace
} // namespace atl::server
