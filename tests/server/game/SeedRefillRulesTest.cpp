// Seeds refill on their own: one every refill period up to the cap, counted
// from the refill time kept in the player record.

#include "GameFixture.hpp"

#include "records/tables/GlobalDefine.hpp"

namespace atl::server::testing {
namespace {

using game::GlobalDefine;
using SeedRefillRulesTest = GameFixture;

constexpr auto kPeriod = static_cast<int>(GlobalDefine::SeedUpdateSecond);
constexpr int kCap = GlobalDefine::max_refill_seed;

/// The stored record's seeds and refill time (no rules applied).
std::pair<std::int32_t, double> Stored(const fs::path& dir) {
    std::string error;
    auto store = SqliteStore::Open(dir / "game.sqlite3", &error);
    std::pair<std::int32_t, double> out{-1, -1};
    if (!store) return out;
    store->Run(TxMode::Read, [&](StoreTransaction& tx) {
        if (auto row = tx.LoadPlayer("alice")) out = {row->info.seed, row->info.seedupdatesecond};
        return true;
    });
    return out;
}

TEST_F(SeedRefillRulesTest, OneSeedEveryPeriodUpToTheCap) {
    struct Case {
        const char* name;
        std::int32_t seed;
        int waited; // seconds after the last refill
        std::int32_t expected;
    };
    const Case cases[] = {
        {"a second short of a period", 40, kPeriod - 1, 40},
        {"one period", 40, kPeriod, 40 + GlobalDefine::SeedUpdateAmount},
        {"three periods and a bit", 40, 3 * kPeriod + 299, 40 + 3 * GlobalDefine::SeedUpdateAmount},
        {"more periods than the cap needs", kCap - 2, 10 * kPeriod, kCap},
        {"at the cap", kCap, 10 * kPeriod, kCap},
        {"above the cap: bought seeds are kept", kCap + 30, 10 * kPeriod, kCap + 30},
        {"none left", 0, 2 * kPeriod, 2 * GlobalDefine::SeedUpdateAmount},
    };
    Login();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t now = clock_->UtcNow().time_since_epoch() / std::chrono::seconds(1);
        Edit([&](StoreTransaction& tx, const std::string& uid) {
            auto row = tx.LoadPlayer(uid);
            row->info.seed = c.seed;
            row->info.seedupdatesecond = static_cast<double>(now);
            tx.SavePlayer(*row);
        });
        Advance(std::chrono::seconds(c.waited));
        EXPECT_EQ(Player()["seed"], c.expected);
    }
}

TEST_F(SeedRefillRulesTest, RefillsAreCountedFromTheStoredTimeAcrossRestarts) {
    Json first = Login();
    const std::int32_t seeds = first["seed"];
    EXPECT_EQ(first["seedupdatesecond"].get<double>(), static_cast<double>(kStart)) << "a new account starts counting";
    Advance(std::chrono::seconds(kPeriod + 100));
    // A read answers the refill without keeping it; the next read counts
    // from the same stored time, so it neither loses nor repeats it.
    EXPECT_EQ(Player()["seed"], seeds + 1);
    EXPECT_EQ(Stored(dir_).first, seeds) << "a plain read keeps nothing";
    Reopen();
    Advance(std::chrono::seconds(2 * kPeriod));
    Json later = Player();
    EXPECT_EQ(later["seed"], seeds + 3);
    EXPECT_EQ(later["seedupdatesecond"].get<double>(), static_cast<double>(kStart + 3 * kPeriod))
        << "the next refill keeps the period's phase";
    // The client's refresh keeps what it shows.
    Json refreshed = Call("refreshUserFromServer")["data"]["playerinfo"];
    EXPECT_EQ(refreshed["seed"], seeds + 3);
    EXPECT_EQ(Stored(dir_), (std::pair<std::int32_t, double>{seeds + 3, kStart + 3.0 * kPeriod}));
    Reopen();
    Advance(std::chrono::seconds(kPeriod - 100));
    EXPECT_EQ(Player()["seed"], seeds + 4) << "the stored phase survives the restart";
}

TEST_F(SeedRefillRulesTest, NoRefillTimeIsSavedUpWhileAtTheCap) {
    Login();
    SetResources(500, kCap, 50);
    Advance(std::chrono::seconds(50 * kPeriod));
    const std::string tile = TileAt(11, 11);
    // Planting spends below the cap; the first refill comes a whole period
    // after the spending, not at once for the time spent full.
    Json planted = Call("setTileProduceFromServer", {{"tileid", tile}});
    ASSERT_EQ(planted["resultcode"], 1);
    const std::int32_t after = planted["data"]["playerinfo"]["seed"];
    ASSERT_LT(after, kCap);
    Advance(std::chrono::seconds(kPeriod - 1));
    EXPECT_EQ(Player()["seed"], after);
    Advance(std::chrono::seconds(1));
    EXPECT_EQ(Player()["seed"], after + 1);
}

TEST_F(SeedRefillRulesTest, ARecordWithoutARefillTimeStartsCountingNow) {
    Login();
    const std::int64_t now = kStart;
    Edit([&](StoreTransaction& tx, const std::string& uid) {
        auto row = tx.LoadPlayer(uid);
        row->info.seed = 10;
        row->info.seedupdatesecond = 0; // an account from before the refills
        tx.SavePlayer(*row);
    });
    Advance(std::chrono::seconds(kPeriod - 1));
    Json read = Player();
    EXPECT_EQ(read["seed"], 10) << "no refills for the years since 1970";
    EXPECT_EQ(read["seedupdatesecond"].get<double>(), static_cast<double>(now + kPeriod - 1));
}

} // namespace
} // namespace atl::server::testing
