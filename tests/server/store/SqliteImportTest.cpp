// A SQLite data folder copied into PostgreSQL: everything kept, numbers
// going on where they were, all or nothing.

#include "StoreBackends.hpp"
#include "engine/json/JsonWriter.hpp"
#include "server/auth/UserStore.hpp"
#include "server/postgres/PostgresUserStore.hpp"
#include "server/postgres/SqliteImport.hpp"

#include <gtest/gtest.h>

namespace atl::server::testing {
namespace {

class SqliteImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!sqlite_.Prepare()) FAIL() << "no folder";
        if (!postgres_.Prepare()) {
            if (postgres_.skipped()) GTEST_SKIP() << "no PostgreSQL on this machine (scripts/setup installs it)";
            FAIL() << "no database";
        }
    }

    /// Two players with one of everything, an operator's text and the
    /// maintenance flag.
    void Fill(Store& store) {
        for (const std::string uid : {"alice", "bob"}) {
            ASSERT_EQ(store.Run(TxMode::Write,
                                [&](StoreTransaction& tx) {
                                    PlayerRow row;
                                    row.uid = uid;
                                    row.info.amber = static_cast<std::int32_t>(uid.size());
                                    row.user.ethaddress = "0x" + uid;
                                    row.state.createtime = 1700000000;
                                    tx.SavePlayer(row);
                                    for (int i = 0; i < 3; ++i) {
                                        game::TileData tile;
                                        tile.id = tx.NewObjectId();
                                        tile.level = i;
                                        tx.PutTile(uid, tile);
                                    }
                                    game::AnimalData animal;
                                    animal.id = tx.NewObjectId();
                                    tx.PutAnimal(uid, animal);
                                    game::EggData egg;
                                    egg.id = tx.NewObjectId();
                                    tx.PutEgg(uid, egg);
                                    game::PlayerMailData mail;
                                    mail.rewardqty = 5;
                                    tx.PutMail(uid, mail);
                                    tx.PutReward(uid, RewardList::Rank, {2, game::RewardState::Checked});
                                    game::TrashData trash;
                                    trash.trashid = 4;
                                    tx.PutTrash(uid, trash);
                                    game::WithdrawData w;
                                    w.txid = "0x" + uid + "tx";
                                    w.fromamber = 9;
                                    tx.AddWithdrawal(uid, w);
                                    return true;
                                }),
                      StoreStatus::Ok);
        }
        store.Run(TxMode::Write, [](StoreTransaction& tx) {
            game::ContentData text;
            text.English = "hello";
            tx.AddText(text, 5000);
            tx.SetMaintenance(true);
            return true;
        });
    }

    /// Everything the store holds, as text.
    static std::string Everything(Store& store) {
        std::string all;
        store.Run(TxMode::Read, [&](StoreTransaction& tx) {
            for (const auto& uid : tx.AllPlayers()) {
                auto row = tx.LoadPlayer(uid);
                all += uid + " " + std::to_string(row->playerid) + json::Write(row->info) + json::Write(row->user) +
                       json::Write(row->state) + "\n";
                for (const auto& tile : tx.Tiles(uid)) all += json::Write(tile);
                for (const auto& animal : tx.Animals(uid)) all += json::Write(animal);
                if (auto egg = tx.Egg(uid)) all += json::Write(*egg);
                for (const auto& mail : tx.Mails(uid)) all += json::Write(mail);
                for (const auto& reward : tx.Rewards(uid, RewardList::Rank)) all += json::Write(reward);
                for (const auto& trash : tx.Trash(uid)) all += json::Write(trash);
                for (const auto& w : tx.Withdrawals(uid)) all += json::Write(w);
                all += "\n";
            }
            for (const auto& text : tx.Texts()) all += json::Write(text);
            all += tx.Maintenance().value_or(false) ? "maintenance" : "open";
            return true;
        });
        return all;
    }

    StoreBackend sqlite_{StoreKind::Sqlite};
    StoreBackend postgres_{StoreKind::PostgresRowLocks};
};

TEST_F(SqliteImportTest, EverythingIsCopiedAndNumbersGoOnWhereTheyWere) {
    std::string error;
    auto source = sqlite_.Open(&error);
    ASSERT_TRUE(source) << error;
    Fill(*source);
    // The sign-in side: a user with a refresh family half-way through a
    // rotation, one with a provider identity, one whose deletion began.
    constexpr std::int64_t kNow = 1'800'000'000;
    std::string anonymous, google, leaving;
    {
        auto users = UserStore::Open(sqlite_.dir(), kNow, &error);
        ASSERT_TRUE(users) << error;
        anonymous = users->CreateUser(kNow).value();
        ASSERT_TRUE(users->StartRefreshFamily("r1", anonymous, kNow));
        std::string localId;
        ASSERT_EQ(users->RotateRefreshToken("r1", "r2", kNow + 1, 1000, 60, localId), Rotation::Rotated);
        google = users->CreateIdentityUser("google.com", "sub", kNow)->localId;
        leaving = users->CreateUser(kNow).value();
        ASSERT_TRUE(users->BeginDeletion(leaving, kNow));
    }
    std::string lastObject;
    // An id handed out to a call that kept no object with it.
    source->Run(TxMode::Write, [&](StoreTransaction& tx) {
        lastObject = tx.NewObjectId();
        return true;
    });
    const std::string before = Everything(*source);
    source.reset();

    std::vector<CopiedTable> copied;
    ASSERT_TRUE(ImportSqliteStores(sqlite_.dir(), postgres_.PostgresSettings().url, copied, &error)) << error;
    std::map<std::string, std::int64_t> rows;
    for (const auto& table : copied) rows[table.name] = table.rows;
    EXPECT_EQ(rows["players"], 2);
    EXPECT_EQ(rows["tiles"], 6);
    EXPECT_EQ(rows["mails"], 2);
    EXPECT_EQ(rows["texts"], 1);
    EXPECT_EQ(rows["users"], 3);
    EXPECT_EQ(rows["identities"], 1);
    EXPECT_EQ(rows["refresh_tokens"], 2);
    {
        auto users = PostgresUserStore::Open(PostgresStore::MakePool(postgres_.PostgresSettings()), &error);
        ASSERT_TRUE(users) << error;
        EXPECT_EQ(users->State(anonymous), UserState::Live);
        EXPECT_EQ(users->State(leaving), UserState::Deleting);
        EXPECT_EQ(users->FindIdentity("google.com", "sub")->localId, google);
        EXPECT_EQ(users->UsersBeingDeleted(), std::vector<std::string>{leaving});
        // The family goes on where it was: the current token rotates, the
        // replaced one is known as replaced.
        std::string localId;
        EXPECT_EQ(users->RotateRefreshToken("r2", "r3", kNow + 2, 1000, 60, localId), Rotation::Rotated);
        EXPECT_EQ(localId, anonymous);
        EXPECT_EQ(users->RotateRefreshToken("r1", "r4", kNow + 500, 1000, 60, localId), Rotation::Reused);
    }

    auto target = postgres_.Open(&error);
    ASSERT_TRUE(target) << error;
    EXPECT_EQ(Everything(*target), before);
    // A new player, message and object take numbers never used before.
    std::string object;
    PlayerRow carol;
    game::PlayerMailData mail;
    ASSERT_EQ(target->Run(TxMode::Write,
                          [&](StoreTransaction& tx) {
                              object = tx.NewObjectId();
                              carol.uid = "carol";
                              tx.SavePlayer(carol);
                              tx.PutMail("carol", mail);
                              return true;
                          }),
              StoreStatus::Ok);
    EXPECT_GT(std::stoll(object), std::stoll(lastObject));
    EXPECT_EQ(carol.playerid, 3);
    EXPECT_EQ(mail.id, 3);
}

TEST_F(SqliteImportTest, ADatabaseInUseIsRefusedAndLeftAsItWas) {
    std::string error;
    auto source = sqlite_.Open(&error);
    ASSERT_TRUE(source) << error;
    Fill(*source);
    source.reset();
    auto target = postgres_.Open(&error);
    ASSERT_TRUE(target) << error;
    target->Run(TxMode::Write, [](StoreTransaction& tx) {
        PlayerRow row;
        row.uid = "already";
        tx.SavePlayer(row);
        return true;
    });
    const std::string before = Everything(*target);
    std::vector<CopiedTable> copied;
    EXPECT_FALSE(ImportSqliteStores(sqlite_.dir(), postgres_.PostgresSettings().url, copied, &error));
    EXPECT_NE(error.find("already holds rows in players"), std::string::npos) << error;
    EXPECT_EQ(Everything(*target), before);
}

TEST_F(SqliteImportTest, ARowTheDatabaseCannotHoldStopsTheWholeCopy) {
    std::string error;
    auto source = sqlite_.Open(&error);
    ASSERT_TRUE(source) << error;
    Fill(*source);
    // SQLite keeps a NUL inside a key; PostgreSQL cannot.
    source->Run(TxMode::Write, [](StoreTransaction& tx) {
        game::TileData tile;
        tile.id = std::string("z\0z", 3);
        tx.PutTile("bob", tile);
        return true;
    });
    source.reset();
    std::vector<CopiedTable> copied;
    EXPECT_FALSE(ImportSqliteStores(sqlite_.dir(), postgres_.PostgresSettings().url, copied, &error));
    EXPECT_NE(error.find("tiles, row"), std::string::npos) << error;
    auto target = postgres_.Open(&error);
    ASSERT_TRUE(target) << error;
    std::vector<std::string> players{"?"};
    target->Run(TxMode::Read, [&](StoreTransaction& tx) {
        players = tx.AllPlayers();
        return true;
    });
    EXPECT_TRUE(players.empty()) << "half a copy was left";
}

TEST_F(SqliteImportTest, AFolderWithoutAGameStoreIsAClearError) {
    std::vector<CopiedTable> copied;
    std::string error;
    EXPECT_FALSE(ImportSqliteStores(sqlite_.dir() / "nothing", postgres_.PostgresSettings().url, copied, &error));
    EXPECT_NE(error.find("no such file"), std::string::npos) << error;
}

} // namespace
} // namespace atl::server::testing
