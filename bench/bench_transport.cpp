// Calls per second of the game server, in-process (the embedded server's
// sender) and over HTTP on the loopback (our load generator, keep-alive
// connections), with 1, 64 and 1,000 concurrent clients, for a read
// (getServerTimeFromServer) and a write (collectFoodFromServer on a ready
// tile). Each figure also gives p50/p99 latency and, over HTTP, the fewest
// answers any connection got and how many got none.
//
// Run: build/release/bench/atoll_bench_transport --benchmark_repetitions=3
//      --benchmark_report_aggregates_only=true

#include "LoadGenerator.hpp"
#include "ServerRig.hpp"

#include "engine/core/Clock.hpp"
#include "server/auth/AuthService.hpp"
#include "server/core/Router.hpp"
#include "server/embedded/InProcessSender.hpp"
#include "server/game/OpenGameService.hpp"
#include "server/http/HttpServer.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <condition_variable>
#include <filesystem>
#include <future>
#include <iostream>

namespace {

using namespace atl;
using Json = nlohmann::json;
namespace fs = std::filesystem;

using Account = bench::ServerAccount;

/// One server for every benchmark, with the in-process sender beside the
/// HTTP front end: as many workers as the game gives its embedded server.
struct Bench {
    static bench::ServerRig& Get() {
        static bench::ServerRig rig({.senderWorkers = 2});
        return rig;
    }
};

enum class Kind { Read, Write };

/// How many calls one measurement makes.
std::uint64_t Total(Kind kind, unsigned clients) {
    // A lone client waits for each answer before its next call, so it gets fewer calls; 1,000
    // clients share 60000 reads, 60 each on average.
    if (clients == 1) return kind == Kind::Read ? 5000 : 2000;
    return kind == Kind::Read ? 60000 : 20000;
}

/// The request source of a measurement: reads on one account per client,
/// writes each on a tile of its own that is ready.
struct Workload {
    Workload(Kind kind, unsigned clients, std::uint64_t total) : kind(kind) {
        auto& bench = Bench::Get();
        if (kind == Kind::Read) {
            // At most 64 accounts are made. With 1,000 clients, client 64 wraps round to account 0
            // and shares it with client 0.
            for (unsigned i = 0; i < std::min(clients, 64u); ++i) readers.push_back(bench.MakeAccount());
        } else {
            tiles = bench.ReadyTiles(total);
        }
    }
    // May be called from several threads at once: the lists stay fixed after construction and only
    // the atomic `nextTile` changes.
    bench::LoadRequest Next(unsigned client) {
        if (kind == Kind::Read) {
            const Account& account = readers[client % readers.size()];
            return {"/functions/getServerTimeFromServer", account.authorization,
                    Json{{"data", {{"authaccount", account.uid}}}}.dump()};
        }
        // Hands out each tile once and does not check the index, so a measurement must not make
        // more writes than there are tiles.
        const auto& [account, tile] = tiles[nextTile++];
        return {"/functions/collectFoodFromServer", account.authorization,
                Json{{"data", {{"tileid", tile}, {"authaccount", account.uid}}}}.dump()};
    }
    Kind kind;
    std::vector<Account> readers;
    std::vector<std::pair<Account, std::string>> tiles;
    std::atomic<std::size_t> nextTile{0};
};

void Report(benchmark::State& state, const bench::LoadResult& result) {
    // The benchmarks are registered with manual time, so this value is the reported duration and
    // the preparation of accounts and tiles stays out of it.
    state.SetIterationTime(result.seconds);
    state.counters["calls_per_s"] = result.callsPerSecond();
    state.counters["p50_ms"] = result.p50Ms;
    state.counters["p99_ms"] = result.p99Ms;
    state.counters["max_ms"] = result.maxMs;
    state.counters["failed"] = static_cast<double>(result.failed);
    state.counters["refused"] = static_cast<double>(result.gameRefused);
    state.counters["min_per_client"] = static_cast<double>(result.minPerConnection);
    state.counters["starved"] = static_cast<double>(result.starvedConnections);
}

void Http(benchmark::State& state, Kind kind) {
    const unsigned clients = static_cast<unsigned>(state.range(0));
    const std::uint64_t total = Total(kind, clients);
    for (auto _ : state) {
        state.PauseTiming();
        Workload work(kind, clients, total);
        state.ResumeTiming();
        const auto result = bench::RunHttpLoad(Bench::Get().port(), clients, clients == 1 ? 1 : 4, total,
                                               [&](unsigned client, std::uint64_t) { return work.Next(client); });
        Report(state, result);
    }
}

/// The embedded path: `clients` requests kept outstanding on the in-process
/// sender, each answered one followed by the client's next.
void InProcess(benchmark::State& state, Kind kind) {
    const unsigned clients = static_cast<unsigned>(state.range(0));
    const std::uint64_t total = Total(kind, clients);
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        state.PauseTiming();
        Workload work(kind, clients, total);
        state.ResumeTiming();
        std::atomic<std::uint64_t> remaining{total};
        std::atomic<std::uint64_t> failed{0}, refused{0};
        std::mutex mutex;
        std::condition_variable done;
        unsigned active = clients;
        std::vector<double> latencies;
        latencies.reserve(total);
        std::vector<std::uint64_t> perClient(clients, 0);
        std::function<void(unsigned)> send = [&](unsigned client) {
            std::uint64_t left = remaining.load();
            do {
                if (left == 0) {
                    std::lock_guard lock(mutex);
                    if (--active == 0) done.notify_all();
                    return;
                }
            } while (!remaining.compare_exchange_weak(left, left - 1));
            auto request = work.Next(client);
            const auto sent = Clock::now();
            Bench::Get().sender()->Post(
                {"http://embedded" + request.target, std::move(request.body), {"Authorization: " + request.authorization}},
                [&, client, sent](backend::HttpResponse response) {
                    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
                    if (response.status != 200) ++failed;
                    else if (response.body.find("\"resultcode\":1") == std::string::npos) ++refused;
                    {
                        std::lock_guard lock(mutex);
                        latencies.push_back(ms);
                        ++perClient[client];
                    }
                    send(client);
                });
        };
        const auto started = Clock::now();
        for (unsigned c = 0; c < clients; ++c) send(c);
        {
            std::unique_lock lock(mutex);
            done.wait(lock, [&] { return active == 0; });
        }
        bench::LoadResult result;
        result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
        std::sort(latencies.begin(), latencies.end());
        result.answered = latencies.size();
        result.failed = failed;
        result.gameRefused = refused;
        result.p50Ms = latencies[latencies.size() / 2];
        result.p99Ms = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
        result.maxMs = latencies.back();
        result.minPerConnection = *std::min_element(perClient.begin(), perClient.end());
        result.starvedConnections = static_cast<std::uint64_t>(std::count(perClient.begin(), perClient.end(), 0u));
        Report(state, result);
    }
}

void BM_HttpRead(benchmark::State& state) { Http(state, Kind::Read); }
void BM_HttpWrite(benchmark::State& state) { Http(state, Kind::Write); }
void BM_InProcessRead(benchmark::State& state) { InProcess(state, Kind::Read); }
void BM_InProcessWrite(benchmark::State& state) { InProcess(state, Kind::Write); }

// One iteration is already a whole load of Total calls, and a write load uses up its tiles, so
// each run makes just one.
#define ATOLL_LOAD(name) BENCHMARK(name)->Arg(1)->Arg(64)->Arg(1000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond)
ATOLL_LOAD(BM_InProcessRead);
ATOLL_LOAD(BM_InProcessWrite);
ATOLL_LOAD(BM_HttpRead);
ATOLL_LOAD(BM_HttpWrite);

} // namespace

BENCHMARK_MAIN();
