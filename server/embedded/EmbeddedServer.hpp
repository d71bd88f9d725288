#pragma once

#include "backend/HttpSender.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace atl::server {

class AuthService;
class GameService;
class InProcessSender;
class RateLimiter;
class Router;

/// The game server inside the game: the sign-in service with emulated
/// providers, the game service and the router, reached through an
/// in-process sender instead of a socket.
class EmbeddedServer {
public:
    /// The base address the game's clients are given; never resolved.
    static constexpr const char* BaseUrl = "http://embedded.atoll.invalid";

    /// Opens the game service (`openGame`, on a thread of its own) and the
    /// sign-in service on `dataDir` (auth.sqlite3 and the signing key beside
    /// the game store) side by side: on a first start both create their
    /// files. Null with `error` set when either cannot open.
    using GameOpener = std::function<std::unique_ptr<GameService>(std::string* error)>;
    [[nodiscard]] static std::unique_ptr<EmbeddedServer> Start(const std::filesystem::path& dataDir,
                                                               GameOpener openGame, std::string* error,
                                                               unsigned workers = 2);
    /// Stops the sender (calls in flight finish, queued ones fail), then
    /// closes the services.
    ~EmbeddedServer();

    [[nodiscard]] std::shared_ptr<backend::HttpSender> sender() const;
    [[nodiscard]] Router& router() { return *router_; }
    /// The game service behind the router (its store can be read from any
    /// thread while the workers serve calls).
    [[nodiscard]] GameService& game() { return *game_; }

private:
    EmbeddedServer() = default;
    std::unique_ptr<GameService> game_;
    std::unique_ptr<AuthService> auth_;
    std::unique_ptr<Router> router_;
    std::shared_ptr<InProcessSender> sender_;
};

} // namespace atl::server
