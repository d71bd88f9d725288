#pragma once

// atoll's server for the benchmarks that call it: the store in a temporary
// folder, a manual clock so that prepared tiles can be made ready, the
// sign-in service (no per-address limits: thousands of users come from one
// address), the router, the HTTP front end and, when asked, the game's
// in-process sender.

#include "engine/core/Clock.hpp"
#include "server/auth/AuthService.hpp"
#include "server/core/Router.hpp"
#include "server/embedded/InProcessSender.hpp"
#include "server/game/OpenGameService.hpp"
#include "server/http/HttpServer.hpp"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <stdlib.h>

namespace atl::bench {

struct ServerAccount {
    std::string uid;
    std::string authorization;
};

class ServerRig {
public:
    struct Options {
        /// The HTTP front end's worker pool (0: the server's default).
        unsigned workerThreads = 0;
        /// Workers of an in-process sender beside the front end (0: none).
        unsigned senderWorkers = 0;
    };

    explicit ServerRig(Options options) {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        std::string pattern = (std::filesystem::temp_directory_path() / "atoll-bench-server-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        clock_ = std::make_shared<engine::ManualClock>(std::chrono::system_clock::now());
        server::GameServiceSettings settings;
        settings.dataDir = dir_;
        settings.tablesDir = std::filesystem::path(ATOLL_SOURCE_DIR) / "assets/tables";
        settings.clock = clock_;
        std::string error;
        game_ = server::OpenGameService(settings, &error);
        if (!game_) throw std::runtime_error(error);
        server::AuthSettings auth;
        auth.dataDir = dir_;
        auth.signingKey = std::string(48, 'b');
        auth.signUpsPerHour = 0;
        auth.signInsPerMinute = 0;
        auth_ = server::AuthService::Open(auth, &error);
        if (!auth_) throw std::runtime_error(error);
        router_ = std::make_unique<server::Router>(*game_, *auth_, nullptr);
        http_ = std::make_unique<server::HttpServer>(
            *router_, server::HttpServerSettings{.port = 0, .workerThreads = options.workerThreads, .accessLog = false});
        if (!http_->Start(&error)) throw std::runtime_error(error);
        if (options.senderWorkers > 0)
            sender_ = std::make_unique<server::InProcessSender>(*router_, options.senderWorkers);
    }
    ~ServerRig() {
        http_->Stop();
        if (sender_) sender_->Close();
        http_.reset();
        sender_.reset();
        router_.reset();
        auth_.reset();
        game_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    ServerRig(const ServerRig&) = delete;
    ServerRig& operator=(const ServerRig&) = delete;

    [[nodiscard]] std::uint16_t port() const { return http_->port(); }
    [[nodiscard]] server::Router& router() { return *router_; }
    /// Null unless the options asked for one.
    [[nodiscard]] server::InProcessSender* sender() { return sender_.get(); }

    /// A new user of the sign-in service (the server refuses tokens of users
    /// it does not have), logged in to the game.
    ServerAccount MakeAccount() {
        const nlohmann::json session = nlohmann::json::parse(auth_->Handle("signInAnonymously", "{}").body);
        ServerAccount account{session["localId"], "Bearer " + session["idToken"].get<std::string>()};
        Call(account, "loginFromServer", {{"language", "10"}, {"deeplinksource", "0"}, {"recommendationsource", "0"}});
        return account;
    }

    /// The answer of one call through the router.
    nlohmann::json Call(const ServerAccount& account, const std::string& function,
                        const nlohmann::json& extra = nlohmann::json::object()) {
        nlohmann::json data = {{"authaccount", account.uid}};
        data.update(extra);
        const std::string body = nlohmann::json{{"data", data}}.dump();
        const std::string target = "/functions/" + function;
        auto response =
            router_->Handle({.method = "POST", .target = target, .authorization = account.authorization, .body = body});
        return nlohmann::json::parse(response.body);
    }

    /// `count` tiles ready to collect, on fresh accounts (three each).
    std::vector<std::pair<ServerAccount, std::string>> ReadyTiles(std::size_t count) {
        const std::size_t accounts = (count + 2) / 3;
        std::vector<std::vector<std::pair<ServerAccount, std::string>>> parts(16);
        std::atomic<std::size_t> made{0};
        std::vector<std::thread> threads;
        for (auto& part : parts) {
            threads.emplace_back([&, out = &part] {
                while (made++ < accounts) {
                    ServerAccount account = MakeAccount();
                    const nlohmann::json tiles =
                        Call(account, "getPlayerTileFromServer")["result"]["data"]["playertile"];
                    for (const auto& tile : tiles) {
                        const std::string id = tile["id"];
                        if (!tile["isgeneratingfood"].get<bool>())
                            Call(account, "setTileProduceFromServer", {{"tileid", id}});
                        out->push_back({account, id});
                    }
                }
            });
        }
        for (auto& thread : threads) thread.join();
        clock_->Advance(std::chrono::hours(2));
        std::vector<std::pair<ServerAccount, std::string>> ready;
        for (auto& part : parts) ready.insert(ready.end(), part.begin(), part.end());
        return ready;
    }

private:
    std::filesystem::path dir_;
    std::shared_ptr<engine::ManualClock> clock_;
    std::unique_ptr<server::GameService> game_;
    std::unique_ptr<server::AuthService> auth_;
    std::unique_ptr<server::Router> router_;
    std::unique_ptr<server::HttpServer> http_;
    std::unique_ptr<server::InProcessSender> sender_;
};

} // namespace atl::bench
