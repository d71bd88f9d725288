#pragma once

// A closed-loop HTTP load generator for the game server: N keep-alive
// connections, each sending its next request as soon as the last one is
// answered, on a few client threads. It counts answers per connection (a
// server that leaves some connections waiting shows up as starved ones,
// which tools that only count answered requests hide) and keeps every
// latency for exact percentiles.

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace atl::bench {

struct LoadRequest {
    std::string target;
    std::string authorization;
    std::string body;
};

struct LoadResult {
    std::uint64_t answered = 0;
    std::uint64_t failed = 0;      ///< not HTTP 200, or the connection broke
    std::uint64_t gameRefused = 0; ///< HTTP 200 without "resultcode":1
    double seconds = 0;
    double p50Ms = 0;
    double p99Ms = 0;
    double maxMs = 0;
    std::uint64_t minPerConnection = 0;
    std::uint64_t starvedConnections = 0; ///< connections that got no answer at all
    [[nodiscard]] double callsPerSecond() const { return seconds > 0 ? static_cast<double>(answered) / seconds : 0; }
};

/// `next(connection, sequence)` gives a connection's next request; the load
/// ends after `total` requests have been answered in all.
inline LoadResult RunHttpLoad(std::uint16_t port, unsigned connections, unsigned threads, std::uint64_t total,
                              std::function<LoadRequest(unsigned, std::uint64_t)> next) {
    namespace asio = boost::asio;
    namespace beast = boost::beast;
    namespace http = beast::http;
    using tcp = asio::ip::tcp;
    using Clock = std::chrono::steady_clock;

    // One io_context per client thread, connections dealt round-robin, as
    // wrk does: a shared one makes the client threads queue on its lock.
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    for (unsigned t = 0; t < threads; ++t) contexts.push_back(std::make_unique<asio::io_context>(1));
    std::atomic<std::uint64_t> remaining{total};
    std::atomic<std::uint64_t> failed{0}, refused{0};
    std::vector<std::uint64_t> perConnection(connections, 0);
    std::mutex latencyMutex;
    std::vector<double> latencies;
    latencies.reserve(total);

    struct Conn : std::enable_shared_from_this<Conn> {
        Conn(asio::io_context& io, unsigned index) : socket(io), index(index) {}
        tcp::socket socket;
        unsigned index;
        std::uint64_t sequence = 0;
        beast::flat_buffer buffer;
        http::request<http::string_body> request;
        http::response<http::string_body> response;
        Clock::time_point sent{};
        std::vector<double> local;
    };
    std::function<void(std::shared_ptr<Conn>)> send;
    auto finish = [&](const std::shared_ptr<Conn>& c) {
        std::lock_guard lock(latencyMutex);
        latencies.insert(latencies.end(), c->local.begin(), c->local.end());
        c->local.clear();
    };
    send = [&](std::shared_ptr<Conn> c) {
        // Claim one request of the total before sending it.
        std::uint64_t left = remaining.load();
        do {
            if (left == 0) return finish(c);
        } while (!remaining.compare_exchange_weak(left, left - 1));
        LoadRequest request = next(c->index, c->sequence++);
        c->request = {http::verb::post, request.target, 11};
        c->request.set(http::field::host, "127.0.0.1");
        c->request.set(http::field::content_type, "application/json");
        if (!request.authorization.empty()) c->request.set(http::field::authorization, request.authorization);
        c->request.body() = std::move(request.body);
        c->request.prepare_payload();
        c->sent = Clock::now();
        http::async_write(c->socket, c->request, [&, c](beast::error_code ec, std::size_t) {
            if (ec) {
                ++failed;
                return finish(c);
            }
            c->response = {};
            http::async_read(c->socket, c->buffer, c->response, [&, c](beast::error_code readError, std::size_t) {
                if (readError) {
                    ++failed;
                    return finish(c);
                }
                c->local.push_back(std::chrono::duration<double, std::milli>(Clock::now() - c->sent).count());
                ++perConnection[c->index];
                if (c->response.result_int() != 200) {
                    ++failed;
                } else if (c->response.body().find("\"resultcode\":1") == std::string::npos) {
                    ++refused;
                }
                send(c);
            });
        });
    };

    // Every connection is open before the clock starts.
    std::vector<std::shared_ptr<Conn>> all;
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
    for (unsigned i = 0; i < connections; ++i) {
        auto c = std::make_shared<Conn>(*contexts[i % threads], i);
        c->socket.connect(endpoint);
        c->socket.set_option(tcp::no_delay(true));
        all.push_back(std::move(c));
    }
    const auto started = Clock::now();
    for (auto& c : all) asio::post(c->socket.get_executor(), [&, c] { send(c); });
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back([&io = *contexts[t]] { io.run(); });
    for (auto& thread : pool) thread.join();
    const auto elapsed = Clock::now() - started;

    LoadResult result;
    result.seconds = std::chrono::duration<double>(elapsed).count();
    result.failed = failed;
    result.gameRefused = refused;
    result.answered = latencies.size();
    std::sort(latencies.begin(), latencies.end());
    auto at = [&](double q) {
        return latencies.empty() ? 0.0 : latencies[std::min(latencies.size() - 1, static_cast<std::size_t>(q * latencies.size()))];
    };
    result.p50Ms = at(0.50);
    result.p99Ms = at(0.99);
    result.maxMs = latencies.empty() ? 0 : latencies.back();
    result.minPerConnection = *std::min_element(perConnection.begin(), perConnection.end());
    result.starvedConnections =
        static_cast<std::uint64_t>(std::count(perConnection.begin(), perConnection.end(), std::uint64_t{0}));
    return result;
}

} // namespace atl::bench
