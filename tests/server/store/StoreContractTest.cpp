// What every game store promises the rules, checked on each implementation
// from one table of cases: SQLite, and PostgreSQL with either way of keeping
// concurrent writes apart.

#include "StoreBackends.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <barrier>
#include <set>
#include <thread>
#include <vector>

namespace atl::server::testing {
namespace {

// Runs each test on an empty database of its own, which SetUp has the backend make before the body
// starts. A test opens one or more stores on it, changes data in write transactions and carries
// results out of read transactions through captured variables. Two stores opened from one backend
// share the database, which is how the tests imitate two server processes. The tests with threads
// rely on the work given to a store being repeatable, since a write that loses a race can be run
// again.
class StoreContractTest : public ::testing::TestWithParam<StoreKind> {
protected:
    // A skip in SetUp keeps the test body from running. In the other case Prepare has already
    // recorded the failure with its reason, so nothing is added here.
    void SetUp() override {
        if (!backend_.Prepare()) {
            if (backend_.skipped()) GTEST_SKIP() << "no PostgreSQL on this machine (scripts/setup installs it)";
            return;
        }
    }

    // Each call opens another store on the same database, so calling it twice gives two
    // independent openers. The check here doesn't end the test, so callers assert the pointer
    // before they use it.
    std::unique_ptr<Store> Open() {
        std::string error;
        auto store = backend_.Open(&error);
        EXPECT_TRUE(store) << error;
        return store;
    }

    // The work's own verdict is fixed to true, so a status other than Ok means that the work threw
    // or the store could not commit. Tests that need a refusal call Run themselves.
    static StoreStatus Write(Store& store, const std::function<void(StoreTransaction&)>& work) {
        return store.Run(TxMode::Write, [&](StoreTransaction& tx) {
            work(tx);
            return true;
        });
    }
    // ASSERT_EQ needs a function returning void, so results leave through captures of the work. A
    // failed assertion returns from this helper only and the test goes on, which is why callers
    // start their variables at values the checks would reject.
    static void Read(Store& store, const std::function<void(StoreTransaction&)>& work) {
        ASSERT_EQ(store.Run(TxMode::Read,
                            [&](StoreTransaction& tx) {
                                work(tx);
                                return true;
                            }),
                  StoreStatus::Ok);
    }
    // Fields other than the uid and the amber keep the defaults of PlayerRow.
    static void AddPlayer(Store& store, const std::string& uid, std::int32_t amber = 0) {
        ASSERT_EQ(Write(store,
                        [&](StoreTransaction& tx) {
                            PlayerRow row;
                            row.uid = uid;
                            row.info.amber = amber;
                            tx.SavePlayer(row);
                        }),
                  StoreStatus::Ok);
    }
    // The player must exist, as the loaded row is used without a check. The starting -1 differs
    // from every amount the tests expect, so a read that never ran can't pass for a right answer.
    static std::int32_t Amber(Store& store, const std::string& uid) {
        std::int32_t amber = -1;
        Read(store, [&](StoreTransaction& tx) { amber = tx.LoadPlayer(uid)->info.amber; });
        return amber;
    }

    // Built with the fixture, before SetUp, and destroyed after the test body has ended. Stores
    // held by the body's local variables are therefore closed before the SQLite folder is removed.
    StoreBackend backend_{GetParam()};
};

TEST_P(StoreContractTest, ANewStoreIsAtTheNewestSchemaAndHealthy) {
    auto store = Open();
    ASSERT_TRUE(store);
    // The expected number is the implementation's own constant, so adding a migration step needs
    // no change here.
    EXPECT_EQ(store->SchemaVersion(), backend_.NewestSchema());
    EXPECT_TRUE(store->Healthy());
}

// The inner block closes the first store, so the 77 read later has to come from the database and
// not from that store's memory.
TEST_P(StoreContractTest, ReopeningKeepsDataAndRunsNoMigrationTwice) {
    {
        auto store = Open();
        ASSERT_TRUE(store);
        AddPlayer(*store, "u1", 77);
    }
    // The second round opens a database that was already reopened once, to show that opening at
    // the newest version changes neither the version nor the row.
    for (int i = 0; i < 2; ++i) {
        auto store = Open();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->SchemaVersion(), backend_.NewestSchema());
        EXPECT_EQ(Amber(*store, "u1"), 77);
    }
}

TEST_P(StoreContractTest, StoresOpenedTogetherOnANewDatabaseAllMigrateIt) {
    // As several servers started at once on one database: each step runs
    // once, and every one of them opens.
    constexpr int kStores = 4;
    // Both vectors have their full size before the threads start. Each thread then writes only its
    // own slot and nothing reallocates, so no lock is needed until the joins.
    std::vector<std::unique_ptr<Store>> stores(kStores);
    std::vector<std::string> errors(kStores);
    std::barrier start(kStores);
    std::vector<std::thread> threads;
    for (int i = 0; i < kStores; ++i) {
        threads.emplace_back([&, i] {
            // No thread passes before all four have arrived, which makes the opens overlap on a
            // database that has no schema yet.
            start.arrive_and_wait();
            // Opened through the backend, not the fixture's Open, so that each error stays in its
            // slot and is reported by the main thread after the joins.
            stores[i] = backend_.Open(&errors[i]);
        });
    }
    for (auto& thread : threads) thread.join();
    for (int i = 0; i < kStores; ++i) {
        ASSERT_TRUE(stores[i]) << errors[i];
        EXPECT_EQ(stores[i]->SchemaVersion(), backend_.NewestSchema());
    }
    // Written through the first store and read through the last, which shows that both ended up on
    // the same database and schema.
    AddPlayer(*stores[0], "u", 5);
    EXPECT_EQ(Amber(*stores[kStores - 1], "u"), 5);
}

TEST_P(StoreContractTest, AStoreOneStepBehindIsMigratedForward) {
    {
        auto store = Open();
        ASSERT_TRUE(store);
    }
    // The store of the block above is closed by now, so the tables are not dropped under an open
    // store.
    backend_.UndoNewestStep();
    auto store = Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->SchemaVersion(), backend_.NewestSchema());
    // The withdrawals table is among the things UndoNewestStep drops on either database. Storing
    // and reading one back proves that the step really ran again and that not just the version
    // number was raised.
    game::WithdrawData w;
    w.txid = "0xabc";
    w.fromamber = 5;
    EXPECT_EQ(Write(*store, [&](StoreTransaction& tx) { tx.AddWithdrawal("u", w); }), StoreStatus::Ok);
    std::size_t withdrawals = 0;
    Read(*store, [&](StoreTransaction& tx) { withdrawals = tx.Withdrawals("u").size(); });
    EXPECT_EQ(withdrawals, 1u);
}

TEST_P(StoreContractTest, ANewerSchemaIsRefusedWithAClearError) {
    {
        auto store = Open();
        ASSERT_TRUE(store);
    }
    // One above the newest step: where the newest is 2, the database claims 3 and the error has to
    // contain "schema version 3".
    const int newer = backend_.NewestSchema() + 1;
    backend_.SetSchemaVersion(newer);
    std::string error;
    // The fixture's Open would record a failure for a null store, and null is the right result
    // here.
    auto store = backend_.Open(&error);
    EXPECT_FALSE(store);
    EXPECT_NE(error.find("schema version " + std::to_string(newer)), std::string::npos) << error;
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

// Covers the two ways a work can end without a commit: returning false gives RolledBack, throwing
// gives Failed. Both put a tile first, so there is something to undo.
TEST_P(StoreContractTest, RefusedOrFailedWorkLeavesNothing) {
    auto store = Open();
    ASSERT_TRUE(store);
    auto addTile = [](StoreTransaction& tx) {
        game::TileData tile;
        tile.id = tx.NewObjectId();
        tx.PutTile("u", tile);
    };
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
                      addTile(tx);
                      throw std::runtime_error("disk on fire");
                  },
                  &error),
              StoreStatus::Failed);
    // The exception's own text has to come through unchanged, without a prefix.
    EXPECT_EQ(error, "disk on fire");
    // Starts at 99 so that the zero below can only come from a read that took place.
    std::size_t tiles = 99;
    Read(*store, [&](StoreTransaction& tx) { tiles = tx.Tiles("u").size(); });
    EXPECT_EQ(tiles, 0u);
}

TEST_P(StoreContractTest, WorkThatThrowsAnythingFailsAloneAndLaterWritesGoOn) {
    auto store = Open();
    ASSERT_TRUE(store);
    std::string error;
    EXPECT_EQ(store->Run(
                  TxMode::Write,
                  [](StoreTransaction& tx) -> bool {
                      game::TileData tile;
                      tile.id = "lost";
                      tx.PutTile("u", tile);
                      // An int is not a std::exception, so a handler for that type alone would let
                      // it through. It carries no text either, which is why the error is only
                      // required not to be empty.
                      throw 42;
                  },
                  &error),
              StoreStatus::Failed);
    EXPECT_FALSE(error.empty());
    // This write goes to the same store right after the failure. It would not succeed if the
    // failed transaction were still open or still held its lock.
    EXPECT_EQ(Write(*store,
                    [](StoreTransaction& tx) {
                        game::TileData tile;
                        tile.id = "kept";
                        tx.PutTile("u", tile);
                    }),
              StoreStatus::Ok);
    std::vector<std::string> ids;
    Read(*store, [&](StoreTransaction& tx) {
        for (const auto& tile : tx.Tiles("u")) ids.push_back(tile.id);
    });
    EXPECT_EQ(ids, std::vector<std::string>{"kept"});
}

// The texts hold quotes that would end an SQL literal, parameter marks of both databases, a format
// mark, multi-byte characters, a long run and backslashes. The last one is four plain characters,
// a backslash followed by x00, and not a NUL byte.
TEST_P(StoreContractTest, TextsFromOutsideAreStoredVerbatim) {
    auto store = Open();
    ASSERT_TRUE(store);
    const std::vector<std::string> texts = {
        "x'); DROP TABLE players; --\"\\", "$1 $2 ?1 %s", "ไก่ 鸡 🐔", std::string(300, 'q'), "'", "\\x00",
    };
    for (const auto& text : texts) {
        // Each text serves as player key, as a plain field and as tile key, so both lookups and
        // stored values are tried. One write per text also fixes the order in which the players
        // are added.
        ASSERT_EQ(Write(*store,
                        [&](StoreTransaction& tx) {
                            PlayerRow row;
                            row.uid = text;
                            row.user.ethaddress = text;
                            tx.SavePlayer(row);
                            game::TileData tile;
                            tile.id = text;
                            tx.PutTile(text, tile);
                        }),
                  StoreStatus::Ok)
            << text;
    }
    // Reading starts only after all the writes, so a text that damaged the records of an earlier
    // one would show up here.
    for (const auto& text : texts) {
        std::optional<PlayerRow> row;
        std::optional<game::TileData> tile;
        Read(*store, [&](StoreTransaction& tx) {
            row = tx.LoadPlayer(text);
            tile = tx.Tile(text, text);
        });
        ASSERT_TRUE(row) << text;
        EXPECT_EQ(row->user.ethaddress, text);
        ASSERT_TRUE(tile) << text;
        EXPECT_EQ(tile->id, text);
    }
    std::vector<std::string> all;
    Read(*store, [&](StoreTransaction& tx) { all = tx.AllPlayers(); });
    // Players come in order of arrival, unlike the tiles and animals, which come sorted by key. In
    // byte order "$1 $2 ?1 %s" would stand before the text starting with x, which was added first.
    EXPECT_EQ(all, texts) << "in the order they were added";
}

TEST_P(StoreContractTest, AKeyWithANulByteFindsNothing) {
    auto store = Open();
    ASSERT_TRUE(store);
    AddPlayer(*store, "ab");
    ASSERT_EQ(Write(*store,
                    [](StoreTransaction& tx) {
                        game::TileData tile;
                        tile.id = "t";
                        tx.PutTile("ab", tile);
                    }),
              StoreStatus::Ok);
    // The explicit lengths keep the bytes after the NUL; built from the literal alone, the strings
    // would stop at "ab" and "t". Those shortened keys exist in the store, so code that passes
    // keys on as C strings would find a record here instead of nothing.
    const std::string cut("ab\0c", 4);
    const std::string id("t\0x", 3);
    Read(*store, [&](StoreTransaction& tx) {
        EXPECT_FALSE(tx.LoadPlayer(cut));
        EXPECT_TRUE(tx.Tiles(cut).empty());
        // The owner is a real one, so only the cut tile id can make this lookup miss.
        EXPECT_FALSE(tx.Tile("ab", id));
        EXPECT_FALSE(tx.Egg(cut));
    });
}

TEST_P(StoreContractTest, ListsComeOutInByteOrderOfTheirKeys) {
    auto store = Open();
    ASSERT_TRUE(store);
    // Byte order, whatever the database's locale: digits before capitals
    // before small letters, "10" before "9".
    const std::vector<std::string> ids = {"b", "9", "B", "10", "a", "_", "Z"};
    ASSERT_EQ(Write(*store,
                    [&](StoreTransaction& tx) {
                        // The ids go in unsorted, so a list returned in order of insertion fails
                        // as well.
                        for (const auto& id : ids) {
                            game::TileData tile;
                            tile.id = id;
                            tx.PutTile("u", tile);
                            game::AnimalData animal;
                            animal.id = id;
                            tx.PutAnimal("u", animal);
                        }
                    }),
              StoreStatus::Ok);
    std::vector<std::string> tiles, animals;
    Read(*store, [&](StoreTransaction& tx) {
        for (const auto& tile : tx.Tiles("u")) tiles.push_back(tile.id);
        for (const auto& animal : tx.Animals("u")) animals.push_back(animal.id);
    });
    // The first differing byte decides: 1 is 49, 9 is 57, B is 66, Z is 90, the underscore 95, a
    // 97 and b 98. A language's sorting rules could put a next to B or pass over the underscore.
    const std::vector<std::string> sorted = {"10", "9", "B", "Z", "_", "a", "b"};
    EXPECT_EQ(tiles, sorted);
    EXPECT_EQ(animals, sorted);
}

TEST_P(StoreContractTest, PutReplacesAndDeleteRemovesOneRecord) {
    auto store = Open();
    ASSERT_TRUE(store);
    ASSERT_EQ(Write(*store,
                    [](StoreTransaction& tx) {
                        for (const char* id : {"1", "2"}) {
                            game::TileData tile;
                            tile.id = id;
                            tile.level = 1;
                            tx.PutTile("u", tile);
                        }
                        // Same owner and id as the first tile but level 4, so the put must
                        // overwrite that record. With "2" deleted, a single tile remains.
                        game::TileData again;
                        again.id = "1";
                        again.level = 4;
                        tx.PutTile("u", again);
                        tx.DeleteTile("u", "2");
                        // A reward is told apart by player, list and number. The second put of 7
                        // into Unlock replaces the first, while 7 in Rank is a record of its own
                        // and stays Available.
                        tx.PutReward("u", RewardList::Unlock, {7, game::RewardState::Available});
                        tx.PutReward("u", RewardList::Unlock, {7, game::RewardState::Checked});
                        tx.PutReward("u", RewardList::Rank, {7, game::RewardState::Available});
                        game::EggData egg;
                        egg.id = "e1";
                        tx.PutEgg("u", egg);
                        // The egg is looked up by player alone, so a player has one at a time:
                        // putting e2 takes the place of e1 although the ids differ.
                        egg.id = "e2";
                        tx.PutEgg("u", egg);
                    }),
              StoreStatus::Ok);
    Read(*store, [](StoreTransaction& tx) {
        const auto tiles = tx.Tiles("u");
        // The size is asserted before the element is used, as an index into an empty list would be
        // undefined.
        ASSERT_EQ(tiles.size(), 1u);
        EXPECT_EQ(tiles[0].level, 4);
        const auto unlock = tx.Rewards("u", RewardList::Unlock);
        ASSERT_EQ(unlock.size(), 1u);
        EXPECT_EQ(unlock[0].rewardstate, game::RewardState::Checked);
        const auto rank = tx.Rewards("u", RewardList::Rank);
        ASSERT_EQ(rank.size(), 1u);
        EXPECT_EQ(rank[0].rewardstate, game::RewardState::Available);
        EXPECT_EQ(tx.Egg("u")->id, "e2");
    });
}

TEST_P(StoreContractTest, MailsGetIdsInOrderAndStayWithTheirOwner) {
    auto store = Open();
    ASSERT_TRUE(store);
    std::vector<std::int64_t> ids;
    ASSERT_EQ(Write(*store,
                    [&](StoreTransaction& tx) {
                        for (int i = 0; i < 3; ++i) {
                            game::PlayerMailData mail;
                            mail.rewardqty = i;
                            // The middle message goes to another player, which shows that ids rise
                            // across owners and leaves a gap in the ids of "u".
                            tx.PutMail(i == 1 ? "other" : "u", mail);
                            // PutMail writes the new id into the mail it is given, so the id can
                            // be read right after the call.
                            ids.push_back(mail.id);
                        }
                    }),
              StoreStatus::Ok);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_LT(ids[0], ids[1]);
    EXPECT_LT(ids[1], ids[2]);
    ASSERT_EQ(Write(*store,
                    [&](StoreTransaction& tx) {
                        // This mail already has its id, so the put updates it in place. The list
                        // of "u" below must still have two entries, not three.
                        auto mail = tx.Mail("u", ids[2]);
                        mail->isread = true;
                        tx.PutMail("u", *mail);
                    }),
              StoreStatus::Ok);
    Read(*store, [&](StoreTransaction& tx) {
        const auto mails = tx.Mails("u");
        ASSERT_EQ(mails.size(), 2u);
        EXPECT_EQ(mails[0].id, ids[0]);
        EXPECT_EQ(mails[1].id, ids[2]);
        EXPECT_TRUE(mails[1].isread);
        EXPECT_FALSE(tx.Mail("u", ids[1])) << "another player's message";
        EXPECT_TRUE(tx.Mail("other", ids[1]));
    });
}

TEST_P(StoreContractTest, TheMaintenanceFlagIsNoneUntilSet) {
    auto store = Open();
    ASSERT_TRUE(store);
    // Starts as true so that the empty result has to come from the store. Never set and set to
    // false are different answers, hence the optional.
    std::optional<bool> flag = true;
    Read(*store, [&](StoreTransaction& tx) { flag = tx.Maintenance(); });
    EXPECT_FALSE(flag.has_value());
    // The first round creates the flag, and the next two change it once in each direction.
    for (bool on : {true, false, true}) {
        ASSERT_EQ(Write(*store, [&](StoreTransaction& tx) { tx.SetMaintenance(on); }), StoreStatus::Ok);
        // A store opened anew in each round has to take the flag from the database, so a value
        // kept only in the first store's memory would not pass.
        auto other = Open();
        ASSERT_TRUE(other);
        Read(*other, [&](StoreTransaction& tx) { flag = tx.Maintenance(); });
        EXPECT_EQ(flag, std::optional<bool>(on));
    }
}

TEST_P(StoreContractTest, WithdrawalsComeOutByTime) {
    auto store = Open();
    ASSERT_TRUE(store);
    ASSERT_EQ(Write(*store,
                    [](StoreTransaction& tx) {
                        // Added out of order, with "a" and "b" sharing time 20. They are expected
                        // as a, b, which is both their order of arrival and the order of their
                        // txids, so the test does not settle which of the two breaks a tie.
                        for (auto [txid, time] : {std::pair{"c", 30}, {"a", 20}, {"b", 20}, {"d", 10}}) {
                            game::WithdrawData w;
                            w.txid = txid;
                            w.createtime = time;
                            tx.AddWithdrawal("u", w);
                        }
                    }),
              StoreStatus::Ok);
    std::vector<std::string> order;
    Read(*store, [&](StoreTransaction& tx) {
        for (const auto& w : tx.Withdrawals("u")) order.push_back(w.txid);
    });
    EXPECT_EQ(order, (std::vector<std::string>{"d", "a", "b", "c"}));
}

TEST_P(StoreContractTest, DeleteAccountRemovesEverythingOfThatAccountOnly) {
    auto store = Open();
    ASSERT_TRUE(store);
    // Gives an account exactly one record of each kind counted below. A new kind of per-player
    // record belongs both here and in counts, or its deletion goes unchecked.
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
        // The uid is part of the txid, so the two accounts never share one.
        w.txid = "tx-" + uid;
        tx.AddWithdrawal(uid, w);
    };
    ASSERT_EQ(Write(*store,
                    [&](StoreTransaction& tx) {
                        fill(tx, "a");
                        fill(tx, "b");
                        // Deleted in the same write that made the records, so the deletion must
                        // also reach rows that are not yet committed.
                        tx.DeleteAccount("a");
                    }),
              StoreStatus::Ok);
    auto counts = [&](const std::string& uid) {
        std::vector<std::size_t> n;
        Read(*store, [&](StoreTransaction& tx) {
            // Eight counts, one per kind. The deleted account must give eight zeros and the other
            // eight ones, so a deletion that misses a table or reaches into a neighbour's rows
            // shows at its place in the list.
            n = {tx.LoadPlayer(uid) ? 1u : 0u, tx.Tiles(uid).size(),
                 tx.Animals(uid).size(),       tx.Egg(uid) ? 1u : 0u,
                 tx.Mails(uid).size(),         tx.Rewards(uid, RewardList::Unlock).size(),
                 tx.Trash(uid).size(),         tx.Withdrawals(uid).size()};
        });
        return n;
    };
    EXPECT_EQ(counts("a"), std::vector<std::size_t>(8, 0));
    EXPECT_EQ(counts("b"), std::vector<std::size_t>(8, 1));
}

TEST_P(StoreContractTest, OperatorTextsTakeFreshIdsFromTheFirstId) {
    auto store = Open();
    ASSERT_TRUE(store);
    std::vector<std::int32_t> ids;
    ASSERT_EQ(Write(*store,
                    [&](StoreTransaction& tx) {
                        for (int i = 0; i < 3; ++i) {
                            game::ContentData text;
                            text.English = "hello " + std::to_string(i);
                            // The second argument is where numbering starts, not the id to use:
                            // three calls with 5000 give 5000, 5001 and 5002. Each call must take
                            // into account the texts added earlier in the same, still open write.
                            ids.push_back(tx.AddText(text, 5000));
                        }
                    }),
              StoreStatus::Ok);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{5000, 5001, 5002}));
    std::vector<game::ContentData> texts;
    Read(*store, [&](StoreTransaction& tx) { texts = tx.Texts(); });
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[2].English, "hello 2");
    EXPECT_EQ(texts[2].id, 5002);
}

TEST_P(StoreContractTest, ConcurrentWritersOnSeveralStoresNeverLoseAnIncrement) {
    // Two stores on one database, as two server processes: read, add one,
    // write back, from many threads at once.
    auto store = Open();
    auto other = Open();
    ASSERT_TRUE(store && other);
    AddPlayer(*store, "u");
    constexpr int kThreads = 8;
    constexpr int kEach = 25;
    std::atomic<int> failures{0};
    std::atomic<bool> writing{true};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Odd threads use the second store, so writers collide both within one store and
            // between the two.
            Store& on = t % 2 ? *other : *store;
            for (int i = 0; i < kEach; ++i) {
                std::string error;
                const auto status = on.Run(
                    TxMode::Write,
                    [](StoreTransaction& tx) {
                        // The row is read inside the work, so a repeated run starts from the
                        // current amount. If two writers could both read 10 and both save 11, one
                        // increment would be lost.
                        auto row = tx.LoadPlayer("u");
                        row->info.amber += 1;
                        tx.SavePlayer(*row);
                        return true;
                    },
                    &error);
                // A write that gave up after losing too many races counts as a failure too, since
                // the final sum needs every single one.
                if (status != StoreStatus::Ok) {
                    failures++;
                    ADD_FAILURE() << error;
                }
            }
        });
    }
    // Readers never see a half-done write: amber only grows.
    std::thread reader([&] {
        std::int32_t last = 0;
        while (writing) {
            Read(*store, [&](StoreTransaction& tx) {
                const auto amber = tx.LoadPlayer("u")->info.amber;
                EXPECT_GE(amber, last);
                last = amber;
            });
        }
    });
    for (auto& thread : threads) thread.join();
    // Cleared only after the writers are done, so the reader runs beside them throughout. It must
    // happen before the reader is joined, or its loop would never end.
    writing = false;
    reader.join();
    EXPECT_EQ(failures.load(), 0);
    // Eight threads with 25 increments each make 200, read through the second store.
    EXPECT_EQ(Amber(*other, "u"), kThreads * kEach);
}

TEST_P(StoreContractTest, TheFirstWritesOfANewPlayerOnTwoStoresMakeOneAccount) {
    // Two servers taking the first call of one new player at the same
    // moment: one makes the account, the other finds it made.
    auto store = Open();
    auto other = Open();
    ASSERT_TRUE(store && other);
    constexpr int kThreads = 6;
    std::barrier start(kThreads);
    std::atomic<int> created{0}, failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            Store& on = t % 2 ? *other : *store;
            start.arrive_and_wait();
            bool made = false;
            std::string error;
            const auto status = on.Run(
                TxMode::Write,
                [&](StoreTransaction& tx) {
                    // The work may run again after a lost race. Without this reset, a true left by
                    // a run that was rolled back would be counted as a created account.
                    made = false;
                    auto row = tx.LoadPlayer("new");
                    if (!row) {
                        row.emplace();
                        row->uid = "new";
                        row->info.amber = 100;
                        game::TileData tile;
                        tile.id = tx.NewObjectId();
                        tx.PutTile("new", tile);
                        made = true;
                    }
                    // Creator and finders alike take one off, so six threads leave 100 - 6 = 94. A
                    // second creation that overwrote the first would put the amount back up and
                    // miss that number.
                    row->info.amber -= 1;
                    tx.SavePlayer(*row);
                    return true;
                },
                &error);
            if (status != StoreStatus::Ok) {
                failures++;
                ADD_FAILURE() << error;
            }
            // Counted after Run has returned, outside the work, so repeated runs of one write add
            // at most one.
            if (made) created++;
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(created.load(), 1);
    std::vector<std::string> players;
    std::size_t tiles = 0;
    Read(*store, [&](StoreTransaction& tx) {
        players = tx.AllPlayers();
        tiles = tx.Tiles("new").size();
    });
    EXPECT_EQ(players, std::vector<std::string>{"new"});
    EXPECT_EQ(tiles, 1u);
    EXPECT_EQ(Amber(*store, "new"), 100 - kThreads);
}

TEST_P(StoreContractTest, ObjectIdsAreNeverHandedOutTwice) {
    auto store = Open();
    auto other = Open();
    ASSERT_TRUE(store && other);
    constexpr int kThreads = 6;
    constexpr int kEach = 40;
    std::mutex mutex;
    std::set<std::string> seen;
    std::atomic<int> repeats{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            Store& on = t % 2 ? *other : *store;
            for (int i = 0; i < kEach; ++i) {
                std::string id;
                // Half of them roll back: their ids are spent all the same.
                const auto status = on.Run(TxMode::Write, [&](StoreTransaction& tx) {
                    id = tx.NewObjectId();
                    // Even rounds commit and odd ones roll back, which is 20 of each in every
                    // thread.
                    return i % 2 == 0;
                });
                // RolledBack is expected in the odd rounds, so only Failed is ruled out here. A
                // commit missing for another reason shows in the final count.
                ASSERT_NE(status, StoreStatus::Failed);
                // Only a committed id counts: one of a rolled-back write
                // was never seen by anyone.
                if (status != StoreStatus::Ok) continue;
                // The set is shared by all the threads. The lock is taken only after the
                // transaction has ended, so it does not hold up the stores.
                std::lock_guard lock(mutex);
                if (!seen.insert(id).second) repeats++;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(repeats.load(), 0);
    // 6 threads with 40 rounds each, half of them committed, make 120 different ids.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kEach / 2));
}

TEST_P(StoreContractTest, AReadSeesOneMomentOfTheStore) {
    // A write that commits while a read is half-way must not show in the
    // read's second half: the read would pair the player of before with
    // the tiles of after.
    auto store = Open();
    ASSERT_TRUE(store);
    AddPlayer(*store, "u", 10);
    std::int32_t amber = 0;
    std::size_t tiles = 99;
    StoreStatus written = StoreStatus::Failed;
    Read(*store, [&](StoreTransaction& tx) {
        amber = tx.LoadPlayer("u")->info.amber;
        std::thread writer([&] {
            written = Write(*store, [](StoreTransaction& w) {
                auto row = w.LoadPlayer("u");
                row->info.amber -= 10;
                w.SavePlayer(*row);
                game::TileData tile;
                tile.id = "bought";
                w.PutTile("u", tile);
            });
        });
        // Joining inside the read places the commit between its two queries. It also requires that
        // an open read does not block a writer, or the join would never return.
        writer.join();
        tiles = tx.Tiles("u").size();
    });
    EXPECT_EQ(written, StoreStatus::Ok);
    EXPECT_EQ(amber, 10);
    EXPECT_EQ(tiles, 0u) << "the read saw the tile of a write that came after its player";
    // A new read, begun after the commit, does see the change: 10 - 10 = 0.
    EXPECT_EQ(Amber(*store, "u"), 0);
}

TEST_P(StoreContractTest, AWriteInsideAWriteIsRefusedInsteadOfWaitingForItself) {
    auto store = Open();
    ASSERT_TRUE(store);
    AddPlayer(*store, "u");
    // Starts as Ok, so the check for Failed can't pass unless the nested Run has returned its
    // status.
    StoreStatus inner = StoreStatus::Ok;
    std::string innerError;
    const auto outer = store->Run(TxMode::Write, [&](StoreTransaction& tx) {
        auto row = tx.LoadPlayer("u");
        game::TileData tile;
        tile.id = "outer";
        tx.PutTile("u", tile);
        // Same store and same thread as the outer write, which has already loaded this player and
        // put a tile. Waiting for the outer write to finish would never end, because it can't go
        // on until this call returns.
        inner = store->Run(
            TxMode::Write,
            [](StoreTransaction& nested) {
                auto row = nested.LoadPlayer("u");
                game::TileData tile;
                tile.id = "inner";
                nested.PutTile("u", tile);
                return true;
            },
            &innerError);
        return true;
    });
    // The refusal belongs to the nested call alone: the outer write still commits, and its tile is
    // the only one left.
    EXPECT_EQ(outer, StoreStatus::Ok);
    EXPECT_EQ(inner, StoreStatus::Failed);
    EXPECT_FALSE(innerError.empty());
    std::vector<std::string> ids;
    Read(*store, [&](StoreTransaction& tx) {
        for (const auto& tile : tx.Tiles("u")) ids.push_back(tile.id);
    });
    EXPECT_EQ(ids, std::vector<std::string>{"outer"});
}

TEST_P(StoreContractTest, ASubmittedWorkIsAnsweredOnceAndOnlyAfterItsCommit) {
    auto store = Open();
    ASSERT_TRUE(store);
    // A second store on the database, as another server: what it reads at
    // the moment of an answer was committed.
    auto other = Open();
    ASSERT_TRUE(other);
    enum class Ends { Commits, Refuses, Throws };
    struct Case {
        Ends ends;
        TxMode mode;
        StoreStatus status;
    };
    // Each way of ending is paired with each mode, so reads report refusals and exceptions just as
    // writes do.
    const Case cases[] = {
        {Ends::Commits, TxMode::Write, StoreStatus::Ok},
        {Ends::Refuses, TxMode::Write, StoreStatus::RolledBack},
        {Ends::Throws, TxMode::Write, StoreStatus::Failed},
        {Ends::Commits, TxMode::Read, StoreStatus::Ok},
        {Ends::Refuses, TxMode::Read, StoreStatus::RolledBack},
        {Ends::Throws, TxMode::Read, StoreStatus::Failed},
    };
    constexpr int kThreads = 4;
    constexpr int kRounds = 12;
    struct Answer {
        std::atomic<int> calls{0};
        StoreStatus status = StoreStatus::Ok;
        std::string error;
        bool visible = false;
    };
    // Created at full size because an atomic member can be neither copied nor moved, so the vector
    // could not grow. Each work has its own slot, 4 * 12 = 48 in all.
    std::vector<Answer> answers(kThreads * kRounds);
    std::atomic<int> answered{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                // Numbers the works without gaps over all threads: thread 2 in round 5 gets 2 * 12
                // + 5 = 29, and 29 % 6 = 5 picks the read that throws. Each of the six cases comes
                // up 8 times.
                const int n = t * kRounds + round;
                const Case& c = cases[n % std::size(cases)];
                const std::string id = "t" + std::to_string(n);
                // The answer may come after this round is over, so the id and the number are
                // captured by value. The cases and answers are captured by reference, as they
                // belong to the test body and not to the thread.
                store->Submit(
                    c.mode,
                    [&c, id](StoreTransaction& tx) -> bool {
                        if (c.mode == TxMode::Write) {
                            game::TileData tile;
                            tile.id = id;
                            tx.PutTile("u", tile);
                        } else {
                            (void)tx.Tiles("u");
                        }
                        if (c.ends == Ends::Throws) throw std::runtime_error("the rules failed");
                        return c.ends == Ends::Commits;
                    },
                    [&, n, id](StoreStatus status, std::string error) {
                        Answer& answer = answers[n];
                        answer.status = status;
                        answer.error = std::move(error);
                        // Looked up through the other store while the answer is being given. If a
                        // write were answered before its commit, its tile would not be visible
                        // yet.
                        Read(*other, [&](StoreTransaction& tx) { answer.visible = tx.Tile("u", id).has_value(); });
                        // Both counters are raised after the plain fields are written. Once the
                        // main thread has seen the full count, it can read those fields without a
                        // lock.
                        ++answer.calls;
                        ++answered;
                    });
            }
        });
    }
    for (auto& thread : threads) thread.join();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Joining the threads only proves that everything was submitted, so the answers are awaited
    // separately. The time limit turns a missing answer into a failed check instead of a test that
    // hangs.
    while (answered.load() < kThreads * kRounds && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::size_t committed = 0;
    for (int n = 0; n < kThreads * kRounds; ++n) {
        const Case& c = cases[n % std::size(cases)];
        const Answer& answer = answers[n];
        // Zero means that the work was never answered, two that it was answered twice. The total
        // alone could hide one of each.
        EXPECT_EQ(answer.calls.load(), 1) << "work " << n;
        EXPECT_EQ(answer.status, c.status) << "work " << n << ": " << answer.error;
        // An error text is required for Failed and forbidden for the other outcomes, RolledBack
        // included.
        EXPECT_EQ(answer.error.empty(), c.status != StoreStatus::Failed) << "work " << n;
        const bool kept = c.mode == TxMode::Write && c.status == StoreStatus::Ok;
        EXPECT_EQ(answer.visible, kept) << "work " << n;
        committed += kept ? 1 : 0;
    }
    std::size_t tiles = 0;
    Read(*store, [&](StoreTransaction& tx) { tiles = tx.Tiles("u").size(); });
    // Only the committed writes leave a tile, the 8 works whose number is divisible by 6. A tile
    // left by a refused or throwing write would raise this count.
    EXPECT_EQ(tiles, committed);
}

// Runs every test above once per kind of store. StoreKindName supplies the ending of the test's
// name, so a failure tells at once which store it concerns.
INSTANTIATE_TEST_SUITE_P(Stores, StoreContractTest,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::PostgresRowLocks,
                                           StoreKind::PostgresSerializable),
                         StoreKindName);

} // namespace
} // namespace atl::server::testing
