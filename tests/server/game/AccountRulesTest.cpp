// The account: first and later logins, language, tutorial, deletion.

#include "GameFixture.hpp"

namespace atl::server::testing {
namespace {

using AccountRulesTest = GameFixture;

TEST_F(AccountRulesTest, SecondLoginKeepsTheIsland) {
    Json first = Login();
    const std::string tile = TileAt(11, 11);
    ASSERT_EQ(Call("tileLevelUpFromServer", {{"tileid", tile}})["resultcode"], 1);
    // The service is restarted between the logins, so the level read below must come from the
    // store and not from memory.
    Reopen();
    Json again = Login();
    EXPECT_EQ(again["tilenumber"], first["tilenumber"]);
    EXPECT_EQ(TileById(tile)["level"], 2);
    EXPECT_EQ(Call("getMessages")["data"]["playermessage"].size(), 1u) << "the welcome mail came twice";
}

TEST_F(AccountRulesTest, LoginRefusesMalformedNumbersAndCallsBeforeLoginAreRefused) {
    // Nobody has logged in yet, so there is no account these calls could work on.
    ExpectRefused("getPlayerInfoFromServer", {});
    ExpectRefused("closeTutorialFromServer", {});
    ExpectRefused("loginFromServer",
                  {{"language", "ten"}, {"deeplinksource", "0"}, {"recommendationsource", "0"}});
    // The dump also holds the texts of the whole store, so an empty one means the refused login
    // left neither a player nor a text behind.
    EXPECT_EQ(Dump(), "");
    // A language outside the text table's falls back to English.
    Json player = Call(
        "loginFromServer",
        {{"language", "14"}, {"deeplinksource", "0"}, {"recommendationsource", "0"}})["data"]["playerinfo"];
    EXPECT_EQ(player["langguage"], 10);
}

TEST_F(AccountRulesTest, LanguageAndTutorial) {
    Login();
    EXPECT_EQ(Call("updateLanguage", {{"language", "36"}})["data"]["playerinfo"]["langguage"], 36);
    ExpectRefused("updateLanguage", {{"language", "14"}}); // French has no texts
    // The same number as the accepted 36, but with a leading zero: the spelling is checked too,
    // not just the value.
    ExpectRefused("updateLanguage", {{"language", "036"}});
    EXPECT_FALSE(Player()["istutorialdisplayed"].get<bool>());
    EXPECT_TRUE(Call("closeTutorialFromServer")["data"]["playerinfo"]["istutorialdisplayed"].get<bool>());
    // Read again in a call of its own, to show that the flag was stored and not merely put into
    // the answer.
    EXPECT_TRUE(Player()["istutorialdisplayed"].get<bool>());
}

TEST_F(AccountRulesTest, DeletingTheAccountRemovesEverythingOfIt) {
    Login();
    Login("bob");
    // Taken before the deletion, so that any loss in the other account shows up as a difference.
    const std::string bob = Dump("bob");
    // Gives the account an egg, so that the deletion has one to remove; the new island must not
    // find it again.
    ASSERT_EQ(Call("buyEggFromServer", {{"eggtype", "1001"}})["resultcode"], 1);
    EXPECT_EQ(Call("deleteAccount"), Json({{"resultcode", 1}}));
    EXPECT_EQ(Dump(), "");
    EXPECT_EQ(Dump("bob"), bob);
    ExpectRefused("getPlayerInfoFromServer", {});
    // Signing in again starts a new island.
    Json player = Login();
    EXPECT_EQ(player["tilenumber"], 3);
    EXPECT_FALSE(Call("getPlayerEggFromServer")["data"].contains("playeregg"));
}

TEST_F(AccountRulesTest, AccountNamesThatLookLikeSqlAreKeptVerbatim) {
    const std::string uid = "x'); DROP TABLE players; --";
    Json player = Login(uid);
    EXPECT_EQ(player["tilenumber"], 3);
    EXPECT_EQ(Call("refreshUserFromServer", {}, uid)["data"]["gameuser"]["userid"], uid);
    // Creating a second account and then reading the first one's tiles shows that the tables are
    // still in place.
    Login("alice");
    EXPECT_EQ(Tiles(uid).size(), 3u);
}

} // namespace
} // namespace atl::server::testing
