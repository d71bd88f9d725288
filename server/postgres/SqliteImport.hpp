#pragma once

// Moving a server from its SQLite data folder to PostgreSQL: the game store
// and the sign-in service's users copied into an empty database, in one
// transaction, and checked row by row before it commits.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct sqlite3;

namespace atl::server {

class PgConnection;

/// One table of a copy: how to read it on each side, in one order (keys
/// compare byte by byte on both), and how to write it.
struct TableCopy {
    const char* name;
    /// Columns read from SQLite, ORDER BY the key.
    const char* sqliteSelect;
    /// $1.. in the order of sqliteSelect's columns.
    const char* postgresInsert;
    /// The same columns read back from PostgreSQL, in the same order.
    const char* postgresSelect;
};

struct CopiedTable {
    std::string name;
    std::int64_t rows = 0;
};

/// Copies `tables` from `source` into `target`, inside the caller's
/// transaction on `target`; each table must be empty there. Then reads
/// every table back and compares it with the source (row count and a
/// SHA-256 of every value in order). False with `error` set at the first
/// difference or failure; the caller then rolls back.
bool CopyTables(sqlite3* source, PgConnection& target, const std::vector<TableCopy>& tables,
                std::vector<CopiedTable>& copied, std::string* error);

/// Copies the stores of the SQLite data folder `dataDir` (game.sqlite3 and,
/// when there is one, auth.sqlite3) into the PostgreSQL database at `url`,
/// whose schemas are made first; it must hold no player and no user yet.
/// The SQLite files are brought to this server's schemas first, as a start
/// of the server on them would, and are not changed otherwise. One
/// transaction: false with `error` set leaves the database as it was.
bool ImportSqliteStores(const std::filesystem::path& dataDir, const std::string& url,
                        std::vector<CopiedTable>& copied, std::string* error);

} // namespace atl::server
