#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace CLI {
class App;
}
namespace atl::engine {
class Engine;
}

namespace atl::app {

/// The longest link the game takes, from the command line or from another
/// start of the program.
inline constexpr std::size_t kMaxLinkBytes = 2048;

/// The query of an "atoll://" link ("?target=12", with its "?"; empty when
/// the link has none), or nothing for anything the game does not take: another
/// scheme, more than kMaxLinkBytes, or a byte that is not printable ASCII
/// (a link from the desktop comes percent-encoded; spaces, controls and
/// other bytes mean it is something else).
[[nodiscard]] std::optional<std::string> AtollLinkQuery(std::string_view link);

/// Where the game playing on `dataDir` listens for links: a socket in
/// `runtimeDir` named after the data folder (one game a data folder), or in
/// the data folder itself when there is no runtime folder.
[[nodiscard]] std::filesystem::path LinkSocketPath(const std::filesystem::path& dataDir,
                                                   const std::filesystem::path& runtimeDir);

/// The running game's end of the link socket. A connection (from the same
/// user only) sends one link and closes its side; the listener answers "1"
/// when it took the link, "0" when not, and hands a taken link to `onLink`
/// on its own thread. The socket file is the owner's alone (mode 0600) and is
/// removed when the listener goes.
class LinkListener {
public:
    using OnLink = std::function<void(std::string link)>;
    /// Null with `error` set when the socket cannot be made, or when a game
    /// already listens there.
    static std::unique_ptr<LinkListener> Open(const std::filesystem::path& socket, OnLink onLink, std::string* error);
    ~LinkListener();
    LinkListener(const LinkListener&) = delete;
    LinkListener& operator=(const LinkListener&) = delete;

private:
    struct State;
    explicit LinkListener(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
};

enum class HandOff {
    /// Nobody listens on the socket (no game runs there, or a stale file).
    NoGameRunning,
    /// The running game took the link: its listener had handed it on
    /// before it answered.
    Delivered,
    /// A game runs but did not take the link.
    Refused,
};

/// Gives `link` to the game listening on `socket`. An empty link only asks
/// whether one listens (NoGameRunning or Delivered).
[[nodiscard]] HandOff HandLinkToRunningGame(const std::filesystem::path& socket, std::string_view link);

/// The program's side of the links: `--link URL` or a bare `atoll://` URL on
/// the command line, handed to a game already running on the same data
/// folder, or else taken by this game at its next login, and the socket
/// later starts hand their links to.
class DeepLinkIntake {
public:
    void AddOptions(CLI::App& cli);
    /// After the data folder is settled. 0 or more: exit with it (a game
    /// already running took the link, or the link is bad); -1: go on.
    [[nodiscard]] int HandOff();
    /// Opens the socket and gives the command line's link to the game, both
    /// through the engine's main loop.
    void Attach(engine::Engine& engine);
    /// Closes the socket (before the engine goes).
    void Detach();

private:
    std::string link_;
    std::string bareUrl_;
    std::filesystem::path socket_;
    std::unique_ptr<LinkListener> listener_;
};

} // namespace atl::app
