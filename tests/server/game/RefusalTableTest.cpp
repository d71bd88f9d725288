// Refusals shared by every function that takes an id or a number: another
// player's ids and malformed numbers change nothing, for either player.

#include "GameFixture.hpp"

namespace atl::server::testing {
namespace {

// Runs tables of calls that must be refused and checks that neither account is altered. SetUp
// gives bob things worth taking and moves the clock until they are ready, so a call by alice is
// not turned away merely because bob's things are unfinished. Each row then goes through
// ExpectBothUnchanged, which makes the call as alice and compares bob's dump. One table uses valid
// ids of the wrong owner, the other malformed numbers.
class RefusalTableTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Login("alice");
        Login("bob");
        // Gives bob enough to pay for the egg and the production started below.
        SetResources(1000000, 1000, 1000, "bob");
        // Bob has an egg ready to hatch, a fed animal and a mail.
        Json egg = Call("buyEggFromServer", {{"eggtype", "1001"}}, "bob")["data"]["playeregg"];
        bobEgg_ = egg["id"];
        bobAnimal_ = FirstAnimal("bob");
        // An ASSERT that fails in SetUp keeps the test body from running, so the tables never work
        // with half-prepared data.
        ASSERT_EQ(Call("setAnimalProduceFromServer", {{"animalid", bobAnimal_}}, "bob")["resultcode"], 1);
        // The starter tile at (10, 11) is the one that begins with a harvest growing, so it is
        // ripe after the three hours below.
        bobTile_ = TileAt(10, 11, "bob");
        bobMail_ = std::to_string(
            Call("getMessages", {}, "bob")["data"]["playermessage"][0]["id"].get<std::int64_t>());
        Advance(std::chrono::hours(3)); // everything of bob's is ready
    }

    // Bob's dump is compared here, while alice's side is left to ExpectRefused. The trace names
    // the function, since the failing line is the same for all rows.
    void ExpectBothUnchanged(const std::string& function, const Args& args) {
        SCOPED_TRACE(function);
        const std::string bob = Dump("bob");
        ExpectRefused(function, args, 0, "alice");
        EXPECT_EQ(Dump("bob"), bob);
    }

    std::string bobEgg_, bobAnimal_, bobTile_, bobMail_;
};

TEST_F(RefusalTableTest, AnotherPlayersIdsAreRefused) {
    // The ids are real and the other arguments well formed. Planting uses bob's tile at (11, 10)
    // because the one at (10, 11) already holds a harvest and would be refused for that reason.
    const std::pair<std::string, Args> cases[] = {
        {"moveTileFromServer", {{"tileid", bobTile_}, {"finalcoorx", "1"}, {"finalcoory", "1"}}},
        {"tileLevelUpFromServer", {{"tileid", bobTile_}}},
        {"setTileProduceFromServer", {{"tileid", TileAt(11, 10, "bob")}}},
        {"collectFoodFromServer", {{"tileid", bobTile_}}},
        {"removeTileFromServer", {{"tileid", bobTile_}}},
        {"animalLevelUpFromServer", {{"animalid", bobAnimal_}}},
        {"setAnimalProduceFromServer", {{"animalid", bobAnimal_}}},
        {"collectAmberFromServer", {{"animalid", bobAnimal_}}},
        {"removeAnimalFromServer", {{"animalid", bobAnimal_}}},
        {"checkEggFromServer", {{"eggid", bobEgg_}}},
        {"readTextMessage", {{"messageid", bobMail_}}},
        {"claimMessageReward", {{"messageid", bobMail_}}},
    };
    for (const auto& [function, args] : cases)
        ExpectBothUnchanged(function, args);
}

TEST_F(RefusalTableTest, MalformedNumbersAreRefused) {
    // Covers decimals, hex, separators, a non-ASCII digit, one past each end of the signed 32-bit
    // range, empty text, a lone sign, leading zeros and a trailing space.
    const char* bad[] = {"1.0", "0x10", "1,000", "١", "2147483648", "-2147483649", "", "-", "007", "1 "};
    // Pairs a function with the argument under test. Each pair meets each bad text, so 12 pairs
    // and 10 texts make 120 calls.
    const std::pair<std::string, std::string> keys[] = {
        {"buyTileFromServer", "tiletype"},
        {"buyEggFromServer", "eggtype"},
        {"getGameboyRewardFromServer", "rewardseed"},
        {"getDailyMissionRewardFromServer", "missionid"},
        {"withdrawKRVFromAmberFromServer", "requestamber"},
        {"buyItem", "itemid"},
        {"updateLanguage", "language"},
        {"claimUnlockDNAReward", "rewardid"},
        {"claimRankDNAReward", "rewardid"},
        {"claimTrash", "trashid"},
        {"claimMessageReward", "messageid"},
        {"readTextMessage", "messageid"},
    };
    // Each call is otherwise valid, so only the bad number refuses it.
    const std::map<std::string, Args> rest = {
        {"buyTileFromServer", {{"tilecoorx", "1"}, {"tilecoory", "1"}}},
    };
    // Without a started game the mini-game reward would be refused for that reason, and its row
    // would prove nothing about the number.
    ASSERT_EQ(Call("startPlayGameboyFromServer")["resultcode"], 1);
    for (const auto& [function, key] : keys) {
        for (const char* text : bad) {
            SCOPED_TRACE(std::string(key) + "=" + text);
            // Works on a copy, so the bad value appended below does not pile up from one text to
            // the next.
            Args args = rest.contains(function) ? rest.at(function) : Args{};
            args.emplace_back(key, text);
            ExpectBothUnchanged(function, args);
        }
    }
}

} // namespace
} // namespace atl::server::testing
