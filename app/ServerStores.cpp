/*
 * Picks the database backend from the settings: a non-empty storeUrl means PostgreSQL, an empty
 * one the SQLite file in the data folder. The game store is opened first, and the opener for the
 * users' store is then derived from that object, so that both use one connection pool. The import
 * and the start line branch on the same storeUrl.
 */
#include "app/ServerStores.hpp"

#include "server/postgres/PostgresStore.hpp"
#include "server/postgres/PostgresUserStore.hpp"
#include "server/postgres/SqliteImport.hpp"
#include "server/store/SqliteStore.hpp"

#include <algorithm>
#include <iostream>
#include <thread>

namespace atl::app {

std::size_t StorePoolSize(const ServerSettings& settings) {
    if (settings.storePoolSize > 0) return settings.storePoolSize;
    // As many as the HTTP server's workers (its default: half the
    // processors, at least two), which run one call each at a time.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // With workerThreads 0 and 12 cores this gives 6 workers, so a pool of 8; with one core, or a
    // count the system cannot report (0, raised to 1), 2 workers and a pool of 4.
    const unsigned workers = settings.workerThreads ? settings.workerThreads : std::max(2u, cores / 2);
    return workers + 2;
}

std::unique_ptr<server::Store> OpenGameStore(const ServerSettings& settings, std::string* error) {
    if (settings.storeUrl.empty()) return server::SqliteStore::Open(settings.dataDir / "game.sqlite3", error);
    server::PostgresStoreSettings store;
    store.url = settings.storeUrl;
    store.poolSize = StorePoolSize(settings);
    return server::PostgresStore::Open(store, error);
}

UserStoreOpener UserStoreBeside(server::Store& game) {
    auto* postgres = dynamic_cast<server::PostgresStore*>(&game);
    // The object's own type decides here, not the settings. Calling the empty function would
    // throw, so the caller has to test it first.
    if (!postgres) return {};
    return [pool = postgres->pool()](std::int64_t, std::string* error) -> std::unique_ptr<server::UserStorage> {
        return server::PostgresUserStore::Open(pool, error);
    };
}

int MigrateFromSqlite(const ServerSettings& settings, const std::filesystem::path& dir) {
    if (settings.storeUrl.empty()) {
        std::cerr << "atoll-server: migrate-from-sqlite needs the PostgreSQL store to copy into: [store] url or "
                     "--store-url\n";
        // Status 2 means a missing setting, found before the import starts; 1 below means the
        // import itself failed.
        return 2;
    }
    std::vector<server::CopiedTable> copied;
    std::string error;
    if (!server::ImportSqliteStores(dir, settings.storeUrl, copied, &error)) {
        std::cerr << "atoll-server: migrate-from-sqlite: nothing was copied: " << error << "\n";
        return 1;
    }
    for (const auto& table : copied) {
        std::cerr << "atoll-server: copied " << table.rows << " rows of " << table.name << ", checked\n";
    }
    std::cerr << "atoll-server: the stores of " << dir.string() << " copied into "
              << server::RedactedUrl(settings.storeUrl) << "\n";
    return 0;
}

std::string DescribeStores(const ServerSettings& settings) {
    std::string text = "data " + settings.dataDir.string();
    if (!settings.storeUrl.empty()) text += ", store " + server::RedactedUrl(settings.storeUrl);
    return text;
}

} // namespace atl::app
