// The PostgreSQL store and several servers on it, in one run, side by side:
//  - pgbench's simple-update transactions at 64 clients on a throwaway
//    cluster (fsync and synchronous commit on), next to the store's own
//    write calls at 64 clients on the same cluster, each way of keeping
//    writes of one player apart, on 64 players and on one;
//  - read and write calls through HAProxy to 1, 2 and 3 atoll-server
//    processes sharing that database (2 workers each, as machines of a
//    fixed size would be).
//
//   build/release/bench/atoll_bench_postgres --benchmark_repetitions=3
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
//
// (interleaved, so that the load of a shared machine falls on every case alike).

#include "LoadGenerator.hpp"
#include "server/postgres/PostgresStore.hpp"
#include "tests/server/cluster/ClusterRig.hpp"
#include "tests/support/PgCluster.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <regex>

namespace {

using namespace atl;
using namespace atl::server;

constexpr int kClients = 64;

/// The cluster every benchmark of this run shares, started at first use.
atl::testing::PgCluster& Cluster() {
    static std::unique_ptr<atl::testing::PgCluster> cluster = [] {
        std::string why;
        auto started = atl::testing::PgCluster::Start(
            {.root = ATOLL_BINARY_DIR, .name = "bench", .durable = true, .maxConnections = 400}, &why);
        if (!started) {
            std::cerr << "bench_postgres: no PostgreSQL cluster: " << why << "\n";
            std::exit(1);
        }
        return started;
    }();
    return *cluster;
}

/// A fresh database of the cluster (a name per benchmark).
std::string Database(const std::string& name) {
    static std::map<std::string, std::string> made;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    if (auto found = made.find(name); found != made.end()) return found->second;
    std::string error;
    const std::string url = Cluster().CreateDatabase(name, &error);
    if (url.empty()) {
        std::cerr << "bench_postgres: " << error << "\n";
        std::exit(1);
    }
    return made[name] = url;
}

/// pgbench -N (simple update: BEGIN, UPDATE pgbench_accounts, SELECT,
/// INSERT INTO pgbench_history, END) with prepared statements.
void PgbenchSimpleUpdate(benchmark::State& state) {
    const std::string url = Database("pgbench");
    const std::string pgbench = (Cluster().bin() / "pgbench").string();
    const std::string connection = "-h 127.0.0.1 -p " + std::to_string(Cluster().port()) + " -U atoll pgbench";
    ::setenv("PGPASSWORD", Cluster().password().c_str(), 1);
    static bool initialised = false;
    if (!initialised) {
        // Scale 64: one branch row per client, so that the clients do not
        // queue on the branches' rows (-N leaves those alone anyway).
        if (std::system((pgbench + " -i -q -s 64 " + connection + " >/dev/null 2>&1").c_str()) != 0) {
            state.SkipWithError("pgbench -i failed");
            return;
        }
        initialised = true;
    }
    const int clients = static_cast<int>(state.range(0));
    double tps = 0;
    for (auto _ : state) {
        const std::string command = pgbench + " -N -M prepared -c " + std::to_string(clients) + " -j 8 -T 5 " +
                                    connection + " 2>/dev/null";
        FILE* out = ::popen(command.c_str(), "r");
        std::string text;
        char buffer[512];
        while (out && std::fgets(buffer, sizeof buffer, out)) text += buffer;
        if (out) ::pclose(out);
        std::smatch match;
        if (!std::regex_search(text, match, std::regex("tps = ([0-9.]+)"))) {
            state.SkipWithError("no tps in pgbench's output");
            return;
        }
        tps = std::stod(match[1]);
        state.SetIterationTime(5.0);
    }
    state.counters["tps"] = tps;
}
BENCHMARK(PgbenchSimpleUpdate)->Arg(kClients)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

/// One store per (isolation, players) pair, with its players made.
PostgresStore& StoreFor(WriteIsolation isolation, int players) {
    static std::map<std::pair<int, int>, std::unique_ptr<PostgresStore>> stores;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    auto& store = stores[{static_cast<int>(isolation), players}];
    if (!store) {
        PostgresStoreSettings settings;
        settings.url = Database("store_" + std::to_string(static_cast<int>(isolation)) + "_" + std::to_string(players));
        settings.poolSize = kClients;
        settings.isolation = isolation;
        settings.maxAttempts = 1000;
        std::string error;
        store = PostgresStore::Open(settings, &error);
        if (!store) {
            std::cerr << "bench_postgres: " << error << "\n";
            std::exit(1);
        }
        store->Run(TxMode::Write, [&](StoreTransaction& tx) {
            for (int i = 0; i < players; ++i) {
                PlayerRow row;
                row.uid = "p" + std::to_string(i);
                row.info.amber = 1000000;
                tx.SavePlayer(row);
                game::TileData tile;
                tile.id = "t";
                tx.PutTile(row.uid, tile);
            }
            return true;
        });
    }
    return *store;
}

/// A write call of the game's shape (as collectFoodFromServer): the player
/// (locked), one tile, the tile and the player written back; one
/// transaction. range(0): the players the threads spread over (1: all on
/// one player); range(1): 0 row locks, 1 SERIALIZABLE.
void StoreWriteCalls(benchmark::State& state) {
    const int players = static_cast<int>(state.range(0));
    const auto isolation = state.range(1) ? WriteIsolation::Serializable : WriteIsolation::RowLocks;
    PostgresStore& store = StoreFor(isolation, players);
    const std::uint64_t retriesBefore = store.retries();
    const std::string uid = "p" + std::to_string(state.thread_index() % players);
    std::int64_t failed = 0;
    for (auto _ : state) {
        const auto status = store.Run(TxMode::Write, [&](StoreTransaction& tx) {
            auto row = tx.LoadPlayer(uid);
            auto tile = tx.Tile(uid, "t");
            tile->level += 1;
            tx.PutTile(uid, *tile);
            row->info.amber -= 1;
            tx.SavePlayer(*row);
            return true;
        });
        failed += status != StoreStatus::Ok;
    }
    state.counters["calls/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["failed"] = benchmark::Counter(static_cast<double>(failed), benchmark::Counter::kAvgThreads);
    if (state.thread_index() == 0) {
        state.counters["retries"] = static_cast<double>(store.retries() - retriesBefore);
    }
}
// A fixed count of calls per thread (not a minimum time), so that the
// repetitions can be interleaved with the other cases.
BENCHMARK(StoreWriteCalls)
    ->ArgNames({"players", "serializable"})
    ->Args({kClients, 0})
    ->Args({kClients, 1})
    ->Threads(kClients)
    ->Iterations(600)
    ->UseRealTime();
BENCHMARK(StoreWriteCalls)
    ->ArgNames({"players", "serializable"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Threads(kClients)
    ->Iterations(60)
    ->UseRealTime();

/// A read call of the game's shape (as getPlayerTileFromServer): the player
/// and its tiles in one snapshot.
void StoreReadCalls(benchmark::State& state) {
    PostgresStore& store = StoreFor(WriteIsolation::RowLocks, kClients);
    const std::string uid = "p" + std::to_string(state.thread_index() % kClients);
    for (auto _ : state) {
        store.Run(TxMode::Read, [&](StoreTransaction& tx) {
            benchmark::DoNotOptimize(tx.LoadPlayer(uid));
            benchmark::DoNotOptimize(tx.Tiles(uid));
            return true;
        });
    }
    state.counters["calls/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(StoreReadCalls)->Threads(kClients)->Iterations(4000)->UseRealTime();

/// Game calls to range(0) servers on one database, 64 keep-alive
/// connections, each its own player. range(1): 0 reads
/// (getPlayerInfoFromServer: the player read), 1 writes (updateLanguage:
/// the player read, locked and written back). range(2): 0 through HAProxy, 1 straight to the
/// servers (the connections dealt over them), to see what the front costs.
void ServersBehindHaproxy(benchmark::State& state) {
    const int servers = static_cast<int>(state.range(0));
    const bool writes = state.range(1) != 0;
    const bool direct = state.range(2) != 0;
    server::testing::ClusterRig rig;
    std::string why;
    bool noWay = false;
    if (!rig.Start({.servers = servers, .workers = 2, .ioThreads = 1, .durable = true,
                    .name = "bench-servers-" + std::to_string(servers) + (writes ? "w" : "r")},
                   &why, &noWay)) {
        state.SkipWithError(why.c_str());
        return;
    }
    struct Player {
        std::string uid;
        std::string authorization;
    };
    std::vector<Player> players;
    for (int i = 0; i < kClients; ++i) {
        // Each player from a loopback address of its own, as players come
        // from addresses of their own: the sign-up limits count by address.
        server::testing::HttpConnection setup(rig.front(), "127.0.1." + std::to_string(i + 1));
        auto [status, session] = setup.Post("/auth/signInAnonymously", server::testing::Json::object());
        if (status != 200) {
            state.SkipWithError("sign-in failed");
            return;
        }
        Player player{session["localId"], "Bearer " + session["idToken"].get<std::string>()};
        setup.Post("/functions/loginFromServer",
                   {{"data", {{"authaccount", player.uid}, {"language", "10"}, {"deeplinksource", "0"},
                              {"recommendationsource", "0"}}}},
                   session["idToken"]);
        players.push_back(player);
    }
    // A few seconds of load each: long enough that the machine's other
    // work averages out over the runs (run with random interleaving).
    const std::uint64_t calls = writes ? 30000 : 100000;
    auto request = [&](const Player& player, std::uint64_t sequence) {
        bench::LoadRequest request;
        request.authorization = player.authorization;
        if (writes) {
            request.target = "/functions/updateLanguage";
            request.body = R"({"data":{"authaccount":")" + player.uid + R"(","language":")" +
                           (sequence % 2 ? "10" : "34") + R"("}})";
        } else {
            request.target = "/functions/getPlayerInfoFromServer";
            request.body = R"({"data":{"authaccount":")" + player.uid + R"("}})";
        }
        return request;
    };
    bench::LoadResult result;
    for (auto _ : state) {
        if (direct) {
            // One load per server, side by side, its share of the players each.
            std::vector<bench::LoadResult> parts(static_cast<std::size_t>(servers));
            std::vector<std::thread> loads;
            const unsigned each = kClients / static_cast<unsigned>(servers);
            for (int i = 0; i < servers; ++i) {
                loads.emplace_back([&, i] {
                    parts[i] = bench::RunHttpLoad(rig.serverPort(i), each, 2, calls / servers,
                                                  [&, i](unsigned connection, std::uint64_t sequence) {
                                                      return request(players[i * each + connection], sequence);
                                                  });
                });
            }
            for (auto& load : loads) load.join();
            result = {};
            for (const auto& part : parts) {
                result.answered += part.answered;
                result.failed += part.failed;
                result.gameRefused += part.gameRefused;
                result.seconds = std::max(result.seconds, part.seconds);
                result.p99Ms = std::max(result.p99Ms, part.p99Ms);
            }
            state.SetIterationTime(result.seconds);
            continue;
        }
        result = bench::RunHttpLoad(rig.front(), kClients, 4, calls, [&](unsigned connection, std::uint64_t sequence) {
            return request(players[connection], sequence);
        });
        state.SetIterationTime(result.seconds);
    }
    state.counters["calls/s"] = result.callsPerSecond();
    state.counters["p99_ms"] = result.p99Ms;
    state.counters["failed"] = static_cast<double>(result.failed + result.gameRefused);
}
BENCHMARK(ServersBehindHaproxy)
    ->ArgNames({"servers", "writes", "direct"})
    ->ArgsProduct({{1, 2, 3}, {0, 1}, {0, 1}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
