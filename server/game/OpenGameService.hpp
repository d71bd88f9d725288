#pragma once

#include "server/service/GameService.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace atl::engine {
class Clock;
}

namespace atl::server {

class Store;

/// What the game side of the server needs to start.
struct GameServiceSettings {
    /// The store lives in this folder ("game.sqlite3"); created when missing.
    std::filesystem::path dataDir;
    /// The CSV design tables (assets/tables) served by the table functions and
    /// read by the game rules.
    std::filesystem::path tablesDir;
    /// Amber per KRV token for withdrawals and getFXRateFromServer.
    double fxrate = 0.01;
    /// Answer of getEstimatedGasPriceFromServer.
    double estimatedGasPrice = 0.0005;
    /// Maintenance at start; the operator's flag kept in the store wins once set.
    bool maintenance = false;
    /// Amber a player may withdraw per UTC day, week and month.
    std::int32_t withdrawDaily = 1000;
    std::int32_t withdrawWeekly = 5000;
    std::int32_t withdrawMonthly = 15000;
    /// Feature thresholds of getShowWalletVersionFromServer: a feature is
    /// offered to app versions (major × 10000 + minor × 100 + patch) below it.
    /// There is no payment system, so buying amber is hidden by default.
    std::int32_t showWalletVersion = 999999;
    std::int32_t showBuyAmberVersion = 0;
    std::int32_t showExchangeKrvVersion = 999999;
    /// The wall clock of the rules (UTC days, production times); null: the
    /// system clock. Tests move a manual clock.
    std::shared_ptr<const engine::Clock> clock;
    /// How long a reading of the operator's maintenance flag is trusted
    /// before the store is asked again.
    std::chrono::milliseconds maintenanceRecheck{1000};
    /// Seed of the random draws (hatching, tile looks, transaction ids); 0:
    /// seeded from the operating system.
    std::uint64_t randomSeed = 0;
};

/// Opens the store under `settings.dataDir` (migrating its schema) and loads
/// the design tables. Returns null with `error` set when either fails.
[[nodiscard]] std::unique_ptr<GameService> OpenGameService(const GameServiceSettings& settings,
                                                           std::string* error);
/// The same on a store the caller opened (the shared PostgreSQL store);
/// `settings.dataDir` is not used.
[[nodiscard]] std::unique_ptr<GameService> OpenGameService(const GameServiceSettings& settings,
                                                           std::unique_ptr<Store> store, std::string* error);

} // namespace atl::server
