#include "server/embedded/EmbeddedServer.hpp"

#include "server/auth/AuthService.hpp"
#include "server/core/Router.hpp"
#include "server/embedded/InProcessSender.hpp"
#include "server/game/OpenGameService.hpp"

#include <future>

namespace atl::server {

std::unique_ptr<EmbeddedServer> EmbeddedServer::Start(const std::filesystem::path& dataDir, GameOpener openGame,
                                                      std::string* error, unsigned workers) {
    std::string gameError;
    auto opening = std::async(std::launch::async, [&] { return openGame(&gameError); });
    AuthSettings settings;
    settings.dataDir = dataDir;
    settings.emulateProviders = true;
    // One player on this machine, reached without an address: no sign-up or
    // sign-in limit either.
    settings.signUpsPerHour = 0;
    settings.signInsPerMinute = 0;
    std::string authError;
    auto auth = AuthService::Open(std::move(settings), &authError);
    auto game = opening.get();
    if (!game) {
        if (error) *error = gameError.empty() ? "no game service" : gameError;
        return nullptr;
    }
    if (!auth) {
        if (error) *error = authError;
        return nullptr;
    }
    std::unique_ptr<EmbeddedServer> server(new EmbeddedServer());
    server->game_ = std::move(game);
    server->auth_ = std::move(auth);
    // One player on this machine: no call limit.
    server->router_ = std::make_unique<Router>(*server->game_, *server->auth_, nullptr);
    server->sender_ = std::make_shared<InProcessSender>(*server->router_, workers);
    return server;
}

EmbeddedServer::~EmbeddedServer() {
    // The game's clients may keep the sender past this point: closed, it
    // fails their requests instead of reaching the services freed below.
    if (sender_) sender_->Close();
}

std::shared_ptr<backend::HttpSender> EmbeddedServer::sender() const { return sender_; }

} // namespace atl::server
