// Eggs and animals: buying and hatching, feeding, amber, levels.

#include "GameFixture.hpp"

#include "records/tables/GlobalDefine.hpp"

#include <set>

namespace atl::server::testing {
namespace {

using game::GlobalDefine;
using AnimalRulesTest = GameFixture;

// Fixture tables: the starter species 2001001 (Custom look) has amberprice
// 200, foodprice 10, cycle 30 minutes; egg 1001 costs 300 and hatches in 30
// minutes with talents 0.8 … 1.2.
constexpr int kStarterAmber = 200;
// The price before the level is applied; CalculateFoodPrice turns it into what a feeding costs.
constexpr int kStarterFood = 10;
// In minutes, while the clock and waitambertime work in seconds: 30 becomes 1800.
constexpr int kStarterCycle = 30;

TEST_F(AnimalRulesTest, NewAccountHasOneHealthyStarterAnimal) {
    Login();
    Json animals = Animals();
    ASSERT_EQ(animals.size(), 1u);
    const Json& a = animals[0];
    EXPECT_EQ(a["animalid"], 2001001);
    EXPECT_EQ(a["level"], 1);
    EXPECT_TRUE(a["isalive"].get<bool>());
    EXPECT_EQ(a["satietyvalue"], GlobalDefine::max_satiety_value);
    EXPECT_GT(a["dnabody"].get<int>(), 0); // its look is built from DNA parts
}

TEST_F(AnimalRulesTest, FeedingCostsTheFoodPriceAndAmberFollowsTheFormula) {
    Json player = Login();
    const std::string id = FirstAnimal();
    Json answer = Call("setAnimalProduceFromServer", {{"animalid", id}});
    ASSERT_EQ(answer["resultcode"], 1);
    // The expected price comes from the shared formula, so the test pins its inputs: the table's
    // food price and level 1.
    const int price = GlobalDefine::CalculateFoodPrice(kStarterFood, 1);
    EXPECT_EQ(answer["data"]["playerinfo"]["food"], player["food"].get<int>() - price);
    const Json fed = answer["data"]["playeranimal"];
    EXPECT_TRUE(fed["isgeneratingamber"].get<bool>());
    EXPECT_FLOAT_EQ(fed["waitambertime"].get<float>(), kStarterCycle * 60.0f);
    ExpectRefused("setAnimalProduceFromServer", {{"animalid", id}}); // already producing

    // One second short of the cycle, at 1799 s, collecting is refused; at 1800 s it succeeds, so
    // the end of the wait itself counts as ready.
    Advance(std::chrono::seconds(kStarterCycle * 60 - 1));
    ExpectRefused("collectAmberFromServer", {{"animalid", id}});
    Advance(std::chrono::seconds(1));
    answer = Call("collectAmberFromServer", {{"animalid", id}});
    ASSERT_EQ(answer["resultcode"], 1);
    // Talent and friendship are taken from the record answered at feeding, because the output
    // depends on the values of this very animal.
    const int amber =
        GlobalDefine::CalculateAmberOutput(1, fed["talent"].get<float>(), fed["friendship"].get<float>());
    EXPECT_EQ(answer["data"]["playerinfo"]["amber"], player["amber"].get<int>() + amber);
    // Collecting ends the production, so a second collection needs a new feeding first.
    ExpectRefused("collectAmberFromServer", {{"animalid", id}});

    // Food exactly the price is enough; one less is not.
    SetResources(500, 50, price - 1);
    // The animal is idle again after the collection and still at level 1, so the one missing unit
    // of food is the only reason left to refuse.
    ExpectRefused("setAnimalProduceFromServer", {{"animalid", id}});
    SetResources(500, 50, price);
    EXPECT_EQ(Call("setAnimalProduceFromServer", {{"animalid", id}})["resultcode"], 1);
}

TEST_F(AnimalRulesTest, LevelUpRefusals) {
    Json player = Login();
    const std::string id = FirstAnimal();
    Json answer = Call("animalLevelUpFromServer", {{"animalid", id}});
    ASSERT_EQ(answer["resultcode"], 1);
    EXPECT_EQ(answer["data"]["playeranimal"]["level"], 2);
    EXPECT_EQ(answer["data"]["playerinfo"]["amber"],
              player["amber"].get<int>() - GlobalDefine::CalculateAmberPrice(kStarterAmber, 1));

    // The first call raised the animal to level 2, so the price is now that of level 2, and the
    // player holds one amber less.
    SetResources(GlobalDefine::CalculateAmberPrice(kStarterAmber, 2) - 1, 0, 0);
    ExpectRefused("animalLevelUpFromServer", {{"animalid", id}});
    SetResources(100000000, 0, 0);
    // The level is written straight into the store, and the amber set before is ample, so the
    // refusal comes from the level limit and not from the price.
    Edit([&](StoreTransaction& tx, const std::string& uid) {
        auto a = tx.Animal(uid, id);
        a->level = GlobalDefine::max_level;
        tx.PutAnimal(uid, *a);
    });
    ExpectRefused("animalLevelUpFromServer", {{"animalid", id}});
    // Logging in creates bob's account and his starter. The calls below still run as alice, the
    // default user, and name an animal that is not hers.
    Login("bob");
    ExpectRefused("animalLevelUpFromServer", {{"animalid", FirstAnimal("bob")}});
    ExpectRefused("setAnimalProduceFromServer", {{"animalid", FirstAnimal("bob")}});
    ExpectRefused("removeAnimalFromServer", {{"animalid", FirstAnimal("bob")}});
}

TEST_F(AnimalRulesTest, OneEggAtATimeHatchingWhenItsWaitIsOver) {
    Json player = Login();
    Json answer = Call("buyEggFromServer", {{"eggtype", "1001"}});
    ASSERT_EQ(answer["resultcode"], 1);
    EXPECT_EQ(answer["data"]["playerinfo"]["amber"], player["amber"].get<int>() - 300);
    const Json egg = answer["data"]["playeregg"];
    EXPECT_EQ(egg["eggid"], 1001);
    EXPECT_EQ(Call("getPlayerEggFromServer")["data"]["playeregg"], egg);

    // Plenty of amber, so the second purchase can fail only because an egg is already waiting.
    SetResources(100000, 0, 0);
    ExpectRefused("buyEggFromServer", {{"eggtype", "1001"}}); // one at a time
    const std::string eggId = egg["id"];
    ExpectRefused("checkEggFromServer", {{"eggid", eggId}}); // not ready
    // The wait is over before the next two refusals, so they come from the wrong player and the
    // wrong id, not from an unready egg.
    Advance(std::chrono::seconds(30 * 60));
    Login("bob");
    ExpectRefused("checkEggFromServer", {{"eggid", eggId}}, 0, "bob"); // not bob's egg
    ExpectRefused("checkEggFromServer", {{"eggid", "12345"}});         // not this egg

    answer = Call("checkEggFromServer", {{"eggid", eggId}});
    ASSERT_EQ(answer["resultcode"], 1);
    const Json& born = answer["data"]["playeranimal"];
    EXPECT_GE(born["animalid"].get<int>(), 2000000);
    EXPECT_GE(born["talent"].get<float>(), 0.8f);
    EXPECT_LE(born["talent"].get<float>(), 1.2f);
    // The starter and the newly hatched one.
    EXPECT_EQ(Animals().size(), 2u);
    // Without an egg the key is left out of the answer altogether, not sent as null.
    EXPECT_FALSE(Call("getPlayerEggFromServer")["data"].contains("playeregg"));
    ExpectRefused("checkEggFromServer", {{"eggid", eggId}}); // hatched already
}

TEST_F(AnimalRulesTest, HatchedAnimalsFollowTheEggTable) {
    Login();
    SetResources(1000000, 0, 0);
    Json tables = Call("getAllConstantFromServer")["data"];
    // Both lookups are built from the tables the server itself answers: part id to body slot, and
    // species id to skin type.
    std::map<int, int> slotOfPart;
    for (const auto& d : tables["constantdna"])
        slotOfPart[d["id"]] = d["bodypart"];
    std::map<int, int> skinOf;
    for (const auto& a : tables["constantanimal"])
        skinOf[a["id"]] = a["skintype"];
    // The order matters: the name at index s must stand for body slot s + 1 of the table. A part
    // found under dnahead, index 2, must have bodypart 3.
    const char* slots[] = {"dnabody", "dnafoot", "dnahead", "dnahorn", "dnaface",
                           "dnahand", "dnawing", "dnafin",  "dnatail"};
    std::set<int> species;
    for (int i = 0; i < 12; ++i) {
        Json egg = Call("buyEggFromServer", {{"eggtype", "1003"}})["data"]["playeregg"];
        // Moves the clock by two hours in one step, so the egg just bought is ready for the check
        // that follows.
        Advance(std::chrono::seconds(120 * 60));
        Json born = Call("checkEggFromServer", {{"eggid", egg["id"]}})["data"]["playeranimal"];
        ASSERT_TRUE(born.is_object());
        species.insert(born["animalid"].get<int>());
        EXPECT_GE(born["talent"].get<float>(), 1.2f);
        EXPECT_LE(born["talent"].get<float>(), 2.0f);
        for (int s = 0; s < 9; ++s) {
            const int part = born[slots[s]];
            // Species of skin type 2 are the ones that may carry DNA parts; all others must show 0
            // in all nine fields. For type 2 a 0 is allowed as well and means that the slot is
            // empty.
            if (skinOf[born["animalid"]] != 2) {
                EXPECT_EQ(part, 0) << "a species with its own skin got a DNA part";
            } else if (part != 0) {
                EXPECT_EQ(slotOfPart[part], s + 1) << "part " << part << " in the wrong slot";
            }
        }
        // Each round adds an animal, and a full quota refuses the next egg. The starter and twelve
        // hatched animals make 13, well under 50.
        Edit([](StoreTransaction& tx, const std::string& uid) {
            auto row = tx.LoadPlayer(uid);
            row->info.animalquota = 50;
            tx.SavePlayer(*row);
        });
    }
    EXPECT_GT(species.size(), 1u) << "every egg hatched the same species";
}

TEST_F(AnimalRulesTest, EggRefusals) {
    Login();
    ExpectRefused("buyEggFromServer", {{"eggtype", "9"}});
    // Begins with the valid id 1001, so a parser that stops at the first odd character would
    // wrongly sell that egg.
    ExpectRefused("buyEggFromServer", {{"eggtype", "1001.5"}});
    // One amber below the price of 300.
    SetResources(299, 0, 0);
    ExpectRefused("buyEggFromServer", {{"eggtype", "1001"}});
    // Enough amber again, which leaves the quota set below as the cause of the refusal.
    SetResources(5000, 0, 0);
    Edit([](StoreTransaction& tx, const std::string& uid) {
        auto row = tx.LoadPlayer(uid);
        row->info.animalquota = 1; // the starter fills it
        tx.SavePlayer(*row);
    });
    ExpectRefused("buyEggFromServer", {{"eggtype", "1001"}});
    ExpectRefused("checkEggFromServer", {{"eggid", "1"}}); // no egg at all
}

TEST_F(AnimalRulesTest, RemovingAnAnimal) {
    Login();
    // The starter is the player's only animal, so this also shows that the last one may be
    // removed.
    Json answer = Call("removeAnimalFromServer", {{"animalid", FirstAnimal()}});
    ASSERT_EQ(answer["resultcode"], 1);
    EXPECT_EQ(answer["data"]["playerinfo"]["animalnumber"], 0);
    EXPECT_TRUE(Animals().empty());
    ExpectRefused("removeAnimalFromServer", {{"animalid", "1"}});
}

} // namespace
} // namespace atl::server::testing
