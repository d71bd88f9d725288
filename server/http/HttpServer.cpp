#include "server/http/HttpServer.hpp"

#include "server/auth/AuthService.hpp"
#include "server/core/Router.hpp"
#include "server/http/RequestReader.hpp"

#include <algorithm>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <pthread.h>
#include <sys/resource.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace atl::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

namespace {

std::string_view View(beast::string_view text) { return {text.data(), text.size()}; }

using Response = http::response<http::string_body>;

/// Connections being answered 503 at once; beyond this many a connection
/// over the limit is closed without an answer, so that a flood cannot make
/// the refusals themselves use up the descriptors.
constexpr std::size_t kMaxRefusing = 64;
/// After an answer that closes the connection the server stops sending and
/// reads for this long (at most kLingerBytes), so that what the client sent
/// meanwhile does not turn the close into a reset that destroys the answer.
constexpr auto kLinger = 2s;
constexpr std::size_t kLingerBytes = 256 * 1024;
/// The first pause of the accept loop when out of descriptors; each pause in
/// a row doubles it, up to kLongestPause.
constexpr auto kFirstPause = 50ms;
constexpr auto kLongestPause = 1000ms;

void WriteAccessLine(const std::string& peer, std::string_view method, std::string_view target, int status,
                     const RouteResponse* routed, std::chrono::steady_clock::duration elapsed) {
    // The target is cut at its query: nothing after '?' (nor any header or
    // body, where tokens and payload values travel) reaches the log.
    if (const auto query = target.find('?'); query != std::string_view::npos) target = target.substr(0, query);
    if (target.size() > 96) target = target.substr(0, 96);
    if (method.size() > 16) method = method.substr(0, 16);
    std::string line = "access: " + peer + " ";
    for (char c : method) line += (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) ? '?' : c;
    line += ' ';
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

/// Accept errors that say the process or the system is out of something;
/// accepting again at once would fail the same way.
bool IsOutOfResources(const beast::error_code& ec) {
    if (ec.category() != boost::system::system_category()) return false;
    const int value = ec.value();
    return value == EMFILE || value == ENFILE || value == ENOBUFS || value == ENOMEM;
}

/// The connection limit that fits `wanted` into the descriptor limit.
std::size_t FitToDescriptors(std::size_t wanted, std::size_t* descriptorLimit) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return wanted;
    const auto current = static_cast<std::size_t>(limit.rlim_cur);
    *descriptorLimit = current;
    const std::size_t reserve = std::max<std::size_t>(64, current / 16);
    return std::min(wanted, current > reserve ? current - reserve : 1);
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
    asio::steady_timer pauseTimer{acceptContext};
    std::chrono::milliseconds pause{0};
    std::thread acceptThread;

    std::vector<std::unique_ptr<asio::io_context>> ioContexts;
    // Without a guard, run() would return and its thread would end whenever a context had no work
    // left.
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
    std::vector<std::thread> ioThreads;
    // Used in Accept alone, which runs first inside Start and afterwards on the accept thread, so
    // it needs no lock.
    std::size_t nextContext = 0;

    std::optional<asio::thread_pool> workers;

    std::size_t maxConnections = 1;
    std::atomic<std::size_t> connections{0};
    std::atomic<std::size_t> refusing{0};
    std::atomic<std::uint64_t> refusedOverCapacity{0};
    std::atomic<std::uint64_t> acceptErrors{0};
    std::atomic<std::uint64_t> acceptPauses{0};

    std::atomic<bool> stopping{false};
    std::mutex flightMutex;
    std::condition_variable flightDone;
    /// Calls taken and not yet answered. Counted without the lock (every
    /// call passes here twice) but for the last one out, which wakes a stop.
    std::atomic<std::size_t> inFlight{0};
    bool started = false;
    bool stopped = false;
    std::uint16_t boundPort = 0;

    void Accept();
    void PauseAccepting(const beast::error_code& ec);
    void Admit(tcp::socket socket);
    void BeginCall() { inFlight.fetch_add(1); }
    void EndCall() { Leave(inFlight); }
    /// Calls handed to the router whose answer has not been posted back yet:
    /// the io contexts must outlive them.
    std::atomic<std::size_t> returning{0};
    void BeginReturn() { returning.fetch_add(1); }
    void EndReturn() { Leave(returning); }
    /// Counts one out of `count`. The last one out does it under the lock,
    /// which a stop holds while it looks at the count: the stop can then
    /// neither miss the wake-up nor go on (and free this) before it is done.
    void Leave(std::atomic<std::size_t>& count) {
        for (std::size_t now = count.load(); now > 1;) {
            if (count.compare_exchange_weak(now, now - 1)) return;
        }
        std::lock_guard lock(flightMutex);
        if (count.fetch_sub(1) == 1) flightDone.notify_all();
    }
};

namespace {

/// One connection. A served one reads a request, routes it (on its io thread
/// or on a worker), writes the answer and reads the next; one over the
/// connection limit is only answered 503. Everything of a session runs on
/// its io_context's one thread but the routing on a worker, which touches
/// only the finished request and hands its answer back by post.
class Session : public std::enable_shared_from_this<Session> {
public:
    enum class Role { Serve, RefuseOverCapacity };

    Session(tcp::socket socket, std::shared_ptr<HttpServer::Impl> server, Role role)
        : socket_(std::move(socket)), timer_(socket_.get_executor()), server_(std::move(server)), role_(role),
          reader_({.maxHeaderBytes = server_->settings.maxHeaderBytes, .maxBodyBytes = server_->settings.maxBodyBytes}) {
        beast::error_code ec;
        const auto endpoint = socket_.remote_endpoint(ec);
        peer_ = ec ? std::string("?") : endpoint.address().to_string();
        if (!ec) {
            const auto address = Plain(endpoint.address());
            const auto& trusted = server_->trusted;
            fromProxy_ = std::find(trusted.begin(), trusted.end(), address) != trusted.end();
        }
        client_ = peer_;
    }
    ~Session() {
        if (role_ == Role::Serve) {
            server_->connections.fetch_sub(1);
        } else {
            server_->refusing.fetch_sub(1);
        }
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    /// Any thread: the session runs on its socket's io thread from here on.
    void Start() {
        asio::post(socket_.get_executor(), [self = shared_from_this()] { self->Run(); });
    }

private:
    enum class Phase { Idle, Header, Body, Call, Answer, Closing };

    void Run() {
        if (role_ == Role::RefuseOverCapacity) {
            return Refuse({503, "UNAVAILABLE", "the server is serving as many connections as it can; try again"});
        }
        // The first request's header is due from the moment of the accept:
        // a connection that sends nothing is no better than a slow one.
        phase_ = Phase::Header;
        Deadline(server_->settings.headerTimeout);
        Continue();
    }

    /// Parses what is buffered and acts on it, reading more when it needs to.
    void Continue() {
        for (;;) {
            switch (reader_.Parse()) {
            case RequestReader::Step::NeedMore:
                if (phase_ == Phase::Idle && reader_.Started()) {
                    phase_ = Phase::Header;
                    Deadline(server_->settings.headerTimeout);
                }
                if (phase_ == Phase::Body && expectContinue_) {
                    expectContinue_ = false;
                    return SendContinue();
                }
                return Read();
            case RequestReader::Step::HeaderDone: {
                phase_ = Phase::Body;
                started_ = std::chrono::steady_clock::now();
                Deadline(server_->settings.bodyTimeout);
                const auto& request = reader_.request();
                expectContinue_ =
                    request.version() >= 11 && beast::iequals(request[http::field::expect], "100-continue");
                continue;
            }
            case RequestReader::Step::Complete: return Dispatch();
            case RequestReader::Step::Refused: return Refuse(reader_.refusal());
            }
        }
    }

    void Read() {
        socket_.async_read_some(reader_.Prepare(), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
            self->reader_.Commit(n);
            if (ec) return self->OnReadError(ec);
            self->Continue();
        });
    }

    void OnReadError(beast::error_code) {
        if (timedOut_) {
            timedOut_ = false;
            if (phase_ == Phase::Header && reader_.Started()) {
                return Refuse({408, "DEADLINE_EXCEEDED", "the request header did not arrive in time"});
            }
            if (phase_ == Phase::Body) return Refuse({408, "DEADLINE_EXCEEDED", "the request body did not arrive in time"});
        }
        // An idle or silent connection that timed out, the client's close, a
        // reset: there is nobody to answer.
        Close();
    }

    void SendContinue() {
        auto interim = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
        http::async_write(socket_, *interim, [self = shared_from_this(), interim](beast::error_code ec, std::size_t) {
            if (ec) return self->Close();
            self->Read();
        });
    }

    void Dispatch() {
        timer_.cancel();
        ++deadlines_;
        phase_ = Phase::Call;
        auto& request = reader_.request();
        keepAlive_ = request.keep_alive();
        client_ = peer_;
        if (fromProxy_) {
            // The proxy adds a header of its own after any the client sent:
            // only the last one's last address is the proxy's word.
            beast::string_view last;
            bool found = false;
            for (auto [it, end] = request.equal_range("X-Forwarded-For"); it != end; ++it) {
                last = it->value();
                found = true;
            }
            if (found) {
                if (auto forwarded = ForwardedClient(last)) client_ = std::move(*forwarded);
            }
        }
        server_->BeginCall();
        inCall_ = true;
        if (!server_->router.MayWait(Routed())) return Answer(server_->router.Handle(Routed()));
        // The router only reads the finished request, which nothing else
        // touches until the answer comes back to this connection's thread.
        // A write leaves the worker as soon as it is handed to the store; the
        // session is kept alive for its answer by `returning_`, and the
        // router's callbacks only point at it.
        returning_ = shared_from_this();
        server_->BeginReturn();
        asio::post(*server_->workers, [self = shared_from_this()] {
            Session* session = self.get();
            self->server_->router.Submit(
                self->Routed(), [session](std::function<void()> then) { session->Return(std::move(then)); },
                [session](RouteResponse response) { session->Answer(std::move(response)); });
        });
    }

    /// Any thread, once per routed call: runs `then` (the answer) on this
    /// connection's thread.
    void Return(std::function<void()> then) {
        HttpServer::Impl& server = *server_;
        asio::post(socket_.get_executor(), [self = std::move(returning_), then = std::move(then)] { then(); });
        // From here on nothing of the caller's points at this session.
        server.EndReturn();
    }

    RouteRequest Routed() {
        auto& request = reader_.request();
        return {.method = View(request.method_string()),
                .target = View(request.target()),
                .authorization = View(request[http::field::authorization]),
                .body = request.body(),
                .peer = client_};
    }

    void Answer(RouteResponse routed) {
        const bool keep = keepAlive_ && !server_->stopping.load();
        const auto& request = reader_.request();
        response_.emplace(static_cast<http::status>(routed.status), request.version());
        response_->set(http::field::server, "atoll-server");
        response_->set(http::field::content_type, routed.contentType);
        response_->keep_alive(keep);
        response_->body() = std::move(routed.body);
        response_->prepare_payload();
        if (server_->settings.accessLog) {
            WriteAccessLine(client_, View(request.method_string()), View(request.target()), routed.status, &routed,
                            std::chrono::steady_clock::now() - started_);
        }
        Send(keep);
    }

    /// Answers a request that will not be read to its end (or a connection
    /// over the limit), then closes.
    void Refuse(const RequestRefusal& refusal) {
        const bool header = reader_.HeaderRead();
        const unsigned version = header ? reader_.request().version() : 11;
        response_.emplace(static_cast<http::status>(refusal.status), version);
        response_->set(http::field::server, "atoll-server");
        response_->set(http::field::content_type, "application/json");
        response_->keep_alive(false);
        response_->body() = ErrorBody(refusal.code, refusal.message);
        response_->prepare_payload();
        if (server_->settings.accessLog) {
            const auto& request = reader_.request();
            WriteAccessLine(peer_, header ? View(request.method_string()) : "-", header ? View(request.target()) : "-",
                            refusal.status, nullptr,
                            header ? std::chrono::steady_clock::now() - started_ : std::chrono::steady_clock::duration{});
        }
        Send(false);
    }

    void Send(bool keep) {
        phase_ = Phase::Answer;
        Deadline(server_->settings.bodyTimeout);
        http::async_write(socket_, *response_, [self = shared_from_this(), keep](beast::error_code ec, std::size_t) {
            if (self->inCall_) {
                self->inCall_ = false;
                self->server_->EndCall();
            }
            if (ec) return self->Close();
            if (!keep) return self->Linger();
            self->NextRequest();
        });
    }

    void NextRequest() {
        response_.reset();
        reader_.Next();
        phase_ = Phase::Idle;
        Deadline(server_->settings.idleTimeout);
        Continue();
    }

    /// Stops sending and reads away what the client still sends, for a
    /// little while, before closing.
    void Linger() {
        phase_ = Phase::Closing;
        beast::error_code ignored;
        socket_.shutdown(tcp::socket::shutdown_send, ignored);
        Deadline(kLinger);
        ReadAway();
    }

    void ReadAway() {
        socket_.async_read_some(reader_.Prepare(), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
            self->lingered_ += n;
            if (ec || self->lingered_ > kLingerBytes) return self->Close();
            self->ReadAway();
        });
    }

    void Close() {
        if (closed_) return;
        closed_ = true;
        timer_.cancel();
        beast::error_code ignored;
        socket_.shutdown(tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
    }

    /// From now on, the operation pending at `after` is cancelled and the
    /// phase's time-out handled (OnReadError, or a failed write).
    void Deadline(std::chrono::steady_clock::duration after) {
        timedOut_ = false;
        timer_.expires_after(after);
        // A wait that had already expired when the deadline moved still
        // completes without error: only the latest deadline counts.
        timer_.async_wait([self = shared_from_this(), deadline = ++deadlines_](beast::error_code ec) {
            if (ec || deadline != self->deadlines_ || self->phase_ == Phase::Call) return;
            self->timedOut_ = true;
            beast::error_code ignored;
            self->socket_.cancel(ignored);
        });
    }

    tcp::socket socket_;
    asio::steady_timer timer_;
    std::shared_ptr<HttpServer::Impl> server_;
    /// The session itself while a routed call owes it its answer.
    std::shared_ptr<Session> returning_;
    Role role_;
    RequestReader reader_;
    std::optional<Response> response_;
    Phase phase_ = Phase::Idle;
    bool keepAlive_ = true;
    bool expectContinue_ = false;
    bool inCall_ = false;
    bool timedOut_ = false;
    bool closed_ = false;
    std::size_t lingered_ = 0;
    std::uint64_t deadlines_ = 0;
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
        if (self->stopping.load()) return;
        if (ec) {
            if (ec == asio::error::operation_aborted || !self->acceptor->is_open()) return;
            self->acceptErrors.fetch_add(1);
            if (IsOutOfResources(ec)) return self->PauseAccepting(ec);
            // Otherwise one connection failed before it was taken (reset by
            // its client, say): the next one may be fine.
        } else {
            self->pause = 0ms;
            self->Admit(std::move(socket));
        }
        self->Accept();
    });
}

void HttpServer::Impl::PauseAccepting(const beast::error_code& ec) {
    // The connection stays in the listen queue and would fail again at once:
    // accepting again only after a pause keeps this thread from spinning,
    // and the connections already served keep their io threads.
    if (pause == 0ms) {
        const std::string line = "http: cannot accept connections (" + ec.message() + "); pausing\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    pause = pause == 0ms ? std::chrono::duration_cast<std::chrono::milliseconds>(kFirstPause)
                         : std::min(pause * 2, std::chrono::duration_cast<std::chrono::milliseconds>(kLongestPause));
    acceptPauses.fetch_add(1);
    pauseTimer.expires_after(pause);
    pauseTimer.async_wait([self = shared_from_this()](beast::error_code waitError) {
        if (waitError || self->stopping.load()) return;
        self->Accept();
    });
}

void HttpServer::Impl::Admit(tcp::socket socket) {
    beast::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    Session::Role role = Session::Role::Serve;
    if (connections.load() >= maxConnections) {
        refusedOverCapacity.fetch_add(1);
        if (refusing.load() >= kMaxRefusing) return; // closed here, unanswered
        refusing.fetch_add(1);
        role = Session::Role::RefuseOverCapacity;
    } else {
        connections.fetch_add(1);
    }
    // Only this thread admits, so the count cannot pass the limit between
    // the check and the increment; sessions leaving only lower it.
    std::make_shared<Session>(std::move(socket), shared_from_this(), role)->Start();
}

HttpServer::HttpServer(Router& router, HttpServerSettings settings)
    : impl_(std::make_shared<Impl>(router, std::move(settings))) {}

HttpServer::~HttpServer() { Stop(); }

bool HttpServer::Start(std::string* error) {
    Impl& impl = *impl_;
    if (impl.started) return true;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // Reads are served on the io threads, and a write only passes through a
    // worker (its checks) on its way to the store, which answers it from its
    // commit: so half the processors read and write sockets and a quarter
    // run the rest (sign-ins, the checks of writes), the same threads in
    // all as before (measured on 15 cores: 7 + 3 against 3 + 7 served reads
    // about twice as fast and writes as fast).
    const unsigned ioThreads = impl.settings.ioThreads ? impl.settings.ioThreads : std::max(1u, cores / 2);
    const unsigned workerThreads = impl.settings.workerThreads ? impl.settings.workerThreads : std::max(2u, cores / 4);

    std::size_t descriptorLimit = 0;
    impl.maxConnections = FitToDescriptors(std::max<std::size_t>(1, impl.settings.maxConnections), &descriptorLimit);
    if (impl.maxConnections < impl.settings.maxConnections) {
        const std::string line = "http: serving at most " + std::to_string(impl.maxConnections) +
                                 " connections (the descriptor limit is " + std::to_string(descriptorLimit) + ")\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
    }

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
        // A context makes its reactor (and its descriptors) the first time a
        // socket of it is made: here, not at an accept that may come when
        // the process is out of descriptors, where it would throw.
        tcp::socket warmUp(*context);
        impl.ioThreads.emplace_back([&io = *context] {
            pthread_setname_np(pthread_self(), "http-io");
            io.run();
        });
    }
    impl.Accept();
    impl.acceptThread = std::thread([&impl] {
        pthread_setname_np(pthread_self(), "http-accept");
        impl.acceptContext.run();
    });
    impl.started = true;
    return true;
}

std::uint16_t HttpServer::port() const { return impl_->boundPort; }

HttpServerStats HttpServer::stats() const {
    const Impl& impl = *impl_;
    return {.connections = impl.connections.load(),
            .maxConnections = impl.maxConnections,
            .refusedOverCapacity = impl.refusedOverCapacity.load(),
            .acceptErrors = impl.acceptErrors.load(),
            .acceptPauses = impl.acceptPauses.load()};
}

void HttpServer::Stop(std::chrono::milliseconds grace) {
    Impl& impl = *impl_;
    if (!impl.started || impl.stopped) return;
    impl.stopped = true;
    impl.stopping.store(true);
    // 1. No new connections.
    asio::post(impl.acceptContext, [&impl] {
        beast::error_code ignored;
        impl.acceptor->close(ignored);
        impl.pauseTimer.cancel();
    });
    impl.acceptThread.join();
    // 2. The calls already taken are finished and answered.
    {
        std::unique_lock lock(impl.flightMutex);
        impl.flightDone.wait_for(lock, grace, [&impl] { return impl.inFlight.load() == 0; });
    }
    // 3. Idle connections are dropped with their io threads.
    for (auto& guard : impl.guards) guard.reset();
    for (auto& context : impl.ioContexts) context->stop();
    for (auto& thread : impl.ioThreads) thread.join();
    impl.workers->join();
    // Writes handed to the store answer once their group ends (the store's
    // close deadline bounds that); their answers go to stopped contexts and
    // are dropped with them.
    {
        std::unique_lock lock(impl.flightMutex);
        impl.flightDone.wait(lock, [&impl] { return impl.returning.load() == 0; });
    }
    // Sessions still queued on a stopped context hold the Impl; dropping the
    // contexts' handlers releases them.
    impl.ioThreads.clear();
    impl.guards.clear();
    impl.ioContexts.clear();
}

} // namespace atl::server
