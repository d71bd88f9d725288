#pragma once

// The stores atoll-server runs on, as its settings name them: the SQLite
// files of its data folder, or one PostgreSQL database shared by several
// servers.

#include "app/ServerSettings.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace atl::server {
class Store;
class UserStorage;
} // namespace atl::server

namespace atl::app {

/// Database connections of one process: the setting, or one per worker
/// thread and two more (health checks, the maintenance flag).
[[nodiscard]] std::size_t StorePoolSize(const ServerSettings& settings);

/// The game store: PostgreSQL at `settings.storeUrl` when it is set, else
/// game.sqlite3 in the data folder. Null with `error` set when it cannot be
/// opened (the message never holds a password).
[[nodiscard]] std::unique_ptr<server::Store> OpenGameStore(const ServerSettings& settings, std::string* error);

/// Opens the sign-in users' store (as AuthSettings::openUsers).
using UserStoreOpener = std::function<std::unique_ptr<server::UserStorage>(std::int64_t now, std::string* error)>;
/// The users' store in the same database as `game` (from OpenGameStore),
/// on its connections; empty for a SQLite game store (the sign-in service
/// then keeps its own file in the data folder).
[[nodiscard]] UserStoreOpener UserStoreBeside(server::Store& game);

/// `atoll-server migrate-from-sqlite DIR`: copies the stores of the SQLite
/// data folder `dir` into the PostgreSQL database of `settings`, checked,
/// all or nothing; reports on stderr. The exit status.
int MigrateFromSqlite(const ServerSettings& settings, const std::filesystem::path& dir);

/// Where the stores are, for the start line: the data folder, or the
/// database's URL without its password.
[[nodiscard]] std::string DescribeStores(const ServerSettings& settings);

} // namespace atl::app
