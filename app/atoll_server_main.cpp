// atoll-server: the reference game server over HTTP, and the operator's
// commands on its data folder (maintenance, mail).

#include "app/ServerSettings.hpp"
#include "app/ServerStores.hpp"
#include "engine/core/CrashHandler.hpp"
#include "engine/core/Log.hpp"
#include "server/auth/AuthService.hpp"
#include "server/auth/RateLimiter.hpp"
#include "server/core/Router.hpp"
#include "server/core/TablesDir.hpp"
#include "server/game/OpenGameService.hpp"
#include "server/store/Store.hpp"
#include "server/http/HttpServer.hpp"

#include "app/ProgramOptions.hpp"

#include <CLI/CLI.hpp>
#include <sqlite3.h>

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using atl::app::ServerSettings;

/// The game service on the store the settings name; `users` (when given)
/// is set to open the sign-in users' store beside it (empty: their SQLite file).
std::unique_ptr<atl::server::GameService> OpenGame(const ServerSettings& settings,
                                                   atl::app::UserStoreOpener* users = nullptr) {
    atl::server::GameServiceSettings game;
    game.dataDir = settings.dataDir;
    game.tablesDir = settings.tablesDir;
    game.fxrate = settings.fxrate;
    game.estimatedGasPrice = settings.gasPrice;
    game.maintenance = settings.maintenance.value_or(false);
    std::string error;
    auto store = atl::app::OpenGameStore(settings, &error);
    if (store && users) *users = atl::app::UserStoreBeside(*store);
    auto service = store ? atl::server::OpenGameService(game, std::move(store), &error) : nullptr;
    if (!service) std::cerr << "atoll-server: cannot open the game store: " << error << "\n";
    return service;
}

// An existing folder is no error for create_directories, so repeated runs pass, and missing
// parents are made as well.
bool EnsureDataDir(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::cerr << "atoll-server: cannot create the data folder " << dir << ": " << ec.message() << "\n";
        return false;
    }
    ::chmod(dir.c_str(), 0700);
    return true;
}

/// Every connection holds a descriptor: the soft limit (often 1024) is
/// raised to the hard one, and the HTTP server sizes its connection limit
/// to what is left.
void RaiseDescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

int Serve(const ServerSettings& settings) {
    RaiseDescriptorLimit();
    // Signals are taken by this thread alone (sigwait below); every thread
    // started from here on inherits the mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    if (!settings.storeUrl.empty() && settings.signingKey.empty() && settings.signingKeyFile.empty()) {
        // A key made here would be this server's alone: the others would
        // refuse its tokens.
        std::cerr << "atoll-server: servers sharing a database must sign with one secret: set [auth] "
                     "signing_key_file, --signing-key-file or ATOLL_SIGNING_KEY\n";
        return 2;
    }
    atl::app::UserStoreOpener users;
    auto game = OpenGame(settings, &users);
    if (!game) return 1;
    std::string error;
    atl::server::AuthSettings authSettings;
    authSettings.openUsers = users;
    authSettings.dataDir = settings.dataDir;
    authSettings.signingKey = settings.signingKey;
    authSettings.signingKeyFile = settings.signingKeyFile;
    authSettings.emulateProviders = settings.emulateProviders;
    authSettings.refreshTokenLifetime = static_cast<std::int64_t>(settings.refreshTokenDays * 86400);
    authSettings.signUpsPerHour = settings.signUpsPerHour;
    authSettings.signInsPerMinute = settings.signInsPerMinute;
    auto auth = atl::server::AuthService::Open(std::move(authSettings), &error);
    if (!auth) {
        std::cerr << "atoll-server: cannot start the sign-in service: " << error << "\n";
        return 1;
    }
    // Once everything has opened, a maintenance setting of this run becomes
    // the operator's switch: it wins over what was stored, and a later
    // `maintenance on|off` still switches the running server.
    if (settings.maintenance && !game->SetMaintenance(*settings.maintenance, &error)) {
        std::cerr << "atoll-server: cannot set maintenance: " << error << "\n";
        return 1;
    }
    atl::server::RateLimiter limiter(settings.rateLimit);
    atl::server::Router router(*game, *auth, &limiter);
    if (const auto deletions = router.interruptedDeletions(); deletions.finished + deletions.left > 0) {
        std::cerr << "atoll-server: account deletions cut short by the last stop: " << deletions.finished
                  << " finished, " << deletions.left << " left for the next start" << std::endl;
    }
    atl::server::HttpServer http(router, {.address = settings.listenAddress,
                                          .port = settings.listenPort,
                                          .ioThreads = settings.ioThreads,
                                          .workerThreads = settings.workerThreads,
                                          .maxBodyBytes = settings.maxBodyBytes,
                                          .maxHeaderBytes = settings.maxHeaderBytes,
                                          .maxConnections = settings.maxConnections,
                                          .idleTimeout = std::chrono::seconds(settings.idleTimeoutSeconds),
                                          .headerTimeout = std::chrono::seconds(settings.headerTimeoutSeconds),
                                          .bodyTimeout = std::chrono::seconds(settings.bodyTimeoutSeconds),
                                          .accessLog = settings.accessLog,
                                          .trustedProxies = settings.trustedProxies});
    if (!http.Start(&error)) {
        std::cerr << "atoll-server: " << error << "\n";
        return 1;
    }
    std::cerr << "atoll-server: listening on " << settings.listenAddress << ":" << http.port() << " ("
              << atl::app::DescribeStores(settings) << (settings.emulateProviders ? ", emulated providers" : "")
              << (settings.maintenance.value_or(false) ? ", maintenance" : "") << ")" << std::endl;

    int received = 0;
    sigwait(&signals, &received);
    std::cerr << "atoll-server: " << (received == SIGINT ? "SIGINT" : "SIGTERM")
              << ": finishing the calls in flight" << std::endl;
    // The stop is bounded whatever the store does: calls still waiting for
    // it shortly before the grace ends are answered UNAVAILABLE (so that
    // their answers still go out), and should a thread hang in the kernel
    // (a dead disk) the process ends anyway, as a kill would: nothing
    // acknowledged is lost.
    constexpr auto kGrace = std::chrono::seconds(10);
    const auto stopped = std::chrono::steady_clock::now();
    std::thread([deadline = stopped + kGrace + std::chrono::seconds(5)] {
        std::this_thread::sleep_until(deadline);
        std::cerr << "atoll-server: the stop did not finish in time; exiting" << std::endl;
        std::_Exit(1);
    }).detach();
    game->CloseBy(stopped + kGrace - std::chrono::milliseconds(500));
    http.Stop(kGrace);
    game.reset();
    std::cerr << "atoll-server: stopped" << std::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    atl::engine::CrashHandler::Install();
    // The store's memory statistics sit behind one global mutex; the server
    // does not read them.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);

    CLI::App cli{"atoll-server, the reference game server of atoll"};
    cli.require_subcommand(0, 1);
    atl::app::ServerCommandLine line;
    atl::app::AddServerOptions(cli, line);

    auto* maintenance = cli.add_subcommand("maintenance", "Turn maintenance on or off for the server on this data");
    std::string maintenanceState;
    maintenance->add_option("state", maintenanceState, "on or off")->required()->check(CLI::IsMember({"on", "off"}));

    auto* mail = cli.add_subcommand("mail", "Operator mail");
    mail->require_subcommand(1);
    auto* send = mail->add_subcommand("send", "Put a message in one player's mailbox, or everyone's");
    std::string to, title, body, reward;
    send->add_option("--to", to, "A user id, or all")->required();
    send->add_option("--title", title, "The message title")->required();
    send->add_option("--body", body, "The message text")->required();
    send->add_option("--reward", reward, "TYPE:QTY or TYPE:ID:QTY, TYPE one of Item, Amber, Food, Seed, Battery");
    auto* migrate = cli.add_subcommand(
        "migrate-from-sqlite", "Copy the stores of a SQLite data folder into the PostgreSQL store (--store-url)");
    std::string migrateDir;
    migrate->add_option("dir", migrateDir, "The data folder of the SQLite stores")->required();
    atl::app::AddProgramOptions(cli, "atoll-server");
    CLI11_PARSE(cli, argc, argv);

    ServerSettings settings;
    settings.dataDir = atl::app::DefaultServerDataDir();
    settings.tablesDir = atl::server::DefaultTablesDir();
    std::string error;
    std::vector<std::string> warnings;
    const bool resolved = atl::app::ResolveServerSettings(line, settings, error, warnings);
    for (const auto& warning : warnings) std::cerr << "atoll-server: " << warning << "\n";
    if (!resolved) {
        std::cerr << "atoll-server: bad settings: " << error << "\n";
        return 2;
    }
    if (const char* key = std::getenv("ATOLL_SIGNING_KEY");
        key && *key && settings.signingKey.empty() && settings.signingKeyFile.empty()) {
        settings.signingKey = key;
    }
    if (migrate->parsed()) return atl::app::MigrateFromSqlite(settings, migrateDir);
    if (!EnsureDataDir(settings.dataDir)) return 1;

    if (maintenance->parsed()) {
        auto game = OpenGame(settings);
        if (!game) return 1;
        if (!game->SetMaintenance(maintenanceState == "on", &error)) {
            std::cerr << "atoll-server: maintenance: " << error << "\n";
            return 1;
        }
        std::cerr << "atoll-server: maintenance " << maintenanceState << "\n";
        return 0;
    }
    if (send->parsed()) {
        atl::server::OperatorMail message{.to = to, .title = title, .body = body};
        if (!reward.empty()) {
            atl::app::MailReward parsed;
            if (!atl::app::ParseMailReward(reward, parsed, error)) {
                std::cerr << "atoll-server: " << error << "\n";
                return 2;
            }
            message.rewardType = parsed.type;
            message.rewardId = parsed.id;
            message.rewardQty = parsed.quantity;
        }
        auto game = OpenGame(settings);
        if (!game) return 1;
        if (!game->SendMail(message, &error)) {
            std::cerr << "atoll-server: mail send: " << error << "\n";
            return 1;
        }
        std::cerr << "atoll-server: mail sent to " << to << "\n";
        return 0;
    }
    return Serve(settings);
}
