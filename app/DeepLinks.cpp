#include "app/DeepLinks.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/MainLoopDispatcher.hpp"
#include "engine/core/Paths.hpp"
#include "game/flow/GameController.hpp"

#include <CLI/CLI.hpp>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace atl::app {
namespace {

using engine::Log;

constexpr std::string_view kScheme = "atoll://";

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (x != b[i]) return false;
    }
    return true;
}

/// 64-bit FNV-1a: the same data folder gives the same socket name on every start.
std::uint64_t Fnv1a(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

bool SocketAddress(const std::filesystem::path& socket, sockaddr_un& address) {
    const std::string text = socket.string();
    address = {};
    address.sun_family = AF_UNIX;
    // The path must leave room for a closing zero, which the clearing above provides: where
    // sun_path has 108 bytes, the longest path taken has 107.
    if (text.empty() || text.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, text.data(), text.size());
    return true;
}

// Sole owner of a descriptor, so early returns close it. A copy would close the same number twice,
// the second time perhaps someone else's descriptor.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    [[nodiscard]] int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// The limit holds for each send or receive call, not for a whole exchange. 1500 ms would become 1
// s and 500000 µs.
void SetTimeout(int fd, int option, int milliseconds) {
    timeval limit{};
    limit.tv_sec = milliseconds / 1000;
    limit.tv_usec = (milliseconds % 1000) * 1000;
    ::setsockopt(fd, SOL_SOCKET, option, &limit, sizeof(limit));
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // send may take only part of the bytes, so the loop goes on with the rest. MSG_NOSIGNAL
        // turns a closed peer into an error instead of a SIGPIPE, which would by default end the
        // process.
        const ssize_t wrote = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

/// Connected to a listener on `socket`, or -1.
int Connect(const std::filesystem::path& socket) {
    sockaddr_un address;
    if (!SocketAddress(socket, address)) return -1;
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0) return -1;
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) return -1;
    return fd.release();
}

} // namespace

std::optional<std::string> AtollLinkQuery(std::string_view link) {
    if (link.size() > kMaxLinkBytes || link.size() < kScheme.size()) return std::nullopt;
    if (!SameLetters(link.substr(0, kScheme.size()), kScheme)) return std::nullopt;
    for (const unsigned char c : link)
        if (c <= 0x20 || c >= 0x7f) return std::nullopt;
    const auto mark = link.find('?');
    // A link without '?' is still good: callers refuse on nullopt, not on an empty query.
    if (mark == std::string_view::npos) return std::string();
    std::string_view query = link.substr(mark);
    query = query.substr(0, query.find('#'));
    return std::string(query);
}

std::filesystem::path LinkSocketPath(const std::filesystem::path& dataDir, const std::filesystem::path& runtimeDir) {
    if (runtimeDir.empty()) return dataDir / "atoll-links.sock";
    std::error_code ignored;
    // Two spellings of one folder must hash alike, or two starts would miss each other. On an
    // error the result is empty and the path is used as given.
    auto folder = std::filesystem::weakly_canonical(dataDir, ignored);
    if (folder.empty()) folder = dataDir;
    // The name needs 28 bytes: 6 for the prefix, 16 hexadecimal digits, 5 for the suffix and the
    // closing zero.
    char name[40];
    std::snprintf(name, sizeof(name), "atoll-%016llx.sock",
                  static_cast<unsigned long long>(Fnv1a(folder.lexically_normal().string())));
    return runtimeDir / name;
}

struct LinkListener::State {
    int fd = -1;
    std::filesystem::path path;
    OnLink onLink;
    std::atomic<bool> stop{false};
    std::thread thread;

    void Serve(int client) {
        Fd connection(client);
        ucred peer{};
        socklen_t length = sizeof(peer);
        if (::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::getuid()) {
            Log::Warning("atoll: a link from another user was refused");
            return;
        }
        // One thread serves the clients in turn, so a silent one must not block it for good.
        SetTimeout(client, SO_RCVTIMEO, 1000);
        SetTimeout(client, SO_SNDTIMEO, 1000);
        std::string link;
        char buffer[512];
        for (;;) {
            const ssize_t got = ::recv(client, buffer, sizeof(buffer), 0);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            link.append(buffer, static_cast<std::size_t>(got));
            // Reading stops once the link is too long, which AtollLinkQuery then refuses; `link`
            // never grows past 2048 + 512 bytes.
            if (link.size() > kMaxLinkBytes) break;
        }
        const bool taken = !link.empty() && AtollLinkQuery(link).has_value();
        if (!taken && !link.empty())
            Log::Warning("atoll: a link that is not an atoll:// link was refused: " + Log::Outside(link, 80));
        // The link is handed on before the yes: a start told "delivered" may
        // count on the game having it (its next login carries it).
        if (taken) onLink(link);
        // An empty message only asks whether a game runs here.
        WriteAll(client, (taken || link.empty()) ? "1" : "0");
    }

    void Run() {
        while (!stop.load()) {
            pollfd wait{fd, POLLIN, 0};
            // Waking every 100 ms lets the loop see `stop`; a plain accept would block until the
            // next client came. A timeout or an interrupted poll just goes round again.
            const int ready = ::poll(&wait, 1, 100);
            if (ready <= 0) continue;
            const int client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) Serve(client);
        }
    }
};

LinkListener::LinkListener(std::shared_ptr<State> state) : state_(std::move(state)) {}

// The thread is joined before its fd is closed and before state_ goes, because Run uses both
// through a plain pointer.
LinkListener::~LinkListener() {
    state_->stop = true;
    if (state_->thread.joinable()) state_->thread.join();
    ::close(state_->fd);
    std::error_code ignored;
    std::filesystem::remove(state_->path, ignored);
}

std::unique_ptr<LinkListener> LinkListener::Open(const std::filesystem::path& socket, OnLink onLink,
                                                 std::string* error) {
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return nullptr;
    };
    sockaddr_un address;
    if (!SocketAddress(socket, address)) return fail("the socket path is too long: " + socket.string());
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0) return fail(std::string("cannot make a socket: ") + std::strerror(errno));
    auto bind = [&] {
        // Made with no rights for others from the start, not narrowed after.
        const mode_t previous = ::umask(0177);
        const int rc = ::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address));
        // errno is kept across the umask call because the code below tells EADDRINUSE apart by it.
        const int saved = errno;
        ::umask(previous);
        errno = saved;
        return rc == 0;
    };
    if (!bind()) {
        if (errno != EADDRINUSE) return fail("cannot bind " + socket.string() + ": " + std::strerror(errno));
        // EADDRINUSE says only that the path is taken. A connection that succeeds proves a live
        // listener, whose file must stay; otherwise the file is removed and bind tried once more.
        if (const int other = Connect(socket); other >= 0) {
            ::close(other);
            return fail("a game already listens on " + socket.string());
        }
        // A file left by a game that ended without removing it.
        std::error_code ignored;
        std::filesystem::remove(socket, ignored);
        if (!bind()) return fail("cannot bind " + socket.string() + ": " + std::strerror(errno));
    }
    ::chmod(socket.c_str(), 0600);
    if (::listen(fd.get(), 8) != 0) {
        std::error_code ignored;
        std::filesystem::remove(socket, ignored);
        return fail(std::string("cannot listen: ") + std::strerror(errno));
    }
    auto state = std::make_shared<State>();
    state->fd = fd.release();
    state->path = socket;
    state->onLink = std::move(onLink);
    // Started last, when the fields Run and Serve read are in place. The plain pointer holds
    // because the destructor joins the thread before letting go of the state.
    state->thread = std::thread([raw = state.get()] { raw->Run(); });
    return std::unique_ptr<LinkListener>(new LinkListener(std::move(state)));
}

HandOff HandLinkToRunningGame(const std::filesystem::path& socket, std::string_view link) {
    Fd fd(Connect(socket));
    if (fd.get() < 0) return HandOff::NoGameRunning;
    SetTimeout(fd.get(), SO_RCVTIMEO, 5000);
    SetTimeout(fd.get(), SO_SNDTIMEO, 5000);
    // The listener reads until the end of the stream, so the write side is shut down after the
    // link; otherwise both ends would wait for each other until a timeout.
    if (!WriteAll(fd.get(), link)) return HandOff::Refused;
    ::shutdown(fd.get(), SHUT_WR);
    char answer = 0;
    const ssize_t got = ::recv(fd.get(), &answer, 1, 0);
    // A timeout, a connection closed without an answer and any byte but '1' all count as Refused.
    return got == 1 && answer == '1' ? HandOff::Delivered : HandOff::Refused;
}

void DeepLinkIntake::AddOptions(CLI::App& cli) {
    cli.add_option("--link", link_, "Open this atoll:// link (handed to the game already running, if one is)");
    cli.add_option("url", bareUrl_, "An atoll:// link, as the desktop passes it");
}

int DeepLinkIntake::HandOff() {
    // From here on link_ holds the link whichever way it was given; Attach relies on that too.
    if (link_.empty()) link_ = bareUrl_;
    else if (!bareUrl_.empty()) {
        std::cerr << "atoll: give one link, with --link or alone, not both\n";
        return 2;
    }
    if (!link_.empty() && !AtollLinkQuery(link_)) {
        std::cerr << "atoll: not an atoll:// link (at most " << kMaxLinkBytes
                  << " bytes of printable ASCII): " << Log::Outside(link_, 80) << "\n";
        return 2;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // Set even when there is no link, because Attach listens on this path. An empty
    // XDG_RUNTIME_DIR counts as unset, which puts the socket in the data folder.
    socket_ = LinkSocketPath(engine::Paths::DataDir(), runtime && *runtime ? runtime : "");
    if (link_.empty()) return -1;
    switch (HandLinkToRunningGame(socket_, link_)) {
    case HandOff::Delivered:
        std::cout << "atoll: the link went to the game already running\n";
        return 0;
    case HandOff::Refused: std::cerr << "atoll: the game already running refused the link\n"; return 1;
    case HandOff::NoGameRunning: break;
    }
    return -1;
}

namespace {

void GiveToGame(const std::string& link) {
    const auto query = AtollLinkQuery(link);
    if (!query) return;
    if (auto* controller = game::GameController::TryGet()) controller->OnDynamicLink(link, *query);
}

} // namespace

void DeepLinkIntake::Attach(engine::Engine& engine) {
    // Held weakly, so a link arriving after the dispatcher has gone is dropped instead of keeping
    // it alive.
    std::weak_ptr<engine::MainLoopDispatcher> loop = engine.mainLoopHandle();
    std::string error;
    listener_ = LinkListener::Open(
        socket_,
        [loop](std::string link) {
            // Taken on the main loop, where the game's objects live; nothing
            // in the link is run, it only names the sources of the next login.
            if (auto dispatcher = loop.lock()) dispatcher->Post([link = std::move(link)] { GiveToGame(link); });
        },
        &error);
    if (listener_)
        Log::Debug("atoll: links from other starts on " + socket_.string());
    else
        Log::Warning("atoll: links from other starts will not reach this game: " + error);
    // Does not depend on the listener: this start's own link reaches the game even when the socket
    // could not be opened.
    if (!link_.empty()) engine.mainLoop().Post([link = link_] { GiveToGame(link); });
}

void DeepLinkIntake::Detach() { listener_.reset(); }

} // namespace atl::app
