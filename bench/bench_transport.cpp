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

const std::string kKey(48, 'b');

struct Account {
    std::string uid;
    std::string authorization;
};

/// One server for every benchmark: the store in a temporary folder, a
/// manual clock so prepared tiles can be made ready, the router, the HTTP
/// front end and the in-process sender.
class Bench {
public:
    static Bench& Get() {
        static Bench bench;
        return bench;
    }

    server::Router& router() { return *router_; }
    server::InProcessSender& sender() { return *sender_; }
    std::uint16_t port() const { return http_->port(); }

    /// A new user of the sign-in service, logged in to the game.
    Account MakeAccount() {
        const Json session = Json::parse(auth_->Handle("signInAnonymously", "{}").body);
        Account account{session["localId"], "Bearer " + session["idToken"].get<std::string>()};
        Call(account, "loginFromServer",
             {{"language", "10"}, {"deeplinksource", "0"}, {"recommendationsource", "0"}});
        return account;
    }

    /// The answer of one call through the router.
    Json Call(const Account& account, const std::string& function, const Json& extra = Json::object()) {
        Json data = {{"authaccount", account.uid}};
        data.update(extra);
        const std::string body = Json{{"data", data}}.dump();
        const std::string target = "/functions/" + function;
        auto response = router_->Handle(
            {.method = "POST", .target = target, .authorization = account.authorization, .body = body});
        return Json::parse(response.body);
    }

    /// `count` tiles that are ready to collect, on fresh accounts (three each).
    std::vector<std::pair<Account, std::string>> ReadyTiles(std::size_t count) {
        const std::size_t accounts = (count + 2) / 3;
        std::vector<std::vector<std::pair<Account, std::string>>> parts(16);
        std::atomic<std::size_t> made{0};
        std::vector<std::thread> threads;
        for (auto& part : parts) {
            threads.emplace_back([&, out = &part] {
                while (made++ < accounts) {
                    Account account = MakeAccount();
                    const Json tiles = Call(account, "getPlayerTileFromServer")["result"]["data"]["playertile"];
                    for (const auto& tile : tiles) {
                        const std::string id = tile["id"];
                        if (!tile["isgeneratingfood"].get<bool>()) Call(account, "setTileProduceFromServer", {{"tileid", id}});
                        out->push_back({account, id});
                    }
                }
            });
        }
        for (auto& thread : threads) thread.join();
        clock_->Advance(std::chrono::hours(2));
        std::vector<std::pair<Account, std::string>> ready;
        for (auto& part : parts) ready.insert(ready.end(), part.begin(), part.end());
        return ready;
    }

private:
    Bench() {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        std::string pattern = (fs::temp_directory_path() / "atoll-bench-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        clock_ = std::make_shared<engine::ManualClock>(std::chrono::system_clock::now());
        server::GameServiceSettings settings;
        settings.dataDir = dir_;
        settings.tablesDir = fs::path(ATOLL_SOURCE_DIR) / "assets/tables";
        settings.clock = clock_;
        std::string error;
        game_ = server::OpenGameService(settings, &error);
        if (!game_) throw std::runtime_error(error);
        server::AuthSettings auth;
        auth.dataDir = dir_;
        auth.signingKey = kKey;
        auth.signUpsPerHour = 0;
        auth.signInsPerMinute = 0;
        auth_ = server::AuthService::Open(auth, &error);
        if (!auth_) throw std::runtime_error(error);
        router_ = std::make_unique<server::Router>(*game_, *auth_, nullptr);
        http_ = std::make_unique<server::HttpServer>(
            *router_, server::HttpServerSettings{.port = 0, .accessLog = false});
        if (!http_->Start(&error)) throw std::runtime_error(error);
        // As many workers as the game gives its embedded server.
        sender_ = std::make_unique<server::InProcessSender>(*router_, 2);
    }
    ~Bench() {
        http_->Stop();
        sender_->Close();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    fs::path dir_;
    std::shared_ptr<engine::ManualClock> clock_;
    std::unique_ptr<server::GameService> game_;
    std::unique_ptr<server::AuthService> auth_;
    std::unique_ptr<server::Router> router_;
    std::unique_ptr<server::HttpServer> http_;
    std::unique_ptr<server::InProcessSender> sender_;
};

enum class Kind { Read, Write };

/// How many calls one measurement makes.
std::uint64_t Total(Kind kind, unsigned clients) {
    if (clients == 1) return kind == Kind::Read ? 5000 : 2000;
    return kind == Kind::Read ? 60000 : 20000;
}

/// The request source of a measurement: reads on one account per client,
/// writes each on a tile of its own that is ready.
struct Workload {
    Workload(Kind kind, unsigned clients, std::uint64_t total) : kind(kind) {
        auto& bench = Bench::Get();
        if (kind == Kind::Read) {
            for (unsigned i = 0; i < std::min(clients, 64u); ++i) readers.push_back(bench.MakeAccount());
        } else {
            tiles = bench.ReadyTiles(total);
        }
    }
    bench::LoadRequest Next(unsigned client) {
        if (kind == Kind::Read) {
            const Account& account = readers[client % readers.size()];
            return {"/functions/getServerTimeFromServer", account.authorization,
                    Json{{"data", {{"authaccount", account.uid}}}}.dump()};
        }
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
            Bench::Get().sender().Post(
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

#define ATOLL_LOAD(name) BENCHMARK(name)->Arg(1)->Arg(64)->Arg(1000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond)
ATOLL_LOAD(BM_InProcessRead);
ATOLL_LOAD(BM_InProcessWrite);
ATOLL_LOAD(BM_HttpRead);
ATOLL_LOAD(BM_HttpWrite);

} // namespace

BENCHMARK_MAIN();
