#pragma once

// Several atoll-server processes on one throwaway PostgreSQL database,
// behind HAProxy with the configuration of deploy/haproxy: the deployment of
// docs/server.md on the loopback, for tests and benchmarks.

#include "tests/server/process/Child.hpp"
#include "tests/support/PgCluster.hpp"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace atl::server::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Json = nlohmann::json;

inline const std::string kServerProgram = std::string(ATOLL_BINARY_DIR) + "/app/atoll-server";
inline const std::string kTablesDir = std::string(ATOLL_SOURCE_DIR) + "/assets/tables";
inline const std::string kHaproxyConfig = std::string(ATOLL_SOURCE_DIR) + "/deploy/haproxy/atoll.cfg";
inline const std::string kHaproxy = "/usr/sbin/haproxy";

inline std::uint16_t FreeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    std::uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

/// One keep-alive HTTP connection to the loopback; an exchange that fails
/// (refused, cut, unreadable) reports status 0 and the next one reconnects.
class HttpConnection {
public:
    /// `from`: the loopback address to connect from (127.0.0.2, ...: the
    /// whole 127/8 is this machine), so that clients can be told apart by
    /// address; empty: any.
    explicit HttpConnection(std::uint16_t port, std::string from = {}) : port_(port), from_(std::move(from)), socket_(io_) {}

    std::pair<int, Json> Post(const std::string& target, const Json& body, const std::string& token = {}) {
        http::request<http::string_body> request(http::verb::post, target, 11);
        request.set(http::field::content_type, "application/json");
        if (!token.empty()) request.set(http::field::authorization, "Bearer " + token);
        request.body() = body.dump();
        request.prepare_payload();
        return Exchange(request);
    }
    /// Sends `request` as it is; the status, 0 when the exchange failed.
    int Send(http::request<http::string_body> request) {
        http::response<http::string_body> response;
        return Send(request, response);
    }
    std::pair<int, std::string> Get(const std::string& target) {
        http::request<http::string_body> request(http::verb::get, target, 11);
        http::response<http::string_body> response;
        const int status = Send(request, response);
        return {status, status ? response.body() : std::string()};
    }

private:
    std::pair<int, Json> Exchange(http::request<http::string_body>& request) {
        http::response<http::string_body> response;
        const int status = Send(request, response);
        if (!status) return {0, {}};
        return {status, Json::parse(response.body(), nullptr, false)};
    }
    int Send(http::request<http::string_body>& request, http::response<http::string_body>& response) {
        request.set(http::field::host, "127.0.0.1");
        beast::error_code ec;
        if (!socket_.is_open()) {
            if (!from_.empty()) {
                socket_.open(tcp::v4(), ec);
                if (!ec) socket_.bind(tcp::endpoint(asio::ip::make_address(from_), 0), ec);
            }
            if (!ec) socket_.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_), ec);
            if (ec) {
                socket_.close(ec);
                return 0;
            }
            buffer_.clear();
        }
        http::write(socket_, request, ec);
        if (!ec) http::read(socket_, buffer_, response, ec);
        if (ec) {
            socket_.close(ec);
            return 0;
        }
        if (response.need_eof()) socket_.close(ec);
        return response.result_int();
    }

    std::uint16_t port_;
    std::string from_;
    asio::io_context io_;
    tcp::socket socket_;
    beast::flat_buffer buffer_;
};

class ClusterRig {
public:
    struct Options {
        int servers = 3;
        /// Game call threads of each server.
        unsigned workers = 4;
        unsigned ioThreads = 1;
        bool durable = false;
        std::string name = "cluster";
        /// Further options of every server.
        std::vector<std::string> serverArgs{};
    };

    /// Starts the database, the servers and HAProxy in front of them. False
    /// with `why` set when something did not start; `noWay` tells a machine
    /// without PostgreSQL or HAProxy.
    bool Start(const Options& options, std::string* why, bool* noWay) {
        options_ = options;
        *noWay = false;
        if (::access(kHaproxy.c_str(), X_OK) != 0) {
            *noWay = true;
            *why = "no " + kHaproxy + " (scripts/setup installs haproxy)";
            return false;
        }
        db_ = atl::testing::PgCluster::Start(
            {.root = ATOLL_BINARY_DIR, .name = options.name, .durable = options.durable}, why, noWay);
        if (!db_) return false;
        std::string error;
        if (db_->CreateDatabase("atoll", &error).empty()) {
            *why = error;
            return false;
        }
        // The URL carries no password (a command line is public); libpq
        // takes it from PGPASSWORD, as a deployment's environment file gives it.
        storeUrl_ = "postgresql://" + db_->user() + "@127.0.0.1:" + std::to_string(db_->port()) + "/atoll";
        signingKey_ = RandomText(48);
        dataRoot_ = std::filesystem::path(ATOLL_BINARY_DIR) / "pg-clusters" /
                    (options.name + "-servers-" + std::to_string(::getpid()) + "-" + RandomText(6));
        for (int i = 0; i < options.servers; ++i) {
            ports_.push_back(FreeLoopbackPort());
            servers_.emplace_back();
            if (!StartServer(i, why)) return false;
        }
        front_ = FreeLoopbackPort();
        std::vector<std::string> environment = {"ATOLL_FRONT=127.0.0.1:" + std::to_string(front_)};
        for (int i = 0; i < options.servers; ++i) {
            environment.push_back("ATOLL_SERVER" + std::to_string(i + 1) + "=127.0.0.1:" + std::to_string(ports_[i]));
        }
        // Two threads: the front machine of a deployment has its own
        // processors, and here it shares them with the servers and the load.
        const auto global = dataRoot_ / "haproxy-global.cfg";
        std::filesystem::create_directories(dataRoot_);
        {
            std::ofstream out(global);
            out << "global\n    nbthread 2\n";
        }
        haproxy_ = std::make_unique<atl::testing::Child>(
            kHaproxy, std::vector<std::string>{"-db", "-f", global.string(), "-f", kHaproxyConfig}, environment);
        // Ready once the front answers /healthz through every server.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            HttpConnection probe(front_);
            if (probe.Get("/healthz").first == 200) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        *why = "HAProxy did not answer:\n" + haproxy_->Output();
        return false;
    }

    ~ClusterRig() {
        haproxy_.reset();
        servers_.clear();
        std::error_code ignored;
        if (!dataRoot_.empty()) std::filesystem::remove_all(dataRoot_, ignored);
    }

    /// Starts server `i` (again) on its port; false with `why` set when it did not come up.
    bool StartServer(int i, std::string* why) {
        const auto dataDir = dataRoot_ / ("server" + std::to_string(i + 1));
        // HAProxy reaches the servers from 127.0.0.1: its X-Forwarded-For
        // names the client.
        std::vector<std::string> args = {"--listen", "127.0.0.1:" + std::to_string(ports_[i]), "--data-dir",
                                         dataDir.string(), "--tables", kTablesDir, "--store-url", storeUrl_,
                                         "--emulate-providers", "--no-access-log", "--rate-limit", "0", "--workers",
                                         std::to_string(options_.workers), "--io-threads",
                                         std::to_string(options_.ioThreads), "--trusted-proxy", "127.0.0.1"};
        args.insert(args.end(), options_.serverArgs.begin(), options_.serverArgs.end());
        servers_[i] = std::make_unique<atl::testing::Child>(kServerProgram, args, Environment());
        if (servers_[i]->WaitForOutput("listening on", std::chrono::seconds(20))) return true;
        *why = "server " + std::to_string(i + 1) + " did not start:\n" + servers_[i]->Output();
        return false;
    }
    /// SIGKILL: no call in flight is finished, nothing is closed.
    int KillServer(int i) {
        servers_[i]->Signal(SIGKILL);
        return servers_[i]->Wait(std::chrono::seconds(10));
    }
    /// SIGTERM: a graceful stop; the exit status.
    int StopServer(int i) {
        servers_[i]->Signal(SIGTERM);
        return servers_[i]->Wait(std::chrono::seconds(20));
    }

    /// Runs an atoll-server operator command on the shared database.
    int Operator(const std::vector<std::string>& args, std::string* output) {
        std::vector<std::string> all = {"--data-dir", (dataRoot_ / "operator").string(), "--tables", kTablesDir,
                                        "--store-url", storeUrl_};
        all.insert(all.end(), args.begin(), args.end());
        atl::testing::Child command(kServerProgram, all, Environment());
        const int status = command.Wait(std::chrono::seconds(30));
        *output = command.Output();
        return status;
    }

    [[nodiscard]] std::uint16_t front() const { return front_; }
    [[nodiscard]] std::uint16_t serverPort(int i) const { return ports_[i]; }
    [[nodiscard]] atl::testing::PgCluster& db() { return *db_; }
    [[nodiscard]] atl::testing::Child& server(int i) { return *servers_[i]; }
    [[nodiscard]] atl::testing::Child& haproxy() { return *haproxy_; }
    [[nodiscard]] const std::string& storeUrl() const { return storeUrl_; }
    [[nodiscard]] std::vector<std::string> Environment() const {
        return {"PGPASSWORD=" + db_->password(), "ATOLL_SIGNING_KEY=" + signingKey_};
    }

    /// A query on the shared database; `error` set when it fails.
    std::vector<std::vector<std::string>> Query(const std::string& sql, std::string* error) {
        return db_->Query("atoll", sql, error);
    }

private:
    static std::string RandomText(std::size_t size) {
        static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        std::random_device device;
        std::string text;
        while (text.size() < size) text += kChars[device() % 36];
        return text;
    }

    Options options_;
    std::unique_ptr<atl::testing::PgCluster> db_;
    std::string storeUrl_;
    std::string signingKey_;
    std::filesystem::path dataRoot_;
    std::vector<std::uint16_t> ports_;
    std::vector<std::unique_ptr<atl::testing::Child>> servers_;
    std::unique_ptr<atl::testing::Child> haproxy_;
    std::uint16_t front_ = 0;
};

} // namespace atl::server::testing
