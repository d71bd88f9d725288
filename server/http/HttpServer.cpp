#include "server/http/HttpServer.hpp"

#include "server/core/Router.hpp"

#include <algorithm>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace atl::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

std::string_view View(beast::string_view text) { return {text.data(), text.size()}; }

using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

void WriteAccessLine(const std::string& peer, std::string_view method, std::string_view target, int status,
                     const RouteResponse* routed, std::chrono::steady_clock::duration elapsed) {
    // The target is cut at its query: nothing after '?' (nor any header or
    // body, where tokens and payload values travel) reaches the log.
    if (const auto query = target.find('?'); query != std::string_view::npos) target = target.substr(0, query);
    if (target.size() > 96) target = target.substr(0, 96);
    std::string line = "access: " + peer + " " + std::string(method) + " ";
    for (char c : target) line += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    line += " " + std::to_string(status);
    if (routed && routed->resultcode >= 0) line += " resultcode=" + std::to_string(routed->resultcode);
    line += " " + std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count()) + "us\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

/// The address in the form the trusted list compares: an IPv4 address an
/// IPv6 socket shows mapped (::ffff:a.b.c.d) as the IPv4 address.
asio::ip::address Plain(const asio::ip::address& address) {
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
    }
    return address;
}

/// The client's address of a request from a trusted proxy: the last entry
/// of X-Forwarded-For (the one the proxy added), when it is an address.
std::optional<std::string> ForwardedClient(beast::string_view header) {
    std::string_view text(header.data(), header.size());
    if (const auto comma = text.rfind(','); comma != std::string_view::npos) text = text.substr(comma + 1);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    beast::error_code ec;
    const auto address = asio::ip::make_address(std::string(text), ec);
    if (ec) return std::nullopt;
    return Plain(address).to_string();
}

} // namespace

struct HttpServer::Impl : std::enable_shared_from_this<HttpServer::Impl> {
    Impl(Router& router, HttpServerSettings settings) : router(router), settings(std::move(settings)) {}

    Router& router;
    HttpServerSettings settings;
    /// settings.trustedProxies, parsed.
    std::vector<asio::ip::address> trusted;

    asio::io_context acceptContext{1};
    std::optional<tcp::acceptor> acceptor;
    std::thread acceptThread;

    std::vector<std::unique_ptr<asio::io_context>> ioContexts;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
    std::vector<std::thread> ioThreads;
    std::size_t nextContext = 0;

    std::optional<asio::thread_pool> workers;

    std::atomic<bool> stopping{false};
    std::mutex flightMutex;
    std::condition_variable flightDone;
    std::size_t inFlight = 0;
    bool started = false;
    bool stopped = false;
    std::uint16_t boundPort = 0;

    void Accept();
    void BeginCall() {
        std::lock_guard lock(flightMutex);
        ++inFlight;
    }
    void EndCall() {
        std::lock_guard lock(flightMutex);
        if (--inFlight == 0) flightDone.notify_all();
    }
};

namespace {

/// One keep-alive connection: reads a request, hands it to the workers,
/// writes the answer on the connection's own io thread, and reads again.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, std::shared_ptr<HttpServer::Impl> server)
        : stream_(std::move(socket)), server_(std::move(server)) {
        beast::error_code ec;
        const auto endpoint = stream_.socket().remote_endpoint(ec);
        peer_ = ec ? std::string("?") : endpoint.address().to_string();
        if (!ec) {
            const auto address = Plain(endpoint.address());
            const auto& trusted = server_->trusted;
            fromProxy_ = std::find(trusted.begin(), trusted.end(), address) != trusted.end();
        }
        client_ = peer_;
    }

    void Run() { ReadHeader(); }

private:
    void ReadHeader() {
        parser_.emplace();
        parser_->body_limit(server_->settings.maxBodyBytes);
        parser_->header_limit(static_cast<std::uint32_t>(server_->settings.maxHeaderBytes));
        stream_.expires_after(server_->settings.idleTimeout);
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnHeader(ec); });
    }

    void OnHeader(beast::error_code ec) {
        if (ec) return OnReadError(ec);
        started_ = std::chrono::steady_clock::now();
        const auto& header = parser_->get();
        if (header[http::field::content_length].size() > 0 && parser_->content_length() &&
            *parser_->content_length() > server_->settings.maxBodyBytes) {
            return Refuse(http::status::payload_too_large, "the request body is too large");
        }
        if (beast::iequals(header[http::field::expect], "100-continue")) {
            auto continueResponse = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
            http::async_write(stream_, *continueResponse,
                              [self = shared_from_this(), continueResponse](beast::error_code writeError, std::size_t) {
                                  if (writeError) return self->Close();
                                  self->ReadBody();
                              });
            return;
        }
        ReadBody();
    }

    void ReadBody() {
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
    }

    void OnReadError(beast::error_code ec) {
        if (ec == http::error::body_limit) return Refuse(http::status::payload_too_large, "the request body is too large");
        if (ec == http::error::header_limit) {
            return Refuse(http::status::request_header_fields_too_large, "the request headers are too large");
        }
        if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == asio::error::operation_aborted) {
            return Close();
        }
        // Anything else from the parser is a malformed request; socket
        // errors just end the connection.
        if (ec.category() == beast::http::make_error_code(http::error::bad_target).category()) {
            return Refuse(http::status::bad_request, "malformed HTTP request");
        }
        Close();
    }

    void OnRead(beast::error_code ec) {
        if (ec) return OnReadError(ec);
        request_ = parser_->release();
        keepAlive_ = request_.keep_alive();
        client_ = peer_;
        if (fromProxy_) {
            // The proxy adds a header of its own after any the client sent:
            // only the last one's last address is the proxy's word.
            beast::string_view last;
            bool found = false;
            for (auto [it, end] = request_.equal_range("X-Forwarded-For"); it != end; ++it) {
                last = it->value();
                found = true;
            }
            if (found) {
                if (auto forwarded = ForwardedClient(last)) client_ = std::move(*forwarded);
            }
        }
        server_->BeginCall();
        // The game call runs on a worker; the answer comes back to this
        // connection's io thread to be written.
        asio::post(*server_->workers, [self = shared_from_this()] {
            const auto authorization = self->request_[http::field::authorization];
            RouteRequest routed{.method = View(self->request_.method_string()),
                                .target = View(self->request_.target()),
                                .authorization = View(authorization),
                                .body = self->request_.body(),
                                .peer = self->client_};
            auto response = std::make_shared<RouteResponse>(self->server_->router.Handle(routed));
            asio::dispatch(self->stream_.get_executor(), [self, response] { self->Write(std::move(*response)); });
        });
    }

    void Write(RouteResponse routed) {
        const bool keep = keepAlive_ && !server_->stopping.load();
        response_.emplace(static_cast<http::status>(routed.status), request_.version());
        response_->set(http::field::server, "atoll-server");
        response_->set(http::field::content_type, routed.contentType);
        response_->keep_alive(keep);
        response_->body() = std::move(routed.body);
        response_->prepare_payload();
        if (server_->settings.accessLog) {
            WriteAccessLine(client_, View(request_.method_string()), View(request_.target()), routed.status, &routed,
                            std::chrono::steady_clock::now() - started_);
        }
        http::async_write(stream_, *response_, [self = shared_from_this(), keep](beast::error_code ec, std::size_t) {
            self->server_->EndCall();
            if (ec || !keep) return self->Close();
            self->request_ = {};
            self->ReadHeader();
        });
    }

    /// Answers a request that will not be read to its end, then closes.
    void Refuse(http::status status, std::string_view message) {
        response_.emplace(status, 11);
        response_->set(http::field::server, "atoll-server");
        response_->set(http::field::content_type, "application/json");
        response_->keep_alive(false);
        response_->body() = "{\"error\":{\"status\":\"INVALID_ARGUMENT\",\"message\":\"" + std::string(message) + "\"}}";
        response_->prepare_payload();
        if (server_->settings.accessLog) {
            WriteAccessLine(peer_, "-", "-", static_cast<int>(status), nullptr, std::chrono::steady_clock::duration{});
        }
        http::async_write(stream_, *response_,
                          [self = shared_from_this()](beast::error_code, std::size_t) { self->Close(); });
    }

    void Close() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.close();
    }

    beast::tcp_stream stream_;
    std::shared_ptr<HttpServer::Impl> server_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    Request request_;
    std::optional<Response> response_;
    bool keepAlive_ = true;
    std::string peer_;
    /// The connection comes from a trusted proxy.
    bool fromProxy_ = false;
    /// Whom the current request is from: the peer, or the address a trusted
    /// proxy forwarded it for.
    std::string client_;
    std::chrono::steady_clock::time_point started_{};
};

} // namespace

void HttpServer::Impl::Accept() {
    asio::io_context& target = *ioContexts[nextContext];
    nextContext = (nextContext + 1) % ioContexts.size();
    acceptor->async_accept(target, [self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
        if (ec) {
            if (ec == asio::error::operation_aborted || !self->acceptor->is_open()) return;
            // Out of descriptors and the like: keep accepting, the others still work.
        } else if (!self->stopping.load()) {
            beast::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            std::make_shared<Session>(std::move(socket), self)->Run();
        }
        if (!self->stopping.load()) self->Accept();
    });
}

HttpServer::HttpServer(Router& router, HttpServerSettings settings)
    : impl_(std::make_shared<Impl>(router, std::move(settings))) {}

HttpServer::~HttpServer() { Stop(); }

bool HttpServer::Start(std::string* error) {
    Impl& impl = *impl_;
    if (impl.started) return true;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // Measured on 15 cores: a few io threads and about half the processors
    // for calls beat one of each per processor (every hand-over between the
    // two pools is a thread wake-up, and more threads mean more of them).
    const unsigned ioThreads = impl.settings.ioThreads ? impl.settings.ioThreads : std::max(1u, cores / 4);
    const unsigned workerThreads = impl.settings.workerThreads ? impl.settings.workerThreads : std::max(2u, cores / 2);

    beast::error_code ec;
    impl.trusted.clear();
    for (const auto& proxy : impl.settings.trustedProxies) {
        const auto trusted = asio::ip::make_address(proxy, ec);
        if (ec) {
            if (error) *error = "bad trusted proxy address " + proxy;
            return false;
        }
        impl.trusted.push_back(Plain(trusted));
    }
    const auto address = asio::ip::make_address(impl.settings.address, ec);
    if (ec) {
        if (error) *error = "bad listen address " + impl.settings.address;
        return false;
    }
    impl.acceptor.emplace(impl.acceptContext);
    const tcp::endpoint endpoint(address, impl.settings.port);
    impl.acceptor->open(endpoint.protocol(), ec);
    if (!ec) impl.acceptor->set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) impl.acceptor->bind(endpoint, ec);
    if (!ec) impl.acceptor->listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        if (error) *error = "cannot listen on " + impl.settings.address + ":" + std::to_string(impl.settings.port) +
                            ": " + ec.message();
        impl.acceptor.reset();
        return false;
    }
    impl.boundPort = impl.acceptor->local_endpoint().port();

    impl.workers.emplace(workerThreads);
    for (unsigned i = 0; i < ioThreads; ++i) {
        impl.ioContexts.push_back(std::make_unique<asio::io_context>(1));
        impl.guards.push_back(asio::make_work_guard(*impl.ioContexts.back()));
    }
    for (auto& context : impl.ioContexts) {
        impl.ioThreads.emplace_back([&io = *context] { io.run(); });
    }
    impl.Accept();
    impl.acceptThread = std::thread([&impl] { impl.acceptContext.run(); });
    impl.started = true;
    return true;
}

std::uint16_t HttpServer::port() const { return impl_->boundPort; }

void HttpServer::Stop(std::chrono::milliseconds grace) {
    Impl& impl = *impl_;
    if (!impl.started || impl.stopped) return;
    impl.stopped = true;
    impl.stopping.store(true);
    // 1. No new connections.
    asio::post(impl.acceptContext, [&impl] {
        beast::error_code ignored;
        impl.acceptor->close(ignored);
    });
    impl.acceptThread.join();
    // 2. The calls already taken are finished and answered.
    {
        std::unique_lock lock(impl.flightMutex);
        impl.flightDone.wait_for(lock, grace, [&impl] { return impl.inFlight == 0; });
    }
    // 3. Idle connections are dropped with their io threads.
    for (auto& guard : impl.guards) guard.reset();
    for (auto& context : impl.ioContexts) context->stop();
    for (auto& thread : impl.ioThreads) thread.join();
    impl.workers->join();
    // Sessions still queued on a stopped context hold the Impl; dropping the
    // contexts' handlers releases them.
    impl.ioThreads.clear();
    impl.guards.clear();
    impl.ioContexts.clear();
}

} // namespace atl::server
