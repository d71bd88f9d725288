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
    /// Threads reading and writing sockets, which also serve the calls that
    /// only read; 0: half the processors.
    unsigned ioThreads = 0;
    /// Threads running the calls that may wait (sign-ins, and the checks of
    /// a write before the store takes it); 0: a quarter of the processors.
    unsigned workerThreads = 0;
    /// Larger bodies are answered 413 and the connection is closed.
    std::size_t maxBodyBytes = 64 * 1024;
    /// Larger header blocks are answered 431 and the connection is closed.
    std::size_t maxHeaderBytes = 8 * 1024;
    /// Connections served at once (at least 1); a connection beyond them is
    /// answered 503 at once and closed. Start lowers it to fit the process's
    /// descriptor limit, keeping a sixteenth of that (at least 64) for the
    /// stores, the refusals and the rest; stats() tells the figure in force.
    std::size_t maxConnections = 16384;
    /// A connection waiting for its next request is closed after this long.
    std::chrono::seconds idleTimeout{60};
    /// A request's header must be all there this long after its first byte
    /// (for a connection's first request: after the connection was
    /// accepted), or it is answered 408 and the connection closed. This is
    /// what cuts a client that trickles its header to hold a connection.
    std::chrono::milliseconds headerTimeout{10'000};
    /// A request's body must be all there this long after its header (408
    /// otherwise), and an answer must be written out within it (the
    /// connection is closed otherwise).
    std::chrono::milliseconds bodyTimeout{30'000};
    /// One line per request on stderr (no tokens, no payload values).
    bool accessLog = true;
    /// Addresses of the proxies in front (HAProxy): a request that comes
    /// from one of them is taken to come from the last address of its
    /// X-Forwarded-For header, which the proxy appends, for the sign-in
    /// limits and the access log. From anywhere else the header is ignored:
    /// a client could write any address into it.
    std::vector<std::string> trustedProxies{};
};

/// What the front end has seen, for tests and operators.
struct HttpServerStats {
    /// Connections open and served now.
    std::size_t connections = 0;
    /// The connection limit in force (the setting, or less to fit the
    /// descriptor limit).
    std::size_t maxConnections = 0;
    /// Connections answered 503 because the limit was reached.
    std::uint64_t refusedOverCapacity = 0;
    /// Accepts that failed, and how many of those paused accepting (the
    /// process or the system was out of descriptors or memory).
    std::uint64_t acceptErrors = 0;
    std::uint64_t acceptPauses = 0;
};

/// The HTTP/1.1 front end of the router on Boost.Beast: keep-alive
/// connections served asynchronously by a fixed pool of io threads (one
/// io_context each, connections dealt round-robin, TCP_NODELAY on every
/// socket), the acceptor on an io_context and thread of its own so a burst of
/// connections is taken at once. Requests are read by RequestReader (strict
/// framing, every limit held while the bytes arrive) under deadlines for the
/// header, the body and the answer. A request that cannot wait on a store
/// write (Router::MayWait) is served on the io thread that read it; the rest
/// run on a separate worker pool, so a slow store never holds up the sockets.
/// Beyond maxConnections a connection is answered 503 and closed; when the
/// process runs out of descriptors, accepting pauses (for up to a second)
/// instead of failing again at once.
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
    /// Any thread.
    [[nodiscard]] HttpServerStats stats() const;
    /// Graceful stop: no new connections, the calls in flight are finished
    /// and answered (for at most `grace`), then every connection is closed and
    /// the threads are joined. Safe to call twice.
    void Stop(std::chrono::milliseconds grace = std::chrono::seconds(10));

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

} // namespace atl::server
