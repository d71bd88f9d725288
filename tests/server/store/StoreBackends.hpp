#pragma once

// The game store's implementations side by side, for tests that must hold
// on each: SQLite in a temporary file, PostgreSQL in a throwaway cluster
// (one per test program, a fresh database per test), with row locks or
// SERIALIZABLE writes.

#include "server/postgres/PostgresStore.hpp"
#include "server/store/SqliteStore.hpp"
#include "tests/support/PgCluster.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace atl::server::testing {

enum class StoreKind { Sqlite, PostgresRowLocks, PostgresSerializable };

inline std::string StoreKindName(const ::testing::TestParamInfo<StoreKind>& info) {
    switch (info.param) {
    case StoreKind::Sqlite: return "Sqlite";
    case StoreKind::PostgresRowLocks: return "PostgresRowLocks";
    case StoreKind::PostgresSerializable: return "PostgresSerializable";
    }
    return "Unknown";
}

/// The cluster of this test program, started at its first use; null with
/// `why` set when it cannot start, `noWay` telling a machine without
/// PostgreSQL (skip) from a start that failed (a failure).
inline atl::testing::PgCluster* SharedCluster(std::string* why, bool* noWay) {
    static std::string reason;
    static bool missing = false;
    static std::unique_ptr<atl::testing::PgCluster> cluster = [] {
        return atl::testing::PgCluster::Start({.root = ATOLL_BINARY_DIR, .name = "store-tests"}, &reason, &missing);
    }();
    if (!cluster) {
        *why = reason;
        *noWay = missing;
    }
    return cluster.get();
}

/// Where one test's store lives, and how to open it (again, or a second one
/// beside it as another server process would).
class StoreBackend {
public:
    explicit StoreBackend(StoreKind kind) : kind_(kind) {}
    ~StoreBackend() {
        if (!dir_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(dir_, ignored);
        }
    }

    /// Makes the empty database; false (with the test skipped or failed) when it cannot.
    bool Prepare() {
        static std::atomic<int> counter{0};
        if (kind_ == StoreKind::Sqlite) {
            dir_ = std::filesystem::temp_directory_path() /
                   ("atoll-store-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                    std::to_string(std::random_device{}()));
            std::filesystem::create_directories(dir_);
            return true;
        }
        std::string why;
        bool noWay = false;
        cluster_ = SharedCluster(&why, &noWay);
        if (!cluster_) {
            if (noWay) {
                skipped_ = true;
                return false;
            }
            ADD_FAILURE() << "the PostgreSQL cluster did not start: " << why;
            return false;
        }
        database_ = "store_" + std::to_string(counter++);
        std::string error;
        url_ = cluster_->CreateDatabase(database_, &error);
        if (url_.empty()) ADD_FAILURE() << error;
        return !url_.empty();
    }
    [[nodiscard]] bool skipped() const { return skipped_; }

    [[nodiscard]] bool postgres() const { return kind_ != StoreKind::Sqlite; }
    [[nodiscard]] PostgresStoreSettings PostgresSettings() const {
        PostgresStoreSettings settings;
        settings.url = url_;
        settings.poolSize = 8;
        settings.isolation =
            kind_ == StoreKind::PostgresSerializable ? WriteIsolation::Serializable : WriteIsolation::RowLocks;
        // SERIALIZABLE writes of one player keep losing races to each other
        // on a busy machine; the default ten runs can run out (the call is
        // then Busy, nothing lost), which is why row locks are the default.
        if (kind_ == StoreKind::PostgresSerializable) settings.maxAttempts = 1000;
        return settings;
    }

    std::unique_ptr<Store> Open(std::string* error) {
        if (kind_ == StoreKind::Sqlite) return SqliteStore::Open(dir_ / "game.sqlite3", error);
        return PostgresStore::Open(PostgresSettings(), error);
    }

    [[nodiscard]] int NewestSchema() const {
        return kind_ == StoreKind::Sqlite ? SqliteStore::kSchemaVersion : PostgresStore::kSchemaVersion;
    }

    /// Runs SQL on the database as another tool would.
    void Raw(const std::string& sql) {
        if (kind_ != StoreKind::Sqlite) {
            std::string error;
            EXPECT_TRUE(cluster_->Sql(database_, sql, &error)) << error;
            return;
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir_ / "game.sqlite3").c_str(), &db), SQLITE_OK);
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(db);
    }

    /// Sets the stored schema version.
    void SetSchemaVersion(int version) {
        Raw(std::string("UPDATE ") + (postgres() ? "game_schema" : "schema_version") +
            " SET version = " + std::to_string(version));
    }

    /// Leaves the store as the step before the newest left it: the newest
    /// step's objects are gone and the version says so.
    void UndoNewestStep() {
        if (kind_ == StoreKind::Sqlite) {
            // Step 2 added the withdrawals and the mailbox index.
            Raw("DROP TABLE withdrawals; DROP INDEX mails_by_uid; UPDATE schema_version SET version = 1;");
            return;
        }
        // Step 1 made everything.
        Raw("DROP TABLE settings, players, tiles, animals, eggs, mails, rewards, trash, texts, withdrawals;"
            "DROP SEQUENCE object_ids; UPDATE game_schema SET version = 0;");
    }

    [[nodiscard]] atl::testing::PgCluster* cluster() const { return cluster_; }
    /// The SQLite store's folder.
    [[nodiscard]] const std::filesystem::path& dir() const { return dir_; }
    [[nodiscard]] const std::string& database() const { return database_; }

private:
    StoreKind kind_;
    std::filesystem::path dir_;
    atl::testing::PgCluster* cluster_ = nullptr;
    std::string database_;
    std::string url_;
    bool skipped_ = false;
};

} // namespace atl::server::testing
