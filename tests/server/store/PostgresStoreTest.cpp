// What only the PostgreSQL store has: a database across the network, a pool
// of connections, row locks that can be waited on, texts the database
// cannot hold.

#include "StoreBackends.hpp"
#include "server/postgres/PgConnection.hpp"

#include <gtest/gtest.h>
#include <mutex>
#include <set>

#include <atomic>
#include <chrono>
#include <thread>

namespace atl::server::testing {
namespace {

using namespace std::chrono_literals;

TEST(RedactedUrlTest, APasswordNeverReachesAMessage) {
    const struct {
        const char* url;
        const char* shown;
    } cases[] = {
        {"postgresql://atoll:s3cret@db:5432/atoll", "postgresql://atoll:***@db:5432/atoll"},
        {"postgres://atoll:s3cret@db/atoll?sslmode=require", "postgres://atoll:***@db/atoll?sslmode=require"},
        {"postgresql://atoll@db/atoll", "postgresql://atoll@db/atoll"},
        {"postgresql://db/atoll?user=atoll&password=s3cret&sslmode=require",
         "postgresql://db/atoll?user=atoll&password=***&sslmode=require"},
        {"host=db user=atoll password=s3cret dbname=atoll", "host=db user=atoll password=*** dbname=atoll"},
        {"host=db password='s3 cr\\'et' dbname=atoll", "host=db password=*** dbname=atoll"},
        {"postgresql://:s3cret@db/atoll", "postgresql://:***@db/atoll"},
        {"postgresql:///atoll?host=/run/postgresql", "postgresql:///atoll?host=/run/postgresql"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RedactedUrl(c.url), c.shown) << c.url;
        EXPECT_EQ(RedactedUrl(c.url).find("s3"), std::string::npos) << c.url;
    }
}

class PostgresStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!backend_.Prepare()) {
            if (backend_.skipped()) GTEST_SKIP() << "no PostgreSQL on this machine (scripts/setup installs it)";
            FAIL() << "no database";
        }
    }
    std::unique_ptr<PostgresStore> Open(PostgresStoreSettings settings) {
        std::string error;
        auto store = PostgresStore::Open(settings, &error);
        EXPECT_TRUE(store) << error;
        return store;
    }
    std::unique_ptr<PostgresStore> Open() { return Open(backend_.PostgresSettings()); }

    StoreBackend backend_{StoreKind::PostgresRowLocks};
};

TEST_F(PostgresStoreTest, AnUnreachableDatabaseIsReportedWithoutItsPassword) {
    PostgresStoreSettings settings = backend_.PostgresSettings();
    // A port nobody listens on; the right password, which must not show.
    settings.url = "postgresql://atoll:" + backend_.cluster()->password() + "@127.0.0.1:1/none";
    std::string error;
    const auto started = std::chrono::steady_clock::now();
    auto store = PostgresStore::Open(settings, &error);
    EXPECT_FALSE(store);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 15s);
    EXPECT_NE(error.find("cannot connect"), std::string::npos) << error;
    EXPECT_EQ(error.find(backend_.cluster()->password()), std::string::npos) << error;

    settings.url = "postgresql://atoll:wrong@127.0.0.1:" + std::to_string(backend_.cluster()->port()) + "/" +
                   backend_.database();
    EXPECT_FALSE(PostgresStore::Open(settings, &error));
    EXPECT_NE(error.find("password authentication failed"), std::string::npos) << error;
    EXPECT_EQ(error.find("wrong"), std::string::npos) << error;
}

TEST_F(PostgresStoreTest, ATextWithANulByteIsRefusedNotCutShort) {
    auto store = Open();
    ASSERT_TRUE(store);
    // Cut at the NUL, "a\0b" would be stored as "a": another record's key.
    std::string error;
    const auto status = store->Run(
        TxMode::Write,
        [](StoreTransaction& tx) {
            game::TileData tile;
            tile.id = std::string("a\0b", 3);
            tx.PutTile("u", tile);
            return true;
        },
        &error);
    EXPECT_EQ(status, StoreStatus::Failed);
    EXPECT_NE(error.find("NUL"), std::string::npos) << error;
    std::size_t tiles = 99;
    store->Run(TxMode::Read, [&](StoreTransaction& tx) {
        tiles = tx.Tiles("u").size();
        return true;
    });
    EXPECT_EQ(tiles, 0u);
}

TEST_F(PostgresStoreTest, MoreCallersThanConnectionsAreAllServedInTurn) {
    PostgresStoreSettings settings = backend_.PostgresSettings();
    settings.poolSize = 2;
    auto store = Open(settings);
    ASSERT_TRUE(store);
    constexpr int kThreads = 12;
    constexpr int kEach = 10;
    std::atomic<int> ok{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                const auto status = store->Run(TxMode::Write, [&](StoreTransaction& tx) {
                    game::TileData tile;
                    tile.id = std::to_string(t) + "-" + std::to_string(i);
                    tx.PutTile("u", tile);
                    return true;
                });
                ok += status == StoreStatus::Ok;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(ok.load(), kThreads * kEach);
    const auto open = backend_.cluster()->Query(
        backend_.database(),
        "SELECT count(*) FROM pg_stat_activity WHERE application_name = 'atoll-server' AND datname = '" +
            backend_.database() + "'");
    ASSERT_EQ(open.size(), 1u);
    EXPECT_LE(std::stoi(open[0][0]), 2) << "the pool opened more connections than it may";
}

TEST_F(PostgresStoreTest, SubmittedWritesLeaveTheCallerAtOnceAndRunOnAsManyThreadsAsConnections) {
    PostgresStoreSettings settings = backend_.PostgresSettings();
    settings.poolSize = 3;
    auto store = Open(settings);
    ASSERT_TRUE(store);
    constexpr int kWrites = 12;
    std::atomic<bool> release{false};
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};
    std::atomic<int> answered{0};
    std::atomic<int> ok{0};
    std::mutex threadsMutex;
    std::set<std::thread::id> ranOn;
    for (int i = 0; i < kWrites; ++i) {
        store->Submit(
            TxMode::Write,
            [&, i](StoreTransaction& tx) {
                const int now = ++running;
                for (int seen = mostAtOnce.load(); now > seen && !mostAtOnce.compare_exchange_weak(seen, now);) {
                }
                {
                    std::lock_guard lock(threadsMutex);
                    ranOn.insert(std::this_thread::get_id());
                }
                // Held until every write was asked for (or, should asking
                // wait for the writes, for a while).
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
                while (!release && std::chrono::steady_clock::now() < until) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                game::TileData tile;
                tile.id = "s" + std::to_string(i);
                tx.PutTile("u", tile);
                --running;
                return true;
            },
            [&](StoreStatus status, std::string) {
                ok += status == StoreStatus::Ok;
                ++answered;
            });
    }
    EXPECT_EQ(answered.load(), 0) << "asking for a write waited for it";
    release = true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (answered.load() < kWrites && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(answered.load(), kWrites);
    EXPECT_EQ(ok.load(), kWrites);
    EXPECT_LE(mostAtOnce.load(), 3);
    EXPECT_EQ(ranOn.count(std::this_thread::get_id()), 0u);
    std::size_t tiles = 0;
    store->Run(TxMode::Read, [&](StoreTransaction& tx) {
        tiles = tx.Tiles("u").size();
        return true;
    });
    EXPECT_EQ(tiles, static_cast<std::size_t>(kWrites));
}

TEST_F(PostgresStoreTest, ConnectionsTheDatabaseDroppedAreReplacedUnnoticed) {
    auto store = Open();
    ASSERT_TRUE(store);
    auto add = [&](const std::string& id) {
        return store->Run(TxMode::Write, [&](StoreTransaction& tx) {
            game::TileData tile;
            tile.id = id;
            tx.PutTile("u", tile);
            return true;
        });
    };
    ASSERT_EQ(add("before"), StoreStatus::Ok);
    // As a database restart or an operator's pg_terminate_backend does.
    std::string error;
    ASSERT_TRUE(backend_.cluster()->Sql(backend_.database(),
                                        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                                        "application_name = 'atoll-server' AND datname = '" +
                                            backend_.database() + "'",
                                        &error))
        << error;
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(add("after"), StoreStatus::Ok);
    EXPECT_TRUE(store->Healthy());
    std::size_t tiles = 0;
    store->Run(TxMode::Read, [&](StoreTransaction& tx) {
        tiles = tx.Tiles("u").size();
        return true;
    });
    EXPECT_EQ(tiles, 2u);
}

TEST_F(PostgresStoreTest, AWriteThatWaitsTooLongForAPlayerIsBusyAndWritesNothing) {
    PostgresStoreSettings settings = backend_.PostgresSettings();
    settings.lockTimeout = 200ms;
    auto store = Open(settings);
    auto other = Open(settings);
    ASSERT_TRUE(store && other);
    ASSERT_EQ(store->Run(TxMode::Write,
                         [](StoreTransaction& tx) {
                             PlayerRow row;
                             row.uid = "u";
                             row.info.amber = 10;
                             tx.SavePlayer(row);
                             return true;
                         }),
              StoreStatus::Ok);
    StoreStatus waited = StoreStatus::Ok;
    std::string error;
    // The first write holds the player while a write of another server
    // comes for it.
    ASSERT_EQ(store->Run(TxMode::Write,
                         [&](StoreTransaction& tx) {
                             auto row = tx.LoadPlayer("u");
                             std::thread([&] {
                                 waited = other->Run(
                                     TxMode::Write,
                                     [](StoreTransaction& late) {
                                         auto row = late.LoadPlayer("u");
                                         row->info.amber = 0;
                                         late.SavePlayer(*row);
                                         return true;
                                     },
                                     &error);
                             }).join();
                             row->info.amber = 7;
                             tx.SavePlayer(*row);
                             return true;
                         }),
              StoreStatus::Ok);
    EXPECT_EQ(waited, StoreStatus::Busy) << error;
    std::int32_t amber = -1;
    other->Run(TxMode::Read, [&](StoreTransaction& tx) {
        amber = tx.LoadPlayer("u")->info.amber;
        return true;
    });
    EXPECT_EQ(amber, 7);
}

TEST_F(PostgresStoreTest, AStoreWhoseDatabaseStoppedIsUnhealthyAndBusy) {
    auto store = Open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Healthy());
    std::string error;
    // The database goes away under a running server: it says so, and no
    // call is answered as if written.
    ASSERT_TRUE(backend_.cluster()->Sql("postgres", "ALTER DATABASE " + backend_.database() +
                                                        " WITH ALLOW_CONNECTIONS false",
                                        &error))
        << error;
    ASSERT_TRUE(backend_.cluster()->Sql("postgres",
                                        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" +
                                            backend_.database() + "'",
                                        &error))
        << error;
    std::this_thread::sleep_for(100ms);
    std::string down;
    EXPECT_FALSE(store->Healthy(&down));
    EXPECT_NE(down.find("cannot connect"), std::string::npos) << down;
    const auto status = store->Run(
        TxMode::Write,
        [](StoreTransaction& tx) {
            game::TileData tile;
            tile.id = "lost";
            tx.PutTile("u", tile);
            return true;
        },
        &error);
    EXPECT_EQ(status, StoreStatus::Busy) << error;
    ASSERT_TRUE(backend_.cluster()->Sql("postgres", "ALTER DATABASE " + backend_.database() +
                                                        " WITH ALLOW_CONNECTIONS true",
                                        &error))
        << error;
    // The database answers again, but the last write failed for its sake:
    // unhealthy, with the reason, until a write commits.
    std::string reason;
    EXPECT_FALSE(store->Healthy(&reason));
    EXPECT_NE(reason.find("the last write failed"), std::string::npos) << reason;
    EXPECT_EQ(reason.find(backend_.cluster()->password()), std::string::npos) << reason;
    ASSERT_EQ(store->Run(TxMode::Write,
                         [](StoreTransaction& tx) {
                             tx.SetMaintenance(false);
                             return true;
                         }),
              StoreStatus::Ok);
    EXPECT_TRUE(store->Healthy(&reason)) << reason;
    std::size_t tiles = 99;
    EXPECT_EQ(store->Run(TxMode::Read,
                         [&](StoreTransaction& tx) {
                             tiles = tx.Tiles("u").size();
                             return true;
                         }),
              StoreStatus::Ok);
    EXPECT_EQ(tiles, 0u);
}

TEST_F(PostgresStoreTest, AStoppingServerBoundsEveryWriteWaitingForAPlayer) {
    auto store = Open();
    auto other = Open();
    ASSERT_TRUE(store && other);
    for (const char* uid : {"held", "free"}) {
        ASSERT_EQ(store->Run(TxMode::Write,
                             [&](StoreTransaction& tx) {
                                 PlayerRow row;
                                 row.uid = uid;
                                 tx.SavePlayer(row);
                                 return true;
                             }),
                  StoreStatus::Ok);
    }
    auto bump = [](const char* uid) {
        return [uid](StoreTransaction& tx) {
            auto row = tx.LoadPlayer(uid);
            row->info.amber += 1;
            tx.SavePlayer(*row);
            return true;
        };
    };
    // Another server holds "held" for longer than this one may wait.
    std::atomic<bool> holding{false};
    std::atomic<bool> release{false};
    std::thread holder([&] {
        other->Run(TxMode::Write, [&](StoreTransaction& tx) {
            auto row = tx.LoadPlayer("held");
            holding = true;
            while (!release) std::this_thread::sleep_for(5ms);
            row->info.amber += 100;
            tx.SavePlayer(*row);
            return true;
        });
    });
    while (!holding) std::this_thread::sleep_for(1ms);
    const auto started = std::chrono::steady_clock::now();
    store->CloseBy(started + 300ms);
    std::string error;
    const auto waited = store->Run(TxMode::Write, bump("held"), &error);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(waited, StoreStatus::Closed) << error;
    EXPECT_LT(took, 3s) << "the write waited past the deadline";
    // After the deadline no write starts, reads go on.
    EXPECT_EQ(store->Run(TxMode::Write, bump("free")), StoreStatus::Closed);
    std::int32_t amber = -1;
    EXPECT_EQ(store->Run(TxMode::Read,
                         [&](StoreTransaction& tx) {
                             amber = tx.LoadPlayer("free")->info.amber;
                             return true;
                         }),
              StoreStatus::Ok);
    EXPECT_EQ(amber, 0);
    release = true;
    holder.join();
    other->Run(TxMode::Read, [&](StoreTransaction& tx) {
        amber = tx.LoadPlayer("held")->info.amber;
        return true;
    });
    EXPECT_EQ(amber, 100) << "the write that held the player finished; the cancelled one left nothing";
}

TEST_F(PostgresStoreTest, AWriteThatHoldsItsPlayerAtTheDeadlineIsLetFinish) {
    auto store = Open();
    ASSERT_TRUE(store);
    ASSERT_EQ(store->Run(TxMode::Write,
                         [](StoreTransaction& tx) {
                             PlayerRow row;
                             row.uid = "u";
                             tx.SavePlayer(row);
                             return true;
                         }),
              StoreStatus::Ok);
    const auto status = store->Run(TxMode::Write, [&](StoreTransaction& tx) {
        auto row = tx.LoadPlayer("u");
        store->CloseBy(std::chrono::steady_clock::now() + 50ms);
        std::this_thread::sleep_for(200ms);
        row->info.amber = 9;
        tx.SavePlayer(*row);
        game::TileData tile;
        tile.id = "late";
        tx.PutTile("u", tile);
        return true;
    });
    EXPECT_EQ(status, StoreStatus::Ok);
    std::int32_t amber = -1;
    store->Run(TxMode::Read, [&](StoreTransaction& tx) {
        amber = tx.LoadPlayer("u")->info.amber;
        return true;
    });
    EXPECT_EQ(amber, 9);
}

} // namespace
} // namespace atl::server::testing
