// The HTTP front end's read path and its behaviour under slow clients.
//
// BM_HttpRead: closed-loop keep-alive load (bench/LoadGenerator.hpp) on
//   atoll-server's HttpServer over the real game service, for a call that
//   needs no store (getServerTimeFromServer) and one that reads it
//   (getPlayerInfoFromServer); BM_BareBeast is the floor beside it: a
//   Beast server on as many io threads that answers the same shape of
//   answer without any game code.
// BM_HonestCallsUnderSlowClients: a second process holds N connections that
//   trickle header lines (one every second, never ending the header) while
//   paced honest clients call the server, some on kept-alive connections,
//   some on a new connection per call. It reports their p50/p99/max and
//   failures, and how often the slow clients were cut.
//
// Run: (ulimit -n 20000; build/release/bench/atoll_bench_http
//      --benchmark_repetitions=3 --benchmark_report_aggregates_only=true)
// (each slow client needs a descriptor in both processes).

#include "LoadGenerator.hpp"

#include "server/auth/AuthService.hpp"
#include "server/auth/TokenSigner.hpp"
#include "server/core/Router.hpp"
#include "server/game/OpenGameService.hpp"
#include "server/http/HttpServer.hpp"

#include <benchmark/benchmark.h>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <thread>

extern char** environ;

namespace {

using namespace atl;
using Json = nlohmann::json;
namespace fs = std::filesystem;
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

const std::string kKey(48, 'h');

unsigned IoThreads() { return std::max(1u, std::thread::hardware_concurrency() / 4); }

struct Account {
    std::string uid;
    std::string authorization;
};

/// One server for every benchmark, on a store in a temporary folder.
class Server {
public:
    static Server& Get() {
        static Server server;
        return server;
    }
    std::uint16_t port() const { return http_->port(); }

    Account MakeAccount() {
        const std::string uid = "reader" + std::to_string(next_++);
        const std::int64_t now =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        const std::string token = server::TokenSigner(kKey).Sign(
            {.subject = uid, .provider = "anonymous", .kind = "id", .issuedAt = now, .expiresAt = now + 86400});
        Account account{uid, "Bearer " + token};
        const std::string body =
            Json{{"data",
                  {{"authaccount", uid}, {"language", "10"}, {"deeplinksource", "0"}, {"recommendationsource", "0"}}}}
                .dump();
        (void)router_->Handle({.method = "POST",
                               .target = "/functions/loginFromServer",
                               .authorization = account.authorization,
                               .body = body});
        return account;
    }

private:
    Server() {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        std::string pattern = (fs::temp_directory_path() / "atoll-bench-http-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        server::GameServiceSettings settings;
        settings.dataDir = dir_;
        settings.tablesDir = fs::path(ATOLL_SOURCE_DIR) / "assets/tables";
        std::string error;
        game_ = server::OpenGameService(settings, &error);
        if (!game_) throw std::runtime_error(error);
        server::AuthSettings auth;
        auth.dataDir = dir_;
        auth.signingKey = kKey;
        auth_ = server::AuthService::Open(auth, &error);
        if (!auth_) throw std::runtime_error(error);
        router_ = std::make_unique<server::Router>(*game_, *auth_, nullptr);
        http_ = std::make_unique<server::HttpServer>(
            *router_, server::HttpServerSettings{.port = 0, .ioThreads = IoThreads(), .accessLog = false});
        if (!http_->Start(&error)) throw std::runtime_error(error);
    }
    ~Server() {
        http_->Stop();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    fs::path dir_;
    std::unique_ptr<server::GameService> game_;
    std::unique_ptr<server::AuthService> auth_;
    std::unique_ptr<server::Router> router_;
    std::unique_ptr<server::HttpServer> http_;
    std::atomic<int> next_{0};
};

/// The floor: keep-alive connections on one io_context per thread, each
/// request answered on the thread that read it with a fixed body.
class BareBeast {
public:
    static BareBeast& Get() {
        static BareBeast bare;
        return bare;
    }
    std::uint16_t port() const { return port_; }

private:
    class Session : public std::enable_shared_from_this<Session> {
    public:
        explicit Session(tcp::socket socket) : stream_(std::move(socket)) {}
        void Read() {
            request_ = {};
            http::async_read(stream_, buffer_, request_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
                if (ec) return;
                self->Answer();
            });
        }

    private:
        void Answer() {
            response_ = {http::status::ok, request_.version()};
            response_.set(http::field::server, "bare");
            response_.set(http::field::content_type, "application/json");
            response_.keep_alive(request_.keep_alive());
            response_.body() = R"({"result":{"resultcode":1,"data":{"servertime":"1800000000"}}})";
            response_.prepare_payload();
            http::async_write(stream_, response_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
                if (!ec) self->Read();
            });
        }
        beast::tcp_stream stream_;
        beast::flat_buffer buffer_;
        http::request<http::string_body> request_;
        http::response<http::string_body> response_;
    };

    BareBeast() {
        for (unsigned i = 0; i < IoThreads(); ++i) contexts_.push_back(std::make_unique<asio::io_context>(1));
        acceptor_.emplace(acceptContext_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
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
    void Accept() {
        auto& target = *contexts_[next_++ % contexts_.size()];
        acceptor_->async_accept(target, [this](beast::error_code ec, tcp::socket socket) {
            if (!ec) {
                socket.set_option(tcp::no_delay(true));
                std::make_shared<Session>(std::move(socket))->Read();
            }
            Accept();
        });
    }

    asio::io_context acceptContext_{1};
    std::optional<tcp::acceptor> acceptor_;
    std::vector<std::unique_ptr<asio::io_context>> contexts_;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards_;
    std::vector<std::thread> threads_;
    std::size_t next_ = 0;
    std::uint16_t port_ = 0;
};

void Report(benchmark::State& state, const bench::LoadResult& result) {
    state.SetIterationTime(result.seconds);
    state.counters["calls_per_s"] = result.callsPerSecond();
    state.counters["p50_ms"] = result.p50Ms;
    state.counters["p99_ms"] = result.p99Ms;
    state.counters["failed"] = static_cast<double>(result.failed);
    state.counters["starved"] = static_cast<double>(result.starvedConnections);
}

constexpr std::uint64_t kReadCalls = 200000;

void BM_HttpRead(benchmark::State& state, const char* function) {
    const unsigned clients = static_cast<unsigned>(state.range(0));
    auto& server = Server::Get();
    std::vector<Account> accounts;
    for (unsigned i = 0; i < std::min(clients, 64u); ++i) accounts.push_back(server.MakeAccount());
    std::vector<bench::LoadRequest> requests;
    for (const auto& account : accounts) {
        requests.push_back({std::string("/functions/") + function, account.authorization,
                            Json{{"data", {{"authaccount", account.uid}}}}.dump()});
    }
    for (auto _ : state) {
        const auto result = bench::RunHttpLoad(server.port(), clients, 4, kReadCalls, [&](unsigned client, std::uint64_t) {
            return requests[client % requests.size()];
        });
        Report(state, result);
    }
}

void BM_BareBeast(benchmark::State& state) {
    const unsigned clients = static_cast<unsigned>(state.range(0));
    const std::uint16_t port = BareBeast::Get().port();
    for (auto _ : state) {
        const auto result = bench::RunHttpLoad(port, clients, 4, kReadCalls, [](unsigned, std::uint64_t) {
            return bench::LoadRequest{"/functions/getServerTimeFromServer", "Bearer x", R"({"data":{"authaccount":"x"}})"};
        });
        Report(state, result);
    }
}

BENCHMARK_CAPTURE(BM_HttpRead, ServerTime, "getServerTimeFromServer")
    ->Arg(64)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HttpRead, PlayerInfo, "getPlayerInfoFromServer")
    ->Arg(64)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareBeast)->Arg(64)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- slow clients -----------------------------------------------------------

/// The second process: `count` connections to `port` that each send a
/// request line and then one header line a second, never the header's end.
/// A connection the server cuts is opened again. Prints "ready" once every
/// connection is open, and at the end how many were cut; runs `seconds`.
int RunSlowClients(std::uint16_t port, int count, int seconds) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    auto open = [&]() -> int {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) return -1;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
        const char line[] = "POST /functions/loginFromServer HTTP/1.1\r\nHost: slow\r\n";
        (void)::send(fd, line, sizeof line - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        return fd;
    };
    std::vector<int> fds;
    fds.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        int fd = open();
        if (fd < 0) {
            std::fprintf(stderr, "slow clients: only %d connections: %s\n", i, std::strerror(errno));
            break;
        }
        fds.push_back(fd);
    }
    std::printf("ready %zu\n", fds.size());
    std::fflush(stdout);
    long cut = 0;
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        const auto tick = Clock::now();
        for (int& fd : fds) {
            char scratch[512];
            // Whatever the server answered (a 408, a 503) is read away; a
            // connection it closed is opened again.
            const ssize_t got = ::recv(fd, scratch, sizeof scratch, MSG_DONTWAIT);
            const bool closed = got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
            if (closed || ::send(fd, "X-Slow: 1\r\n", 11, MSG_NOSIGNAL | MSG_DONTWAIT) < 0) {
                ++cut;
                ::close(fd);
                fd = open();
                if (fd < 0) fd = ::socket(AF_INET, SOCK_STREAM, 0); // tried again on the next round
            }
        }
        std::this_thread::sleep_until(tick + std::chrono::seconds(1));
    }
    std::printf("cut %ld\n", cut);
    for (int fd : fds) ::close(fd);
    return 0;
}

/// One honest call on `socket` (connected); its latency in ms, or a
/// negative number when it failed.
double HonestCall(tcp::socket& socket, beast::flat_buffer& buffer, const Account& account) {
    http::request<http::string_body> request(http::verb::post, "/functions/getServerTimeFromServer", 11);
    request.set(http::field::host, "127.0.0.1");
    request.set(http::field::authorization, account.authorization);
    request.set(http::field::content_type, "application/json");
    request.body() = Json{{"data", {{"authaccount", account.uid}}}}.dump();
    request.prepare_payload();
    const auto sent = Clock::now();
    beast::error_code ec;
    http::write(socket, request, ec);
    http::response<http::string_body> response;
    if (!ec) http::read(socket, buffer, response, ec);
    if (ec || response.result_int() != 200) return -1;
    return std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
}

void BM_HonestCallsUnderSlowClients(benchmark::State& state) {
    const int slow = static_cast<int>(state.range(0));
    constexpr int kSeconds = 15;
    auto& server = Server::Get();
    const Account account = server.MakeAccount();
    for (auto _ : state) {
        // The slow clients run in a process of their own, so that each side
        // has its whole descriptor limit.
        int out[2];
        if (::pipe(out) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string mode = "--slow-clients=" + std::to_string(server.port()) + ":" + std::to_string(slow) + ":" +
                                 std::to_string(kSeconds + 2);
        char self[] = "/proc/self/exe";
        char* argv[] = {self, const_cast<char*>(mode.c_str()), nullptr};
        pid_t child = 0;
        if (posix_spawn(&child, self, &actions, nullptr, argv, environ) != 0) throw std::runtime_error("spawn");
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        FILE* fromChild = ::fdopen(out[0], "r");
        char line[128] = {};
        if (!std::fgets(line, sizeof line, fromChild)) throw std::runtime_error("the slow clients did not start");
        const double opened = std::strtod(line + 6, nullptr);

        std::mutex mutex;
        std::vector<double> kept, fresh;
        std::atomic<int> failedKept{0}, failedFresh{0};
        const auto end = Clock::now() + std::chrono::seconds(kSeconds);
        std::vector<std::thread> clients;
        // Eight players on kept-alive connections and eight that open a new
        // one for every call, each calling about fifty times a second.
        for (int c = 0; c < 16; ++c) {
            clients.emplace_back([&, keepAlive = c < 8] {
                asio::io_context io;
                const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), server.port());
                std::optional<tcp::socket> socket;
                beast::flat_buffer buffer;
                std::vector<double> mine;
                int failed = 0;
                while (Clock::now() < end) {
                    if (!socket) {
                        socket.emplace(io);
                        beast::error_code ec;
                        socket->connect(endpoint, ec);
                        socket->set_option(tcp::no_delay(true), ec);
                        // A call not answered in five seconds counts as failed.
                        const timeval patience{5, 0};
                        ::setsockopt(socket->native_handle(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
                    }
                    const double ms = HonestCall(*socket, buffer, account);
                    if (ms < 0) {
                        ++failed;
                        socket.reset();
                        buffer.clear();
                    } else {
                        mine.push_back(ms);
                    }
                    if (!keepAlive) {
                        socket.reset();
                        buffer.clear();
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
                std::lock_guard lock(mutex);
                (keepAlive ? kept : fresh).insert((keepAlive ? kept : fresh).end(), mine.begin(), mine.end());
                (keepAlive ? failedKept : failedFresh) += failed;
            });
        }
        for (auto& client : clients) client.join();
        double cut = -1;
        if (std::fgets(line, sizeof line, fromChild) && std::strncmp(line, "cut ", 4) == 0) cut = std::strtod(line + 4, nullptr);
        int status = 0;
        ::waitpid(child, &status, 0);
        std::fclose(fromChild);

        auto percentile = [](std::vector<double>& values, double q) {
            if (values.empty()) return -1.0;
            std::sort(values.begin(), values.end());
            return values[std::min(values.size() - 1, static_cast<std::size_t>(q * static_cast<double>(values.size())))];
        };
        state.SetIterationTime(kSeconds);
        state.counters["slow_open"] = opened;
        state.counters["slow_cut"] = cut;
        state.counters["kept_calls"] = static_cast<double>(kept.size());
        state.counters["kept_p50_ms"] = percentile(kept, 0.5);
        state.counters["kept_p99_ms"] = percentile(kept, 0.99);
        state.counters["kept_max_ms"] = kept.empty() ? -1 : kept.back();
        state.counters["kept_failed"] = failedKept.load();
        state.counters["fresh_calls"] = static_cast<double>(fresh.size());
        state.counters["fresh_p50_ms"] = percentile(fresh, 0.5);
        state.counters["fresh_p99_ms"] = percentile(fresh, 0.99);
        state.counters["fresh_max_ms"] = fresh.empty() ? -1 : fresh.back();
        state.counters["fresh_failed"] = failedFresh.load();
    }
}

BENCHMARK(BM_HonestCallsUnderSlowClients)->Arg(10000)->Arg(19900)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strncmp(argv[1], "--slow-clients=", 15) == 0) {
        unsigned port = 0;
        int count = 0, seconds = 0;
        if (std::sscanf(argv[1] + 15, "%u:%d:%d", &port, &count, &seconds) != 3) return 2;
        return RunSlowClients(static_cast<std::uint16_t>(port), count, seconds);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
