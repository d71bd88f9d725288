// The game server measured beside its anchors, in one run:
//
// - Anchor/SqliteWalInsertLoop: a bare SQLite loop on the same disk, one
//   insert of a tile-sized record per transaction, WAL with
//   synchronous=NORMAL (the store's durability);
// - Anchor/BareBeast: a bare Boost.Beast server on the loopback (io threads
//   with an io_context each, as the game server's front end) answering every
//   request with a fixed body of a server-time answer's size;
// - Http/...: atoll's own HTTP server, router and store under the same load
//   generator (bench/LoadGenerator.hpp): reads (the server time, which needs
//   no store, and the player's info, a store read) and writes (collecting the
//   food of a ready tile: the player and the tile read and written back;
//   changing the language: the player row), each with 1, 64 and 1,000
//   keep-alive clients.
//
// Every Http figure carries its ratio to the anchor run before it:
// x_beast (calls/s over the bare Beast server's with as many clients) for
// reads, x_sqlite (calls/s over the insert loop's rate) for writes.
// The in-process figures at the end are the game service's Call without any
// transport.
//
//   build/release/bench/atoll_bench_server --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
//
// items_per_second / calls_per_s is calls per second over all clients.

#include "LoadGenerator.hpp"
#include "ServerRig.hpp"

#include "engine/core/Clock.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "server/auth/AuthService.hpp"
#include "server/core/Router.hpp"
#include "server/game/OpenGameService.hpp"
#include "server/http/HttpServer.hpp"

#include <cstdlib>
#include "server/store/SqliteStore.hpp"

#include <benchmark/benchmark.h>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>

namespace {

using namespace atl;
using namespace atl::server;
using Json = nlohmann::json;
namespace fs = std::filesystem;

fs::path TempFolder(const char* stem) {
    std::string pattern = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    return ::mkdtemp(pattern.data());
}

unsigned ClientThreads(unsigned clients) { return clients == 1 ? 1 : 4; }

// ---------------------------------------------------------------------------
// Anchors, kept per client count so that later figures can be put beside them.

std::mutex gAnchorMutex;
double gSqliteLoopPerSecond = 0;
std::map<unsigned, double> gBeastPerSecond;

void Report(benchmark::State& state, const bench::LoadResult& result) {
    state.SetIterationTime(result.seconds);
    state.counters["calls_per_s"] = result.callsPerSecond();
    state.counters["p50_ms"] = result.p50Ms;
    state.counters["p99_ms"] = result.p99Ms;
    state.counters["max_ms"] = result.maxMs;
    state.counters["failed"] = static_cast<double>(result.failed);
    state.counters["refused"] = static_cast<double>(result.gameRefused);
    state.counters["starved"] = static_cast<double>(result.starvedConnections);
}

/// The bare SQLite loop: one insert per transaction, as fast as one thread goes.
void Anchor_SqliteWalInsertLoop(benchmark::State& state) {
    constexpr int kInserts = 20000;
    const fs::path dir = TempFolder("atoll-bench-sqlite");
    sqlite3* db = nullptr;
    sqlite3_open((dir / "loop.sqlite3").c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE tiles(uid TEXT NOT NULL, id TEXT NOT NULL, record TEXT NOT NULL,"
                 " PRIMARY KEY(uid, id)) WITHOUT ROWID;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO tiles(uid, id, record) VALUES(?1, ?2, ?3)", -1, &insert, nullptr);
    // About the size of a stored tile record.
    const std::string record(220, 'x');
    int next = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        for (int i = 0; i < kInserts; ++i) {
            const std::string id = std::to_string(next++);
            sqlite3_bind_text(insert, 1, "player", -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 2, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, record.c_str(), static_cast<int>(record.size()), SQLITE_STATIC);
            if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError("insert failed");
            sqlite3_reset(insert);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        state.SetIterationTime(seconds);
        state.counters["calls_per_s"] = kInserts / seconds;
        std::lock_guard lock(gAnchorMutex);
        gSqliteLoopPerSecond = std::max(gSqliteLoopPerSecond, kInserts / seconds);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

/// A bare Beast HTTP/1.1 server: keep-alive sessions on io threads, each
/// request answered at once with the same body.
class BareBeast {
public:
    explicit BareBeast(unsigned threads) {
        namespace asio = boost::asio;
        using tcp = asio::ip::tcp;
        for (unsigned i = 0; i < threads; ++i) contexts_.push_back(std::make_unique<asio::io_context>(1));
        acceptor_.emplace(acceptContext_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        acceptor_->listen(asio::socket_base::max_listen_connections);
        port_ = acceptor_->local_endpoint().port();
        Accept();
        for (auto& context : contexts_) {
            guards_.push_back(asio::make_work_guard(*context));
            threads_.emplace_back([&io = *context] { io.run(); });
        }
        threads_.emplace_back([this] { acceptContext_.run(); });
    }
    ~BareBeast() {
        acceptContext_.stop();
        for (auto& context : contexts_) context->stop();
        for (auto& thread : threads_) thread.join();
    }
    [[nodiscard]] std::uint16_t port() const { return port_; }

private:
    struct Session : std::enable_shared_from_this<Session> {
        explicit Session(boost::asio::ip::tcp::socket socket) : stream(std::move(socket)) {}
        void Read() {
            request = {};
            boost::beast::http::async_read(stream, buffer, request,
                                           [self = shared_from_this()](boost::beast::error_code ec, std::size_t) {
                                               if (!ec) self->Write();
                                           });
        }
        void Write() {
            namespace http = boost::beast::http;
            response = {http::status::ok, request.version()};
            response.set(http::field::server, "bare");
            response.set(http::field::content_type, "application/json");
            response.keep_alive(request.keep_alive());
            response.body() = R"({"result":{"resultcode":1,"data":{"servertime":1767225600}}})";
            response.prepare_payload();
            http::async_write(stream, response, [self = shared_from_this()](boost::beast::error_code ec, std::size_t) {
                if (!ec) self->Read();
            });
        }
        boost::beast::tcp_stream stream;
        boost::beast::flat_buffer buffer;
        boost::beast::http::request<boost::beast::http::string_body> request;
        boost::beast::http::response<boost::beast::http::string_body> response;
    };

    void Accept() {
        auto& target = *contexts_[next_++ % contexts_.size()];
        acceptor_->async_accept(target, [this](boost::beast::error_code ec, boost::asio::ip::tcp::socket socket) {
            if (ec) return;
            socket.set_option(boost::asio::ip::tcp::no_delay(true));
            std::make_shared<Session>(std::move(socket))->Read();
            Accept();
        });
    }

    boost::asio::io_context acceptContext_{1};
    std::optional<boost::asio::ip::tcp::acceptor> acceptor_;
    std::vector<std::unique_ptr<boost::asio::io_context>> contexts_;
    std::vector<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> guards_;
    std::vector<std::thread> threads_;
    std::size_t next_ = 0;
    std::uint16_t port_ = 0;
};

/// The game server's threads in all (its io threads and workers, at their
/// defaults): the bare server gets as many, its best case.
unsigned GameServerThreads() {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return std::max(1u, cores / 2) + std::max(2u, cores / 4);
}

void Anchor_BareBeast(benchmark::State& state) {
    const unsigned clients = static_cast<unsigned>(state.range(0));
    const std::uint64_t total = clients == 1 ? 5000 : 60000;
    BareBeast server(GameServerThreads());
    for (auto _ : state) {
        const auto result = bench::RunHttpLoad(server.port(), clients, ClientThreads(clients), total,
                                               [](unsigned, std::uint64_t) {
                                                   return bench::LoadRequest{"/functions/getServerTimeFromServer", "",
                                                                             R"({"data":{"authaccount":"x"}})"};
                                               });
        Report(state, result);
        std::lock_guard lock(gAnchorMutex);
        gBeastPerSecond[clients] = std::max(gBeastPerSecond[clients], result.callsPerSecond());
    }
}

// ---------------------------------------------------------------------------
// atoll's server over HTTP.

using Account = bench::ServerAccount;

/// One server for every HTTP benchmark, at the front end's default thread
/// counts; ATOLL_BENCH_WORKERS sets the worker pool (0 or unset: the default).
struct Rig {
    static bench::ServerRig& Get() {
        static bench::ServerRig rig([] {
            const char* workers = std::getenv("ATOLL_BENCH_WORKERS");
            return bench::ServerRig::Options{.workerThreads = workers ? static_cast<unsigned>(std::atoi(workers)) : 0u};
        }());
        return rig;
    }
};

enum class Load { ServerTime, PlayerInfo, CollectFood, UpdateLanguage };

bool IsWrite(Load load) { return load == Load::CollectFood || load == Load::UpdateLanguage; }

std::uint64_t Total(Load load, unsigned clients) {
    if (clients == 1) return IsWrite(load) ? 2000 : 5000;
    return IsWrite(load) ? 20000 : 60000;
}

/// The requests of one measurement: reads and language changes on one
/// account per client (at most 1,000), collections each on a ready tile of
/// its own.
struct Workload {
    Workload(Load load, unsigned clients, std::uint64_t total) : load(load) {
        bench::ServerRig& rig = Rig::Get();
        if (load == Load::CollectFood) {
            tiles = rig.ReadyTiles(total);
        } else {
            static std::vector<Account> pool;
            while (pool.size() < clients) pool.push_back(rig.MakeAccount());
            accounts.assign(pool.begin(), pool.begin() + clients);
        }
    }
    bench::LoadRequest Next(unsigned client, std::uint64_t sequence) {
        if (load == Load::CollectFood) {
            const auto& [account, tile] = tiles[nextTile++];
            return {"/functions/collectFoodFromServer", account.authorization,
                    R"({"data":{"tileid":")" + tile + R"(","authaccount":")" + account.uid + "\"}}"};
        }
        const Account& account = accounts[client];
        if (load == Load::UpdateLanguage) {
            // Two text languages in turn: every call changes the row.
            const auto language = static_cast<int>(game::GlobalDefine::Languages[sequence % 2]);
            return {"/functions/updateLanguage", account.authorization,
                    R"({"data":{"language":")" + std::to_string(language) + R"(","authaccount":")" + account.uid +
                        "\"}}"};
        }
        const char* target =
            load == Load::ServerTime ? "/functions/getServerTimeFromServer" : "/functions/getPlayerInfoFromServer";
        return {target, account.authorization, R"({"data":{"authaccount":")" + account.uid + "\"}}"};
    }
    Load load;
    std::vector<Account> accounts;
    std::vector<std::pair<Account, std::string>> tiles;
    std::atomic<std::size_t> nextTile{0};
};

void Http(benchmark::State& state, Load load) {
    const unsigned clients = static_cast<unsigned>(state.range(0));
    const std::uint64_t total = Total(load, clients);
    for (auto _ : state) {
        state.PauseTiming();
        Workload work(load, clients, total);
        state.ResumeTiming();
        const auto result =
            bench::RunHttpLoad(Rig::Get().port(), clients, ClientThreads(clients), total,
                               [&](unsigned client, std::uint64_t sequence) { return work.Next(client, sequence); });
        Report(state, result);
        std::lock_guard lock(gAnchorMutex);
        if (IsWrite(load)) {
            if (gSqliteLoopPerSecond > 0) state.counters["x_sqlite"] = result.callsPerSecond() / gSqliteLoopPerSecond;
        } else if (gBeastPerSecond[clients] > 0) {
            state.counters["x_beast"] = result.callsPerSecond() / gBeastPerSecond[clients];
        }
    }
}

void Http_ServerTime(benchmark::State& state) { Http(state, Load::ServerTime); }
void Http_PlayerInfo(benchmark::State& state) { Http(state, Load::PlayerInfo); }
void Http_CollectFood(benchmark::State& state) { Http(state, Load::CollectFood); }
void Http_UpdateLanguage(benchmark::State& state) { Http(state, Load::UpdateLanguage); }

#define ATOLL_LOAD(name)                                                                                           \
    BENCHMARK(name)->Arg(1)->Arg(64)->Arg(1000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond)
BENCHMARK(Anchor_SqliteWalInsertLoop)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
ATOLL_LOAD(Anchor_BareBeast);
ATOLL_LOAD(Http_ServerTime);
ATOLL_LOAD(Http_PlayerInfo);
ATOLL_LOAD(Http_CollectFood);
ATOLL_LOAD(Http_UpdateLanguage);

// ---------------------------------------------------------------------------
// The game service's Call in-process, without any transport.

constexpr int kCollectsPerThread = 4000;

struct InProcessRig {
    fs::path dir;
    std::unique_ptr<GameService> service;

    InProcessRig() {
        dir = TempFolder("atoll-bench-inprocess");
        GameServiceSettings settings;
        settings.dataDir = dir;
        settings.tablesDir = fs::path(ATOLL_SOURCE_DIR) / "assets/tables";
        std::string error;
        service = OpenGameService(settings, &error);
        if (!service) throw std::runtime_error(error);
    }
    ~InProcessRig() {
        service.reset();
        fs::remove_all(dir);
    }
};

InProcessRig& Shared() {
    static InProcessRig rig;
    return rig;
}

// The extra text must bring its own leading comma, and nothing is escaped. Data("a",
// ",\"tileid\":\"7\"") gives {"authaccount":"a","tileid":"7"}.
std::string Data(const std::string& uid, const std::string& more = {}) {
    return "{\"authaccount\":\"" + uid + "\"" + more + "}";
}

void InProcess_ServerTime(benchmark::State& state) {
    InProcessRig& rig = Shared();
    const std::string uid = "reader-" + std::to_string(state.thread_index());
    const std::string data = Data(uid);
    for (auto _ : state) {
        CallOutcome outcome = rig.service->Call("getServerTimeFromServer", data, uid);
        if (outcome.resultcode != 1) state.SkipWithError("getServerTimeFromServer refused");
        benchmark::DoNotOptimize(outcome);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(InProcess_ServerTime)->Threads(1)->Threads(8)->UseRealTime();

void InProcess_CollectFoodOnAReadyTile(benchmark::State& state) {
    InProcessRig& rig = Shared();
    static std::atomic<int> run{0};
    const std::string uid = "farmer-" + std::to_string(run++);
    // A player whose island holds one ready tile for every call to come.
    (void)rig.service->Call("loginFromServer",
                            Data(uid, R"(,"language":"10","deeplinksource":"0","recommendationsource":"0")"), uid);
    std::vector<std::string> tiles;
    {
        std::string error;
        auto store = SqliteStore::Open(rig.dir / "game.sqlite3", &error);
        (void)store->Run(TxMode::Write, [&](StoreTransaction& tx) {
            auto first = tx.Tiles(uid).front();
            for (int i = 0; i < kCollectsPerThread; ++i) {
                game::TileData tile = first;
                tile.id = tx.NewObjectId();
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
        CallOutcome outcome = rig.service->Call("collectFoodFromServer", data, uid);
        if (outcome.resultcode != 1) state.SkipWithError("collectFoodFromServer refused");
        benchmark::DoNotOptimize(outcome);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(InProcess_CollectFoodOnAReadyTile)->Threads(1)->Threads(8)->Iterations(kCollectsPerThread)->UseRealTime();

// The store's writer alone under the collections of many clients: 1,000
// calls in flight through Submit (as the HTTP front end hands them on), each
// on a ready tile of its own, three tiles per account, answers rendered on
// other threads. calls_per_s is what the writer's group commits sustain.
void InProcess_CollectFoodSubmitted(benchmark::State& state) {
    constexpr int kAccounts = 4000;
    constexpr int kTilesPerAccount = 3;
    constexpr std::size_t kInFlight = 1000;
    constexpr unsigned kSubmitters = 7;
    InProcessRig rig;
    std::vector<std::pair<std::string, std::string>> calls; // uid, data
    {
        for (int a = 0; a < kAccounts; ++a) {
            const std::string uid = "submitter-" + std::to_string(a);
            (void)rig.service->Call("loginFromServer",
                                    Data(uid, R"(,"language":"10","deeplinksource":"0","recommendationsource":"0")"),
                                    uid);
        }
        std::string error;
        auto store = SqliteStore::Open(rig.dir / "game.sqlite3", &error);
        (void)store->Run(TxMode::Write, [&](StoreTransaction& tx) {
            for (int a = 0; a < kAccounts; ++a) {
                const std::string uid = "submitter-" + std::to_string(a);
                const auto first = tx.Tiles(uid).front();
                for (int i = 0; i < kTilesPerAccount; ++i) {
                    game::TileData tile = first;
                    tile.id = tx.NewObjectId();
                    tile.coorx = i;
                    tile.coory = 7;
                    tile.isgeneratingfood = true;
                    tile.startfoodtime = 0;
                    tile.waitfoodtime = 60;
                    tx.PutTile(uid, tile);
                    calls.emplace_back(uid, Data(uid, ",\"tileid\":\"" + tile.id + "\""));
                }
            }
            return true;
        });
    }
    boost::asio::thread_pool answers(4);
    const GameService::Post post = [&](std::function<void()> work) { boost::asio::post(answers, std::move(work)); };
    for (auto _ : state) {
        std::mutex mutex;
        std::condition_variable wake;
        std::size_t inFlight = 0;
        std::size_t refused = 0;
        const auto started = std::chrono::steady_clock::now();
        // As many submitting threads as the front end has io threads: a write
        // that finds the writer idle runs on its caller's thread.
        std::vector<std::thread> submitters;
        for (unsigned t = 0; t < kSubmitters; ++t) {
            submitters.emplace_back([&, t] {
                for (std::size_t i = t; i < calls.size(); i += kSubmitters) {
                    const auto& [uid, data] = calls[i];
                    {
                        std::unique_lock lock(mutex);
                        wake.wait(lock, [&] { return inFlight < kInFlight; });
                        ++inFlight;
                    }
                    rig.service->Submit("collectFoodFromServer", data, uid, post, [&](CallOutcome outcome) {
                        std::lock_guard lock(mutex);
                        if (outcome.resultcode != 1) ++refused;
                        --inFlight;
                        wake.notify_all();
                    });
                }
            });
        }
        for (auto& submitter : submitters) submitter.join();
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return inFlight == 0; });
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        state.SetIterationTime(seconds);
        state.counters["calls_per_s"] = static_cast<double>(calls.size()) / seconds;
        state.counters["refused"] = static_cast<double>(refused);
    }
    answers.join();
}
BENCHMARK(InProcess_CollectFoodSubmitted)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
