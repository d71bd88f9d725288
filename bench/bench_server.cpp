// The game service's Call in-process: a read (the server time) and a write
// (collecting the food of a ready tile: one store transaction that reads the
// player and the tile and writes both back, committed to the WAL).
//
//   build/debug/bench/atoll_bench_server --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// items_per_second is calls per second over all threads.

#include "server/game/GameService.hpp"
#include "server/store/SqliteStore.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <mutex>
#include <random>
#include <string>

namespace {

using namespace atl;
using namespace atl::server;
namespace fs = std::filesystem;

// Calls the game service directly from one and from eight threads. All runs share one service,
// opened on first use over a new temporary directory, so what one run writes is still there for
// the next. Each collecting thread therefore signs in as a new player and seeds its own tiles
// before its loop, writing them to the database file through a second store rather than through
// the service. This constant is both the number of tiles seeded and the number of calls made per
// thread.
constexpr int kCollectsPerThread = 4000;

struct Bench {
    fs::path dir;
    std::unique_ptr<GameService> service;

    Bench() {
        dir = fs::temp_directory_path() / ("atoll-bench-server-" + std::to_string(std::random_device{}()));
        GameServiceSettings settings;
        settings.dataDir = dir;
        settings.tablesDir = fs::path(ATOLL_SOURCE_DIR) / "assets/tables";
        std::string error;
        service = OpenGameService(settings, &error);
        if (!service) throw std::runtime_error(error);
    }
    ~Bench() {
        // The service goes first, so that it no longer uses the directory when the files are
        // deleted.
        service.reset();
        fs::remove_all(dir);
    }
};

Bench& Shared() {
    // Initialisation of a local static is thread-safe, which matters because eight threads can
    // arrive here together. If the constructor throws, the next call tries again.
    static Bench bench;
    return bench;
}

// The extra text must bring its own leading comma, and nothing is escaped. Data("a",
// ",\"tileid\":\"7\"") gives {"authaccount":"a","tileid":"7"}.
std::string Data(const std::string& uid, const std::string& more = {}) {
    return "{\"authaccount\":\"" + uid + "\"" + more + "}";
}

void ServerTime(benchmark::State& state) {
    Bench& bench = Shared();
    const std::string uid = "reader-" + std::to_string(state.thread_index());
    const std::string data = Data(uid);
    for (auto _ : state) {
        CallOutcome outcome = bench.service->Call("getServerTimeFromServer", data, uid);
        if (outcome.resultcode != 1) state.SkipWithError("getServerTimeFromServer refused");
        benchmark::DoNotOptimize(outcome);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ServerTime)->Threads(1)->Threads(8)->UseRealTime();

void CollectFoodOnAReadyTile(benchmark::State& state) {
    Bench& bench = Shared();
    // Atomic because the threads of a run enter together; it keeps counting across runs, so no
    // player is used twice.
    static std::atomic<int> run{0};
    const std::string uid = "farmer-" + std::to_string(run++);
    // A player whose island holds one ready tile for every call to come.
    bench.service->Call("loginFromServer",
                        Data(uid, R"(,"language":"10","deeplinksource":"0","recommendationsource":"0")"),
                        uid);
    std::vector<std::string> tiles;
    {
        std::string error;
        auto store = SqliteStore::Open(bench.dir / "game.sqlite3", &error);
        store->Run(TxMode::Write, [&](StoreTransaction& tx) {
            // The player's first tile serves as the pattern, so sign-in must have left at least
            // one.
            auto first = tx.Tiles(uid).front();
            for (int i = 0; i < kCollectsPerThread; ++i) {
                game::TileData tile = first;
                tile.id = tx.NewObjectId();
                // Twenty tiles to a row: i = 45 goes to (5, 2), and 4,000 tiles fill 200 rows
                // without sharing a cell.
                tile.coorx = i % 20;
                tile.coory = i / 20;
                tile.isgeneratingfood = true;
                tile.startfoodtime = 0;
                tile.waitfoodtime = 60;
                tx.PutTile(uid, tile);
                tiles.push_back(tile.id);
            }
            return true;
        });
    }
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string data = Data(uid, ",\"tileid\":\"" + tiles[next++ % tiles.size()] + "\"");
        CallOutcome outcome = bench.service->Call("collectFoodFromServer", data, uid);
        if (outcome.resultcode != 1) state.SkipWithError("collectFoodFromServer refused");
        benchmark::DoNotOptimize(outcome);
    }
    state.SetItemsProcessed(state.iterations());
}
// The iteration count is fixed and applies to each thread, so every seeded tile is collected
// exactly once; a count chosen by the library could wrap round to tiles already collected.
BENCHMARK(CollectFoodOnAReadyTile)->Threads(1)->Threads(8)->Iterations(kCollectsPerThread)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
