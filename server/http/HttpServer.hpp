#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace atl::server {

class Router;

struct HttpServerSettings {
    /// Address to listen on; "127.0.0.1" keeps the server to this machine.
    std::string address = "127.0.0.1";
    /// 0 picks a free port (tests); see HttpServer::port().
    std::uint16_t port = 8080;
    /// Threads reading and writing sockets; 0: a quarter of the processors.
    unsigned ioThreads = 0;
    /// Threads running game calls (the store's work); 0: half the processors.
    unsigned workerThreads = 0;
    /// Larger bodies are answered 413 and the connection is closed.
    std::size_t maxBodyBytes = 64 * 1024;
    /// Larger header blocks are answered 431 and the connection is closed.
    std::size_t maxHeaderBytes = 8 * 1024;
    /// A connection with no request for this long is closed.
    std::chrono::seconds idleTimeout{60};
    /// One line per request on stderr (no tokens, no payload values).
    bool accessLog = true;
    /// Addresses of the proxies in front (HAProxy): a request that comes
    /// from one of them is taken to come from the last address of its
    /// X-Forwarded-For header, which the proxy appends, for the sign-in
    /// limits and the access log. From anywhere else the header is ignored:
    /// a client could write any address into it.
    std::vector<std::string> trustedProxies{};
};

/// The HTTP/1.1 front end of the router on Boost.Beast: keep-alive
/// connections served asynchronously by a fixed pool of io threads (one
/// io_context each, connections dealt round-robin, TCP_NODELAY on every
/// socket), the acceptor on an io_context and thread of its own so a burst of
/// connections is taken at once, and the router's calls on a separate worker
/// pool so a slow store never holds up the sockets.
class HttpServer {
public:
    HttpServer(Router& router, HttpServerSettings settings);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    /// Binds and starts the threads. False with `error` set when the address
    /// cannot be bound.
    bool Start(std::string* error);
    /// The bound port (the chosen one when the settings asked for 0).
    [[nodiscard]] std::uint16_t port() const;
    /// Graceful stop: no new connections, the calls in flight are finished
    /// and answered (for at most `grace`), then every connection is closed and
    /// the threads are joined. Safe to call twice.
    void Stop(std::chrono::milliseconds grace = std::chrono::seconds(10));

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

} // namespace atl::server
