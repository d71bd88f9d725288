/*
 * These tests drive a SQLite-backed store through its public calls and check the result in a real
 * file inside a temporary directory. Work goes in as a callback given to Run or Submit, and its
 * outcome (commit, refusal, exception or closing) is compared with the returned status and with
 * what a later read finds. The first tests cover opening, schema versions and row contents; later
 * ones put threads, a second connection or a killed child process against the same file.
 * Concurrent tests steer their timing with atomics and bounded waits, so a flag has to be set
 * before the thread that polls it is joined. The helper functions further down write and list
 * tiles of one fixed account, "u", which lets tests compare plain id lists.
 */
#include "server/store/SqliteStore.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace atl;
using namespace atl::server;

namespace {

// Gives each test its own directory and database path. No store is opened here: a test calls Open
// itself, so it can also close, alter and reopen the file.
class SqliteStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random suffix keeps test processes that run side by side from sharing a database
        // file.
        dir_ = fs::temp_directory_path() / ("atoll-store-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
        file_ = dir_ / "game.sqlite3";
    }
    // Removes the whole directory rather than the one file, because SQLite keeps side files such
    // as the "-wal" log next to the database.
    void TearDown() override { fs::remove_all(dir_); }

    // Returns null when opening fails, after recording the store's error text as a test failure.
    // EXPECT does not stop the test, so callers assert the pointer before using it.
    std::unique_ptr<SqliteStore> Open() {
        std::string error;
        auto store = SqliteStore::Open(file_, &error);
        EXPECT_TRUE(store) << error;
        return store;
    }

    /// Runs raw SQL on the file, as another tool would.
    void Raw(const char* sql) {
        sqlite3* db = nullptr;
        // ASSERT returns only from this helper, not from the test that called it; the test goes on
        // with the file unaltered.
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
        // The message buffer is allocated by SQLite and has to go back through sqlite3_free, which
        // does nothing for the null left after a success.
        sqlite3_free(message);
        sqlite3_close(db);
    }

    fs::path dir_;
    fs::path file_;
};

TEST_F(SqliteStoreTest, NewFileIsPrivateAndAtTheNewestSchema) {
    auto store = Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->SchemaVersion(), SqliteStore::kSchemaVersion);
    EXPECT_TRUE(store->Healthy());
    struct stat info {};
    ASSERT_EQ(::stat(file_.c_str(), &info), 0);
    // The mask drops the file type bits of st_mode and leaves the permissions: 0600 is read and
    // write for the owner, nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(SqliteStoreTest, ReopeningKeepsDataAndRunsNoMigrationTwice) {
    {
        // The inner block destroys the store at its end, so the loop below really opens the file
        // again instead of sharing it with a live store.
        auto store = Open();
        ASSERT_TRUE(store);
        ASSERT_EQ(store->Run(TxMode::Write,
                             [](StoreTransaction& tx) {
                                 PlayerRow row;
                                 row.uid = "u1";
                                 row.info.amber = 77;
                                 tx.SavePlayer(row);
                                 return true;
                             }),
                  StoreStatus::Ok);
    }
    // The second pass opens a file that has already been reopened once, so a change made by the
    // first reopening itself would show up as a wrong version or a lost row.
    for (int i = 0; i < 2; ++i) {
        auto store = Open();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->SchemaVersion(), SqliteStore::kSchemaVersion);
        std::optional<PlayerRow> row;
        ASSERT_EQ(store->Run(TxMode::Read,
                             [&](StoreTransaction& tx) {
                                 row = tx.LoadPlayer("u1");
                                 return true;
                             }),
                  StoreStatus::Ok);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->info.amber, 77);
    }
}

TEST_F(SqliteStoreTest, OlderSchemaIsMigratedForward) {
    {
        // Opening once builds the file at the newest schema; the block then closes it, so that the
        // raw SQL can take the file back to the older state.
        auto store = Open();
        ASSERT_TRUE(store);
    }
    // A file left at version 1: the second step's objects do not exist yet.
    Raw("DROP TABLE withdrawals; DROP INDEX mails_by_uid; UPDATE schema_version SET version = 1;");
    // This open has to notice version 1 and run the later steps again. It would fail or leave the
    // table missing if the steps were skipped.
    auto store = Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->SchemaVersion(), SqliteStore::kSchemaVersion);
    game::WithdrawData w;
    w.txid = "0xabc";
    w.fromamber = 5;
    // Reading the version alone would not prove that the objects came back. This insert needs the
    // withdrawals table dropped above, so Ok shows that the migration recreated it.
    EXPECT_EQ(store->Run(TxMode::Write,
                         [&](StoreTransaction& tx) {
                             tx.AddWithdrawal("u", w);
                             return true;
                         }),
              StoreStatus::Ok);
}

TEST_F(SqliteStoreTest, NewerSchemaIsRefusedWithAClearError) {
    {
        auto store = Open();
        ASSERT_TRUE(store);
    }
    // The temporary string lives until the end of this full statement, so the pointer from c_str()
    // stays valid for the whole Raw call.
    Raw(("UPDATE schema_version SET version = " + std::to_string(SqliteStore::kSchemaVersion + 1)).c_str());
    std::string error;
    // Calls the store directly because the fixture's Open would count the expected null result as
    // a failure.
    auto store = SqliteStore::Open(file_, &error);
    EXPECT_FALSE(store);
    // The message has to name the version found in the file, which is one above the supported one,
    // so that the reader can tell which file is too new.
    EXPECT_NE(error.find("schema version " + std::to_string(SqliteStore::kSchemaVersion + 1)),
              std::string::npos)
        << error;
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

TEST_F(SqliteStoreTest, RefusedOrFailedWorkLeavesNothing) {
    auto store = Open();
    ASSERT_TRUE(store);
    // Shared by both failing writes below. Each really changes the transaction before it ends, so
    // an empty table afterwards proves a rollback and not merely that nothing was attempted.
    auto addTile = [](StoreTransaction& tx) {
        game::TileData tile;
        tile.id = tx.NewObjectId();
        tx.PutTile("u", tile);
    };
    // Returning false is the work's own refusal: it gives RolledBack, a different status from the
    // Failed of an exception.
    EXPECT_EQ(store->Run(TxMode::Write,
                         [&](StoreTransaction& tx) {
                             addTile(tx);
                             return false;
                         }),
              StoreStatus::RolledBack);
    std::string error;
    EXPECT_EQ(store->Run(
                  TxMode::Write,
                  [&](StoreTransaction& tx) -> bool {
                      // The lambda spells out its bool return type because a body that only throws
                      // would otherwise be deduced as void.
                      addTile(tx);
                      throw std::runtime_error("disk on fire");
                  },
                  &error),
              StoreStatus::Failed);
    // For a std::exception the caller gets the what() text unchanged.
    EXPECT_EQ(error, "disk on fire");
    // Starts at a value that cannot be the right answer, so a read that never ran would not pass
    // for an empty table.
    std::size_t tiles = 99;
    store->Run(TxMode::Read, [&](StoreTransaction& tx) {
        tiles = tx.Tiles("u").size();
        return true;
    });
    EXPECT_EQ(tiles, 0u);
}

TEST_F(SqliteStoreTest, TextsFromOutsideAreStoredVerbatim) {
    auto store = Open();
    ASSERT_TRUE(store);
    // Holds a quote and a bracket that would end an SQL literal, a second statement, a comment
    // mark, a double quote and a backslash. If the text were pasted into a statement, it would
    // break the insert or drop the table.
    const std::string nasty = "x'); DROP TABLE players; --\"\\";
    ASSERT_EQ(store->Run(TxMode::Write,
                         [&](StoreTransaction& tx) {
                             PlayerRow row;
                             row.uid = nasty;
                             row.user.ethaddress = nasty;
                             tx.SavePlayer(row);
                             game::TileData tile;
                             // The same text serves as account and as tile id, so it passes
                             // through key columns on the way in and through lookup conditions on
                             // the way out.
                             tile.id = nasty;
                             tx.PutTile(nasty, tile);
                             return true;
                         }),
              StoreStatus::Ok);
    std::optional<PlayerRow> row;
    std::optional<game::TileData> tile;
    store->Run(TxMode::Read, [&](StoreTransaction& tx) {
        row = tx.LoadPlayer(nasty);
        tile = tx.Tile(nasty, nasty);
        return true;
    });
    ASSERT_TRUE(row);
    EXPECT_EQ(row->user.ethaddress, nasty);
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->id, nasty);
}

TEST_F(SqliteStoreTest, DeleteAccountRemovesEverythingOfThatAccountOnly) {
    auto store = Open();
    ASSERT_TRUE(store);
    // Writes exactly one entry of each kind for the account, which is what lets the check below
    // expect plain ones and zeros. A new kind of per-account data should be added both here and in
    // counts.
    auto fill = [](StoreTransaction& tx, const std::string& uid) {
        PlayerRow row;
        row.uid = uid;
        tx.SavePlayer(row);
        game::TileData tile;
        tile.id = tx.NewObjectId();
        tx.PutTile(uid, tile);
        game::AnimalData animal;
        animal.id = tx.NewObjectId();
        tx.PutAnimal(uid, animal);
        game::EggData egg;
        egg.id = tx.NewObjectId();
        tx.PutEgg(uid, egg);
        game::PlayerMailData mail;
        tx.PutMail(uid, mail);
        tx.PutReward(uid, RewardList::Unlock, {3001, game::RewardState::Available});
        game::TrashData trash;
        trash.trashid = 1;
        tx.PutTrash(uid, trash);
        game::WithdrawData w;
        // The uid is part of the txid so that the two accounts do not collide: "tx-a" and "tx-b".
        // A repeated txid is rejected, as the constraint case of a later test relies on.
        w.txid = "tx-" + uid;
        tx.AddWithdrawal(uid, w);
    };
    // Both accounts are filled and one is deleted in a single transaction, so the deletion also
    // has to find rows that are not committed yet.
    store->Run(TxMode::Write, [&](StoreTransaction& tx) {
        fill(tx, "a");
        fill(tx, "b");
        tx.DeleteAccount("a");
        return true;
    });
    auto counts = [&](const std::string& uid) {
        std::vector<std::size_t> n;
        store->Run(TxMode::Read, [&](StoreTransaction& tx) {
            // Gives one count per kind in a fixed order. The player and the egg are optional
            // single values and are turned into 1 or 0 to fit beside the list sizes.
            n = {tx.LoadPlayer(uid) ? 1u : 0u, tx.Tiles(uid).size(),
                 tx.Animals(uid).size(),       tx.Egg(uid) ? 1u : 0u,
                 tx.Mails(uid).size(),         tx.Rewards(uid, RewardList::Unlock).size(),
                 tx.Trash(uid).size(),         tx.Withdrawals(uid).size()};
            return true;
        });
        return n;
    };
    // Account "a" must show eight zeros and "b" eight ones: a kind missed by the deletion shows as
    // a 1 in the first list, a deletion without an account filter as a 0 in the second.
    EXPECT_EQ(counts("a"), std::vector<std::size_t>(8, 0));
    EXPECT_EQ(counts("b"), std::vector<std::size_t>(8, 1));
}

TEST_F(SqliteStoreTest, ConcurrentWritersNeverLoseAnIncrement) {
    auto store = Open();
    ASSERT_TRUE(store);
    // The threads below dereference the loaded row without checking it, so the row has to be
    // committed before any of them starts.
    store->Run(TxMode::Write, [](StoreTransaction& tx) {
        PlayerRow row;
        row.uid = "u";
        tx.SavePlayer(row);
        return true;
    });
    constexpr int kThreads = 8;
    constexpr int kEach = 25;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kEach; ++i) {
                // Load, add and save sit in one write transaction. If two threads could both load
                // 10 before either saved, both would save 11 and one increment would be gone.
                const auto status = store->Run(TxMode::Write, [](StoreTransaction& tx) {
                    auto row = tx.LoadPlayer("u");
                    row->info.amber += 1;
                    tx.SavePlayer(*row);
                    return true;
                });
                if (status != StoreStatus::Ok) failures++;
            }
        });
    }
    // Joining before the final read makes sure that every increment has been answered.
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(failures.load(), 0);
    std::optional<PlayerRow> row;
    store->Run(TxMode::Read, [&](StoreTransaction& tx) {
        row = tx.LoadPlayer("u");
        return true;
    });
    // With 8 threads of 25 increments each, the only correct sum is 200.
    EXPECT_EQ(row->info.amber, kThreads * kEach);
}

TEST_F(SqliteStoreTest, WritersBesideReadersAndASecondStoreOnTheFileAllCommit) {
    auto store = Open();
    // This store has its own connections and its own writer, so the two are kept apart by SQLite's
    // file lock and not by anything inside one store object.
    auto other = Open(); // as an operator command in another process would
    ASSERT_TRUE(store && other);
    store->Run(TxMode::Write, [](StoreTransaction& tx) {
        PlayerRow row;
        row.uid = "u";
        tx.SavePlayer(row);
        return true;
    });
    constexpr int kWriters = 6;
    constexpr int kEach = 20;
    std::atomic<int> failures{0};
    std::atomic<bool> writing{true};
    // Takes the store as a parameter so the same loop can run against either of them. The error
    // text is reported at once, since the counter alone would not say why a write failed.
    auto increment = [&](SqliteStore& on) {
        for (int i = 0; i < kEach; ++i) {
            std::string error;
            const auto status = on.Run(
                TxMode::Write,
                [](StoreTransaction& tx) {
                    auto row = tx.LoadPlayer("u");
                    row->info.amber += 1;
                    tx.SavePlayer(*row);
                    return true;
                },
                &error);
            if (status != StoreStatus::Ok) {
                failures++;
                ADD_FAILURE() << error;
            }
        }
    };
    // Thread 0 writes through the second store and the other five through the first: 20 and 100
    // increments, all on the same row.
    std::vector<std::thread> threads;
    for (int t = 0; t < kWriters; ++t)
        threads.emplace_back([&, t] { increment(t == 0 ? *other : *store); });
    // Readers never see a half-done write: amber only grows.
    std::thread reader([&] {
        std::int32_t last = 0;
        // The flag is looked at between reads, so the reader runs for as long as the writers do
        // and ends after the read in progress.
        while (writing) {
            store->Run(TxMode::Read, [&](StoreTransaction& tx) {
                const auto amber = tx.LoadPlayer("u")->info.amber;
                // Equal values are fine, since two reads may fall between the same two commits. A
                // smaller value would mean that a read went back to an older state.
                EXPECT_GE(amber, last);
                last = amber;
                return true;
            });
        }
    });
    for (auto& th : threads)
        th.join();
    // Has to come after the writers are joined and before the reader is: joining first would wait
    // forever on a loop that nobody ends.
    writing = false;
    reader.join();
    EXPECT_EQ(failures.load(), 0);
    std::optional<PlayerRow> row;
    // Reads through the second store, so commits made through the first one must be visible there
    // too.
    other->Run(TxMode::Read, [&](StoreTransaction& tx) {
        row = tx.LoadPlayer("u");
        return true;
    });
    EXPECT_EQ(row->info.amber, kWriters * kEach);
}

TEST_F(SqliteStoreTest, AWriteInsideAWriteIsRefusedInsteadOfWaitingForItself) {
    auto store = Open();
    ASSERT_TRUE(store);
    // Starts as Ok, the one value the check below rejects, so the inner call must really have
    // answered Failed.
    StoreStatus inner = StoreStatus::Ok;
    std::string innerError;
    const auto outer = store->Run(TxMode::Write, [&](StoreTransaction& tx) {
        game::TileData tile;
        tile.id = "outer";
        tx.PutTile("u", tile);
        // The outer work is still running and holds the writer, so waiting for a turn here would
        // never end. The call has to come back with an error while the outer transaction stays
        // usable.
        inner = store->Run(
            TxMode::Write,
            [](StoreTransaction& nested) {
                game::TileData tile;
                tile.id = "inner";
                nested.PutTile("u", tile);
                return true;
            },
            &innerError);
        return true;
    });
    // The refused inner write must not take the outer one with it: "outer" is committed and
    // "inner" never appears.
    EXPECT_EQ(outer, StoreStatus::Ok);
    EXPECT_EQ(inner, StoreStatus::Failed);
    EXPECT_FALSE(innerError.empty());
    std::vector<std::string> ids;
    store->Run(TxMode::Read, [&](StoreTransaction& tx) {
        for (const auto& tile : tx.Tiles("u"))
            ids.push_back(tile.id);
        return true;
    });
    EXPECT_EQ(ids, std::vector<std::string>{"outer"});
}

TEST_F(SqliteStoreTest, WorkThatThrowsAnythingFailsAloneAndLaterWritesGoOn) {
    auto store = Open();
    ASSERT_TRUE(store);
    std::string error;
    EXPECT_EQ(store->Run(
                  TxMode::Write,
                  [](StoreTransaction& tx) -> bool {
                      game::TileData tile;
                      tile.id = "lost";
                      tx.PutTile("u", tile);
                      // An int does not derive from std::exception, so a handler for that type
                      // alone would let it through and there is no what() text to pass on. The
                      // store still has to supply some error text.
                      throw 42;
                  },
                  &error),
              StoreStatus::Failed);
    EXPECT_FALSE(error.empty());
    // Shows that the failed transaction was really ended. One left open would block this write or
    // carry the "lost" tile into its commit.
    EXPECT_EQ(store->Run(TxMode::Write,
                         [](StoreTransaction& tx) {
                             game::TileData tile;
                             tile.id = "kept";
                             tx.PutTile("u", tile);
                             return true;
                         }),
              StoreStatus::Ok);
    std::vector<std::string> ids;
    store->Run(TxMode::Read, [&](StoreTransaction& tx) {
        for (const auto& tile : tx.Tiles("u"))
            ids.push_back(tile.id);
        return true;
    });
    EXPECT_EQ(ids, std::vector<std::string>{"kept"});
}

TEST_F(SqliteStoreTest, TheLogIsCopiedIntoTheDatabaseWhileTheStoreRuns) {
    auto store = Open();
    ASSERT_TRUE(store);
    // Taken while the store is open and the log is still short, as the base for seeing the
    // database file itself grow.
    const auto before = fs::file_size(file_);
    // Enough commits to pass the checkpoint threshold several times over.
    for (int i = 0; i < 3 * SqliteStore::kCheckpointFrames; ++i) {
        // The writes come one after another from a single thread, so each is its own commit and
        // adds at least one frame to the log.
        ASSERT_EQ(store->Run(TxMode::Write,
                             [&](StoreTransaction& tx) {
                                 game::TileData tile;
                                 tile.id = "t" + std::to_string(i);
                                 tx.PutTile("u", tile);
                                 return true;
                             }),
                  StoreStatus::Ok);
    }
    // The checkpoint thread moves the pages into the database file without
    // anything being closed; the next commit then starts the log over, cut
    // back to its limit.
    const auto wal = fs::path(file_.string() + "-wal");
    // Checkpoints run on another thread at a time the test does not control, so the test polls.
    // The limit turns a checkpoint that never comes into a failed check instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int extra = 0;
    while ((fs::file_size(file_) <= before ||
            fs::file_size(wal) > static_cast<std::uintmax_t>(SqliteStore::kLogLimitBytes)) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // These writes are needed, not just filler: a log that has been fully copied starts over
        // only when another write comes, so sleeping alone could leave it long forever.
        store->Run(TxMode::Write, [&](StoreTransaction& tx) {
            game::TileData tile;
            tile.id = "extra" + std::to_string(extra++);
            tx.PutTile("u", tile);
            return true;
        });
    }
    // Both conditions are checked again because the loop may also have ended at its deadline.
    EXPECT_GT(fs::file_size(file_), before);
    EXPECT_LE(fs::file_size(wal), static_cast<std::uintmax_t>(SqliteStore::kLogLimitBytes));
    std::size_t tiles = 0;
    store->Run(TxMode::Read, [&](StoreTransaction& tx) {
        tiles = tx.Tiles("u").size();
        return true;
    });
    // Moving pages must neither lose nor repeat a tile. The extra writes are counted in, as their
    // number depends on how long the polling took.
    EXPECT_EQ(tiles, static_cast<std::size_t>(3 * SqliteStore::kCheckpointFrames + extra));
}

TEST_F(SqliteStoreTest, OperatorTextsTakeFreshIdsFromTheFirstId) {
    auto store = Open();
    ASSERT_TRUE(store);
    std::vector<std::int32_t> ids;
    store->Run(TxMode::Write, [&](StoreTransaction& tx) {
        for (int i = 0; i < 3; ++i) {
            game::ContentData text;
            text.English = "hello " + std::to_string(i);
            // The second argument is the lowest id to use. The first text gets 5000 itself, and
            // each later one gets the next free number even though all three share one
            // transaction.
            ids.push_back(tx.AddText(text, 5000));
        }
        return true;
    });
    EXPECT_EQ(ids, (std::vector<std::int32_t>{5000, 5001, 5002}));
    std::vector<game::ContentData> texts;
    store->Run(TxMode::Read, [&](StoreTransaction& tx) {
        texts = tx.Texts();
        return true;
    });
    // Stops the test here when the count is wrong, because the lines below index the third
    // element.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[2].English, "hello 2");
    EXPECT_EQ(texts[2].id, 5002);
}

/// A second connection on the file holding the write lock, as another
/// process (an operator command, a backup tool) can.
class WriteLockHolder {
public:
    // BEGIN IMMEDIATE takes the write lock straight away; a plain BEGIN would wait until the first
    // write and hold nothing against the store.
    explicit WriteLockHolder(const fs::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~WriteLockHolder() { Release(); }
    // May be called early by a test and then again by the destructor: the null handle makes the
    // second call do nothing.
    void Release() {
        if (!db_) return;
        // Nothing was written under the lock, so rolling back only gives it up and leaves the file
        // unchanged.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

// Lists the tiles of account "u" in the order the store returns them. The group tests compare the
// result with a sorted list, so they also rely on that order being ascending by id.
std::vector<std::string> TileIds(SqliteStore& store) {
    std::vector<std::string> ids;
    EXPECT_EQ(store.Run(TxMode::Read,
                        [&](StoreTransaction& tx) {
                            for (const auto& tile : tx.Tiles("u")) ids.push_back(tile.id);
                            return true;
                        }),
              StoreStatus::Ok);
    return ids;
}

game::WithdrawData Withdrawal(const std::string& txid) {
    game::WithdrawData withdrawal;
    withdrawal.txid = txid;
    return withdrawal;
}

// Uses the same fixed account as TileIds, so whatever is written here can be found there.
void PutTile(StoreTransaction& tx, const std::string& id) {
    game::TileData tile;
    tile.id = id;
    tx.PutTile("u", tile);
}

TEST_F(SqliteStoreTest, WritesQueuedTogetherCommitTogetherYetEachIsAllOrNothing) {
    auto store = Open();
    ASSERT_TRUE(store);
    // Commits the txid "taken" beforehand, so that adding it again later breaks a database
    // constraint in the middle of a group.
    ASSERT_EQ(store->Run(TxMode::Write,
                         [](StoreTransaction& tx) {
                             tx.AddWithdrawal("u", Withdrawal("taken"));
                             return true;
                         }),
              StoreStatus::Ok);
    // The ways a queued write can end: accepted, refused by its own work, ended by an exception of
    // its own, or stopped by the database although the work would have returned true.
    enum class Ends { Commits, Refuses, Throws, BreaksAConstraint };
    struct Case {
        Ends ends;
        StoreStatus status;
    };
    // The failing writes stand between committing ones, so undoing one of them wrongly would show
    // in a neighbour: writes 3 and 4 fail in a row while 2 and 5 must survive.
    const Case cases[] = {
        {Ends::Commits, StoreStatus::Ok},           {Ends::Refuses, StoreStatus::RolledBack},
        {Ends::Commits, StoreStatus::Ok},           {Ends::Throws, StoreStatus::Failed},
        {Ends::BreaksAConstraint, StoreStatus::Failed}, {Ends::Commits, StoreStatus::Ok},
        {Ends::Refuses, StoreStatus::RolledBack},   {Ends::Commits, StoreStatus::Ok},
    };
    constexpr std::size_t kCases = std::size(cases);
    // A first write holds the writer until every other one has asked, so
    // that they queue and are run together.
    std::atomic<std::size_t> asking{0};
    std::atomic<bool> holding{false};
    // Each thread writes only to the element with its own index, and the main thread reads after
    // joining, so these vectors need no lock.
    std::vector<StoreStatus> statuses(kCases, StoreStatus::Ok);
    std::vector<std::thread::id> ranOn(kCases);
    std::vector<std::thread> writers;
    std::thread first([&] {
        EXPECT_EQ(store->Run(TxMode::Write,
                             [&](StoreTransaction& tx) {
                                 PutTile(tx, "first");
                                 holding = true;
                                 while (asking < kCases) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                 // A thread counts itself just before it calls Run, so the full
                                 // count does not yet mean that all are queued. The extra pause
                                 // gives the last ones time to get there.
                                 std::this_thread::sleep_for(std::chrono::milliseconds(100));
                                 return true;
                             }),
                  StoreStatus::Ok);
    });
    while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (std::size_t i = 0; i < kCases; ++i) {
        writers.emplace_back([&, i] {
            // Has to come before Run, which does not return until the first write lets go;
            // counting afterwards would leave both sides waiting for each other.
            ++asking;
            statuses[i] = store->Run(TxMode::Write, [&, i](StoreTransaction& tx) -> bool {
                ranOn[i] = std::this_thread::get_id();
                PutTile(tx, "w" + std::to_string(i));
                switch (cases[i].ends) {
                case Ends::Commits: return true;
                case Ends::Refuses: return false;
                case Ends::Throws: throw std::runtime_error("the rules failed");
                // The insert fails on the txid that already exists, so this write must end as
                // Failed and its tile must vanish, while the rest of the group commits.
                case Ends::BreaksAConstraint: tx.AddWithdrawal("u", Withdrawal("taken")); return true;
                }
                return true;
            });
        });
    }
    first.join();
    std::set<std::thread::id> callers;
    for (auto& writer : writers) {
        // The id has to be read before join, since a joined std::thread no longer represents a
        // thread and returns the empty id.
        callers.insert(writer.get_id());
        writer.join();
    }
    std::vector<std::string> expected{"first"};
    for (std::size_t i = 0; i < kCases; ++i) {
        EXPECT_EQ(statuses[i], cases[i].status) << "write " << i;
        if (cases[i].status == StoreStatus::Ok) expected.push_back("w" + std::to_string(i));
        // Work that ran on its own caller's thread would give different ids here; the same id for
        // all means that one thread ran the whole queue.
        EXPECT_EQ(ranOn[i], ranOn[0]) << "write " << i << " ran in the same group as the others";
    }
    EXPECT_EQ(callers.count(ranOn[0]), 0u) << "the queued writes ran on the store's writer";
    std::sort(expected.begin(), expected.end());
    // With the cases above, the tiles left are "first", "w0", "w2", "w5" and "w7".
    EXPECT_EQ(TileIds(*store), expected);
}

TEST_F(SqliteStoreTest, AStopWhileAnotherProcessHoldsTheWriteLockEndsEveryWaitingWriteAtItsDeadline) {
    using Clock = std::chrono::steady_clock;
    auto store = Open();
    ASSERT_TRUE(store);
    // Taken after the store has opened, so that only the writes meet the lock and not the opening.
    WriteLockHolder holder(file_);
    constexpr int kWriters = 5;
    std::vector<StoreStatus> statuses(kWriters, StoreStatus::Ok);
    std::vector<std::string> errors(kWriters);
    std::vector<Clock::time_point> ended(kWriters);
    std::vector<std::thread> writers;
    for (int i = 0; i < kWriters; ++i) {
        writers.emplace_back([&, i] {
            statuses[i] = store->Run(
                TxMode::Write,
                [i](StoreTransaction& tx) {
                    PutTile(tx, "w" + std::to_string(i));
                    return true;
                },
                &errors[i]);
            ended[i] = Clock::now();
        });
    }
    // One waits for the lock, the others for their turn.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Set while the writes are already waiting, so CloseBy has to reach waits in progress as well
    // as turn away new calls.
    const auto deadline = Clock::now() + std::chrono::milliseconds(300);
    store->CloseBy(deadline);
    for (auto& writer : writers) writer.join();
    for (int i = 0; i < kWriters; ++i) {
        EXPECT_EQ(statuses[i], StoreStatus::Closed) << "write " << i << ": " << errors[i];
        // Joining has to come before these checks, as the writer threads fill in the status, error
        // and time.
        EXPECT_FALSE(errors[i].empty());
        // Answered at the deadline, not one busy timeout after another.
        EXPECT_GE(ended[i], deadline) << "write " << i;
        // Waiting in sequence would add up over the five writes. The two seconds leave room for a
        // slow machine but not for one full wait per write.
        EXPECT_LT(ended[i], deadline + std::chrono::seconds(2)) << "write " << i;
    }
    // After the deadline no write waits at all; reads go on.
    const auto asked = Clock::now();
    EXPECT_EQ(store->Run(TxMode::Write, [](StoreTransaction& tx) {
        PutTile(tx, "late");
        return true;
    }),
              StoreStatus::Closed);
    // The other connection still holds the lock at this point, so a quick answer shows that the
    // store did not even try to get it.
    EXPECT_LT(Clock::now() - asked, std::chrono::milliseconds(100));
    holder.Release();
    // The lock is given up first, so that a write still pending inside the store would have its
    // chance to go through and be noticed.
    EXPECT_TRUE(TileIds(*store).empty()) << "nothing was written";
}

TEST_F(SqliteStoreTest, SubmittedWritesHoldNoThreadAndAllJoinTheGroupAfterTheOneRunning) {
    auto store = Open();
    ASSERT_TRUE(store);
    enum class Ends { Commits, Refuses, Throws };
    struct Case {
        Ends ends;
        StoreStatus status;
    };
    // Used in turn by index modulo 3, so the 300 writes split into 100 of each kind, with every
    // failing write next to others.
    const Case cases[] = {
        {Ends::Commits, StoreStatus::Ok},
        {Ends::Refuses, StoreStatus::RolledBack},
        {Ends::Throws, StoreStatus::Failed},
    };
    // Far more writes than any pool of waiting threads would have, all
    // asked from this one thread.
    constexpr std::size_t kWrites = 300;
    std::atomic<bool> holding{false};
    std::atomic<bool> release{false};
    std::thread first([&] {
        EXPECT_EQ(store->Run(TxMode::Write,
                             [&](StoreTransaction& tx) {
                                 PutTile(tx, "first");
                                 holding = true;
                                 // Let go at the latest after a while, so that a
                                 // store whose Submit waits fails instead of hanging.
                                 const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
                                 // The first write keeps the writer busy until all submissions are
                                 // made, so that they pile up behind it and form the next group.
                                 while (!release && std::chrono::steady_clock::now() < until) {
                                     std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                 }
                                 return true;
                             }),
                  StoreStatus::Ok);
    });
    while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    // What the callbacks record about one write. The fields are plain because the main thread
    // reads them only after the atomic counter shows that the answers have been given.
    struct Answer {
        int calls = 0;
        StoreStatus status = StoreStatus::Ok;
        std::string error;
        std::thread::id on;
        /// Whether a read at the moment of the answer saw the write.
        bool visible = false;
        /// Answers given before this write's work ran.
        int answeredBefore = -1;
    };
    std::vector<Answer> answers(kWrites);
    std::atomic<int> answered{0};
    for (std::size_t i = 0; i < kWrites; ++i) {
        // Copied into both callbacks, because they run after this loop pass, and its local string,
        // are gone.
        const std::string id = "s" + std::to_string(i);
        store->Submit(
            TxMode::Write,
            [&, i, id](StoreTransaction& tx) -> bool {
                // Records how many answers were out when this work ran. The field starts at -1, so
                // a work that never ran cannot pass for one that saw 0.
                answers[i].answeredBefore = answered.load();
                PutTile(tx, id);
                switch (cases[i % std::size(cases)].ends) {
                case Ends::Commits: return true;
                case Ends::Refuses: return false;
                case Ends::Throws: throw std::runtime_error("the rules failed");
                }
                return true;
            },
            [&, i, id](StoreStatus status, std::string error) {
                Answer& answer = answers[i];
                // Counted rather than flagged, so that a second answer to the same write would
                // show.
                ++answer.calls;
                answer.status = status;
                answer.error = std::move(error);
                answer.on = std::this_thread::get_id();
                // Reads from inside the answer itself: the commit must already be visible to other
                // transactions at this moment, and a read must be possible from the answering
                // thread.
                EXPECT_EQ(store->Run(TxMode::Read,
                                     [&](StoreTransaction& tx) {
                                         answer.visible = tx.Tile("u", id).has_value();
                                         return true;
                                     }),
                          StoreStatus::Ok);
                // Stays last: the main thread takes the full count as the sign that every field
                // above is written.
                ++answered;
            });
    }
    // Reaching this line already shows that Submit does not wait, as the write in front has not
    // been released yet.
    EXPECT_EQ(answered.load(), 0) << "no write is answered while the one before it runs";
    release = true;
    first.join();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (answered.load() < static_cast<int>(kWrites) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Stops the test when answers are missing, since late callbacks could still be writing to the
    // entries that the loop below reads.
    ASSERT_EQ(answered.load(), static_cast<int>(kWrites));
    std::vector<std::string> expected{"first"};
    for (std::size_t i = 0; i < kWrites; ++i) {
        const Answer& answer = answers[i];
        const Case& want = cases[i % std::size(cases)];
        EXPECT_EQ(answer.calls, 1) << "write " << i;
        EXPECT_EQ(answer.status, want.status) << "write " << i << ": " << answer.error;
        // Only Failed comes with a text. A refusal is the work's own decision, so it has an empty
        // error just like a success.
        EXPECT_EQ(answer.error.empty(), want.status != StoreStatus::Failed) << "write " << i;
        // Answered once committed, never before.
        EXPECT_EQ(answer.visible, want.status == StoreStatus::Ok) << "write " << i;
        EXPECT_NE(answer.on, std::this_thread::get_id()) << "write " << i << " was answered by the store's writer";
        // All answers come from one thread, which is neither this one nor a new one for each
        // write.
        EXPECT_EQ(answer.on, answers[0].on) << "write " << i;
        // Every work ran before the first answer: one group, one commit.
        EXPECT_EQ(answer.answeredBefore, 0) << "write " << i;
        if (want.status == StoreStatus::Ok) expected.push_back("s" + std::to_string(i));
    }
    std::sort(expected.begin(), expected.end());
    // The tiles left are "first" and every third submission, "s0", "s3" up to "s297", 101 in all.
    EXPECT_EQ(TileIds(*store), expected);
}

TEST_F(SqliteStoreTest, SubmittedWritesWaitingForAnotherProcessEndClosedAtTheDeadline) {
    using Clock = std::chrono::steady_clock;
    auto store = Open();
    ASSERT_TRUE(store);
    WriteLockHolder holder(file_);
    constexpr int kWriters = 5;
    struct Answer {
        // Atomic because the main thread polls it while answers arrive. It also makes the struct
        // impossible to copy or move, so the vector has to be created at its final size.
        std::atomic<int> calls{0};
        StoreStatus status = StoreStatus::Ok;
        std::string error;
        Clock::time_point at{};
    };
    std::vector<Answer> answers(kWriters);
    auto submit = [&](int i) {
        store->Submit(
            TxMode::Write,
            [i](StoreTransaction& tx) {
                PutTile(tx, "w" + std::to_string(i));
                return true;
            },
            [&, i](StoreStatus status, std::string error) {
                answers[i].status = status;
                answers[i].error = std::move(error);
                answers[i].at = Clock::now();
                // Incremented last, so that whoever sees a nonzero count can also read the status,
                // error and time.
                ++answers[i].calls;
            });
    };
    // The first to find the writer idle runs (and waits for the lock) on
    // its own thread; the others queue and leave at once.
    std::vector<std::thread> writers;
    for (int i = 0; i < kWriters; ++i) writers.emplace_back(submit, i);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto deadline = Clock::now() + std::chrono::milliseconds(300);
    store->CloseBy(deadline);
    // Joining is not enough here: a thread whose write was queued has left without an answer, so
    // the answers are polled for separately below.
    for (auto& writer : writers) writer.join();
    const auto until = Clock::now() + std::chrono::seconds(5);
    auto allAnswered = [&] {
        return std::all_of(answers.begin(), answers.end(), [](const Answer& a) { return a.calls.load() > 0; });
    };
    while (!allAnswered() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (int i = 0; i < kWriters; ++i) {
        EXPECT_EQ(answers[i].calls.load(), 1) << "write " << i;
        EXPECT_EQ(answers[i].status, StoreStatus::Closed) << "write " << i << ": " << answers[i].error;
        EXPECT_FALSE(answers[i].error.empty());
        // None may be given up before the deadline, since until then the other connection could
        // still release the lock.
        EXPECT_GE(answers[i].at, deadline) << "write " << i;
        EXPECT_LT(answers[i].at, deadline + std::chrono::seconds(2)) << "write " << i;
    }
    // After the deadline a submitted write is answered at once, on the
    // caller's thread.
    std::thread::id answeredOn;
    StoreStatus late = StoreStatus::Ok;
    store->Submit(
        TxMode::Write,
        [](StoreTransaction& tx) {
            PutTile(tx, "late");
            return true;
        },
        [&](StoreStatus status, std::string) {
            late = status;
            answeredOn = std::this_thread::get_id();
        });
    // Read straight after Submit without any waiting, which works only because the answer was
    // given on this thread before the call returned.
    EXPECT_EQ(late, StoreStatus::Closed);
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
    holder.Release();
    EXPECT_TRUE(TileIds(*store).empty()) << "nothing was written";
}

TEST_F(SqliteStoreTest, HealthSaysWhyTheStoreCannotWrite) {
    auto store = Open();
    ASSERT_TRUE(store);
    std::string reason;
    EXPECT_TRUE(store->Healthy(&reason)) << reason;

    // Idle, with the lock held elsewhere: the probe finds it.
    auto holder = std::make_unique<WriteLockHolder>(file_);
    // No write is waiting yet, so the store has to try for the lock itself to find out that it
    // could not write.
    EXPECT_FALSE(store->Healthy(&reason));
    EXPECT_NE(reason.find("write lock"), std::string::npos) << reason;

    // A write waiting for it longer than a second: the writer is stuck.
    StoreStatus written = StoreStatus::Failed;
    std::thread writer([&] {
        written = store->Run(TxMode::Write, [](StoreTransaction& tx) {
            PutTile(tx, "waited");
            return true;
        });
    });
    // The margin beyond kStuckAfter covers the time the thread needs to start and begin waiting;
    // without it the check could come just too early.
    std::this_thread::sleep_for(SqliteStore::kStuckAfter + std::chrono::milliseconds(300));
    // Emptied so that text left by the previous probe cannot satisfy the next search.
    reason.clear();
    EXPECT_FALSE(store->Healthy(&reason));
    EXPECT_NE(reason.find("waited"), std::string::npos) << reason;

    // Lock released: the write goes through and the store is well again.
    holder.reset();
    // Joined before the status is read, which also makes sure the write has ended before the store
    // is asked about its health again.
    writer.join();
    EXPECT_EQ(written, StoreStatus::Ok);
    reason.clear();
    EXPECT_TRUE(store->Healthy(&reason)) << reason;
    EXPECT_EQ(TileIds(*store), std::vector<std::string>{"waited"});
}

TEST_F(SqliteStoreTest, AKillLosesNoWriteAnsweredInAGroup) {
    // A process writing from several threads at once (so that writes are
    // committed in groups) tells each answered write down a pipe, and is
    // killed in the middle.
    constexpr std::uint32_t kThreads = 8;
    // One fixed-size record of 8 bytes per answered write. A pipe write this small is not split or
    // mixed with others, so the threads can share the pipe without a lock.
    struct Ack {
        std::uint32_t thread;
        std::uint32_t n;
    };
    int acks[2];
    ASSERT_EQ(::pipe(acks), 0);
    // Done before this process opens any store, because an open SQLite connection must not be
    // carried over a fork.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(acks[0]);
        auto store = SqliteStore::Open(file_, nullptr);
        // The child leaves through _exit everywhere, so it never returns into the test framework,
        // whose teardown would delete the directory under the parent. The codes differ by cause.
        if (!store) ::_exit(2);
        std::vector<std::thread> writers;
        for (std::uint32_t t = 0; t < kThreads; ++t) {
            writers.emplace_back([&, t] {
                // Runs until the process is killed. The thread number and counter together make a
                // tile id that is used only once, such as "3-17".
                for (std::uint32_t n = 0;; ++n) {
                    const auto status = store->Run(TxMode::Write, [&](StoreTransaction& tx) {
                        PutTile(tx, std::to_string(t) + "-" + std::to_string(n));
                        return true;
                    });
                    if (status != StoreStatus::Ok) ::_exit(3);
                    const Ack ack{t, n};
                    // Sent only after Run has returned Ok, so every record in the pipe stands for
                    // a write the store had promised to keep.
                    if (::write(acks[1], &ack, sizeof ack) != sizeof ack) ::_exit(4);
                }
            });
        }
        for (auto& writer : writers) writer.join();
        ::_exit(0);
    }
    ::close(acks[1]);
    std::vector<Ack> answered;
    std::string pending;
    // Collects records from the pipe, either until about 2000 are there or until the writing end
    // is closed. The end is seen only because the parent has closed its own copy of that end
    // above.
    auto drain = [&](bool untilEnd) {
        char buffer[4096];
        while (untilEnd || answered.size() < 2000) {
            const ssize_t got = ::read(acks[0], buffer, sizeof buffer);
            if (got <= 0) return;
            pending.append(buffer, static_cast<std::size_t>(got));
            // A read may stop in the middle of a record, so the rest is kept for the next one: 20
            // bytes give two records and leave 4 bytes waiting.
            while (pending.size() >= sizeof(Ack)) {
                Ack ack{};
                std::memcpy(&ack, pending.data(), sizeof ack);
                answered.push_back(ack);
                pending.erase(0, sizeof ack);
            }
        }
    };
    drain(false);
    ASSERT_GE(answered.size(), 2000u) << "the writing process ended early";
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Confirms that the child was ended by the signal and had not left by itself with one of its
    // error codes. Waiting for it first also means that its file locks are gone before the file is
    // reopened.
    EXPECT_TRUE(WIFSIGNALED(status));
    drain(true); // answers still in the pipe were given before the kill
    ::close(acks[0]);

    // The child never closed the store, so this open has to recover the commits that are still
    // only in the log.
    auto reopened = Open();
    ASSERT_TRUE(reopened);
    const std::vector<std::string> ids = TileIds(*reopened);
    const std::set<std::string> kept(ids.begin(), ids.end());
    std::size_t lost = 0;
    // Adds 1 for each answered write whose tile is missing. Tiles without an answer are not
    // counted here, as a write may be committed just before its record is sent.
    for (const Ack& ack : answered) lost += !kept.count(std::to_string(ack.thread) + "-" + std::to_string(ack.n));
    // Each thread has at most one write under way, so the check after this one allows 8 more tiles
    // than answers: 2100 answers permit up to 2108 tiles.
    EXPECT_EQ(lost, 0u) << "of " << answered.size() << " answered writes";
    // At most the writes of the groups the kill cut short are there unanswered.
    EXPECT_LE(kept.size(), answered.size() + kThreads);
}

} // namespace
