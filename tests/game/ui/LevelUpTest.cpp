// The tile and animal level-up panels: their figures from the formulas,
// the buttons' states and countdowns, what each button sends, the
// confirmation before a removal, the animal strip, the custom look of the
// portraits and the tile's picture rebuilt from its sprites.

#include "tests/game/ui/ShopsFixture.hpp"

#include "engine/anim/SkeletonJson.hpp"
#include "engine/core/Resources.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/script/StateDump.hpp"
#include "game/ui/ShopDump.hpp"
#include "game/ui/UIAnimalLevelUp.hpp"
#include "game/ui/UITileLevelUp.hpp"

#include <nlohmann/json.hpp>

namespace atl::test {
namespace {

using game::UITAG;
using namespace std::chrono;

// Stands in for a tile of the map. It has to be a component, as it is attached to a game object,
// and it hands out a shared pointer, so the panel and the test see the same tile data.
class FakeTile : public game::MapTileTarget {
public:
    std::shared_ptr<game::TileData> data = std::make_shared<game::TileData>();
    [[nodiscard]] engine::Vec3 TargetPosition() const override { return {}; }
    [[nodiscard]] std::shared_ptr<game::TileData> TargetTileData() const override { return data; }
};

// Sets up two animals and one tile for the panels. What a panel sends is found in the recorded
// transport calls, and what it asks of the map is found in `world`, so a test can tell the two
// effects apart.
class LevelUpTest : public ShopsTest {
protected:
    void SetUp() override {
        ShopsTest::SetUp();
        // The map's callbacks only note their call and the ID they were given. Nothing is removed
        // from a scene here, so these entries are the sole trace of the request.
        ports.playFeedEffect = [this](const auto& a) { world.push_back("feed " + a->id); };
        ports.removeAnimal = [this](const auto& a) { world.push_back("remove animal " + a->id); };
        ports.destropyTile = [this](const auto& t) { world.push_back("remove tile " + t->id); };

        // The two species cover different cases: jelly's look is put together from DNA parts and
        // its health counts up to 30, while crab has a look of its own and a health scale up to
        // 3650.
        jelly = MakeAnimal("jelly", 2001001, 3);
        crab = MakeAnimal("crab", 1001001, 7);
        Player().PlayerAnimalDatas = {jelly, crab};

        auto* object = engine::GameObject::Create("Tile");
        tile = object->AddComponent<FakeTile>();
        tile->data->id = "tile-1";
        tile->data->tileid = 1;
        tile->data->level = 2;
        // The player's map shares the data object with the tile component, so a change through one
        // is visible through the other.
        Player().PlayerMapData->TileDatas = {tile->data};
    }

    // The values give round figures on the panel: health 15 of 30 and satiety 12 of 24 are both
    // 50%, and friendship 0.35 is 35%. Production is left unset, so a test that needs a countdown
    // sets it itself.
    static std::shared_ptr<game::AnimalData> MakeAnimal(std::string id, std::int32_t species, std::int32_t level) {
        auto a = std::make_shared<game::AnimalData>();
        a->id = std::move(id);
        a->animalid = species;
        a->level = level;
        a->talent = 1.5f;
        a->friendship = 0.35f;
        a->healthvalue = 15;
        a->satietyvalue = 12;
        a->isalive = true;
        return a;
    }
    game::UIAnimalLevelUp* AnimalPanel() {
        return manager->GetController<game::UIAnimalLevelUp>(UITAG::UIAnimalLevelUp);
    }
    game::UITileLevelUp* TilePanel() { return manager->GetController<game::UITileLevelUp>(UITAG::UITileLevelUp); }
    /// Whole seconds since 1970 of the game clock, `offset` seconds away.
    std::int64_t GameSeconds(double offset) {
        // The cast drops fractions of a second, as start times are stored in whole seconds. A test
        // that needs a fraction must get it by moving the clock.
        return duration_cast<seconds>(Player().GameTime().time_since_epoch()).count() +
               static_cast<std::int64_t>(offset);
    }

    std::shared_ptr<game::AnimalData> jelly, crab;
    FakeTile* tile = nullptr;
    std::vector<std::string> world;
};

TEST_F(LevelUpTest, TheAnimalPanelShowsItsFiguresFromTheFormulas) {
    // Both balances equal the prices exactly, so the buttons must accept a balance that just
    // covers the cost.
    Player().PlayerData->amber = 176;
    Player().PlayerData->food = 14;
    game::UIAnimalLevelUp* panel = AnimalPanel();
    panel->Show(jelly);
    EXPECT_EQ(panel->NameText->text(), "Jelly slime");
    EXPECT_EQ(panel->LevelText->text(), "Level 3");
    EXPECT_EQ(panel->TimeText->text(), "20 min");
    EXPECT_EQ(panel->FriendshipText->text(), "35%");
    // The product is 8.80875 and is rounded up. The amber price rounds up as well, from 175.76 to
    // 176, but the food price drops its fraction, from 14.5 to 14.
    EXPECT_EQ(panel->AmberOutputText->text(), "9") << "ceil(1.35 × 1.45 × 3 × 1.5)";
    EXPECT_EQ(panel->AmberPriceText->text(), "176") << "ceil(1.3³ × 80)";
    EXPECT_EQ(panel->FoodPriceText->text(), "14") << "trunc(1.45 × 10)";
    EXPECT_EQ(panel->FoodRequirement, 14);
    EXPECT_EQ(panel->HealthPercentText->text(), "50%") << "15 of 30";
    EXPECT_EQ(panel->SatietyText->text(), "50%") << "12 of 24";
    EXPECT_TRUE(panel->LevelUpButton->interactable());
    EXPECT_TRUE(panel->FeedButton->interactable());
    EXPECT_FALSE(panel->Tombstone->activeSelf());

    Player().PlayerData->amber = 175;
    Player().PlayerData->food = 13;
    // The balances were changed behind the panel's back; this call makes it work out the button
    // states again.
    panel->UpdatePage();
    EXPECT_FALSE(panel->LevelUpButton->interactable()) << "one amber short";
    EXPECT_FALSE(panel->FeedButton->interactable()) << "one food short";
}

TEST_F(LevelUpTest, AnNftAnimalsHealthIsAShareOfTheLargerScale) {
    crab->healthvalue = 1825;
    game::UIAnimalLevelUp* panel = AnimalPanel();
    panel->Show(crab);
    EXPECT_EQ(panel->HealthPercentText->text(), "50%") << "1825 of 3650";
    // On the scale of 30 this would be half. Against 3650 it is about 0.4%, which shows as 0%.
    crab->healthvalue = 15;
    panel->UpdatePage();
    EXPECT_EQ(panel->HealthPercentText->text(), "0%");
}

TEST_F(LevelUpTest, ADeadAnimalShowsItsStoneAndCanNeitherLevelNorEat) {
    // Far more than either price, so that a disabled button can be due to the animal's death
    // alone.
    Player().PlayerData->amber = 100000;
    Player().PlayerData->food = 100000;
    jelly->isalive = false;
    game::UIAnimalLevelUp* panel = AnimalPanel();
    panel->Show(jelly);
    Frames(1);
    EXPECT_TRUE(panel->Tombstone->activeSelf());
    EXPECT_FALSE(panel->LevelUpButton->interactable());
    EXPECT_FALSE(panel->FeedButton->interactable());
    // Calls the handler directly, past the disabled button, so the handler has to refuse by
    // itself.
    panel->OnClickLevelUp();
    EXPECT_TRUE(transport->Calls().empty());
}

TEST_F(LevelUpTest, AtTheHighestLevelThePriceSaysSoAndNothingIsSent) {
    // Enough amber that a lack of it cannot be what disables the buttons; the level is the reason.
    Player().PlayerData->amber = 100000000;
    jelly->level = 50;
    tile->data->level = 50;
    game::UIAnimalLevelUp* animals = AnimalPanel();
    animals->Show(jelly);
    // There is no next level to pay for, so a text takes the place of the number. Code that reads
    // this label must not expect digits.
    EXPECT_EQ(animals->AmberPriceText->text(), Text(10334));
    EXPECT_FALSE(animals->LevelUpButton->interactable());
    // The handler is called although its button is disabled, to check that it refuses on its own
    // and does not even start the effect counted below.
    animals->OnClickLevelUp();
    animals->Close();
    game::UITileLevelUp* tiles = TilePanel();
    tiles->Show(*tile);
    EXPECT_EQ(tiles->AmberPriceText->text(), Text(10334));
    EXPECT_FALSE(tiles->LevelUpButton->interactable());
    tiles->OnClickLevelUp();
    EXPECT_TRUE(transport->Calls().empty());
    EXPECT_EQ(Count("Levelup"), 0);
}

TEST_F(LevelUpTest, LevellingUpSendsPlaysTheBurstAndTheAnswerRefreshesThePanel) {
    Player().PlayerData->amber = 500;
    game::UIAnimalLevelUp* panel = AnimalPanel();
    panel->Show(jelly);
    EXPECT_FALSE(panel->LevelUpAnimation->gameObject().activeSelf());
    panel->LevelUpButton->Press();
    ASSERT_EQ(Functions(), std::vector<std::string>{"animalLevelUpFromServer"});
    EXPECT_EQ(Argument(0, "animalid"), "jelly");
    // The burst starts with the press and does not wait for the server, while the level and the
    // price wait for the answer.
    EXPECT_TRUE(panel->LevelUpAnimation->gameObject().activeSelf());
    EXPECT_EQ(panel->LevelUpAnimation->currentAnimationName(), "animation");
    EXPECT_EQ(Count("Levelup"), 1);
    EXPECT_EQ(jelly->level, 3) << "nothing changes before the answer";
    // The answer names the animal by its ID and carries the new amber balance. The panel must
    // refresh from it without a call to UpdatePage.
    Answer(R"({"resultcode":1,"data":{"playerinfo":{"amber":324},"playeranimal":{"id":"jelly","animalid":2001001,)"
           R"("level":4,"talent":1.5,"friendship":0.35,"healthvalue":15,"satietyvalue":12,"isalive":true}}})");
    // Read through the fixture's own pointer, so the answer has to update the existing object; a
    // new object in the player's list would leave this one at level 3.
    EXPECT_EQ(jelly->level, 4);
    EXPECT_EQ(panel->LevelText->text(), "Level 4");
    // 1.3⁴ × 80 is 228.488, rounded up to 229. The price now follows from level 4, not from the
    // level just paid for.
    EXPECT_EQ(panel->AmberPriceText->text(), "229") << "ceil(1.3⁴ × 80)";
}

TEST_F(LevelUpTest, ARefusedLevelUpChangesNothing) {
    Player().PlayerData->amber = 500;
    TilePanel()->Show(*tile);
    TilePanel()->LevelUpButton->Press();
    ASSERT_EQ(Functions(), std::vector<std::string>{"tileLevelUpFromServer"});
    // The tile's burst has two layers with an animation each, and both start on the press, before
    // the refusal arrives.
    EXPECT_EQ(TilePanel()->LevelUpAnimation_FG->currentAnimationName(), "Front");
    EXPECT_EQ(TilePanel()->LevelUpAnimation_BG->currentAnimationName(), "Back");
    // The refusal carries a balance of 0 on purpose. Data in a refused answer must be ignored, or
    // the 500 amber would be lost.
    Answer(R"({"resultcode":0,"data":{"playerinfo":{"amber":0}}})");
    EXPECT_EQ(tile->data->level, 2);
    EXPECT_EQ(Player().PlayerData->amber, 500);
    EXPECT_EQ(TilePanel()->LevelText->text(), "Level 2");
}

TEST_F(LevelUpTest, TheClaimButtonCountsDownAndIsReadyAtZero) {
    struct Case {
        int wholeSecondsAgo;
        int extraMilliseconds;
        float wait;
        const char* text;  // null: the claim text
        bool ready;
    };
    // The time left is the wait minus the time gone, shown without its fraction. After 17.3 of 30
    // seconds, 12.7 are left and the label says 12. With half a second left it says 0 but the
    // button stays disabled, so the label alone does not tell whether a claim is possible. An
    // overdue claim, 31 of 30 seconds, is ready like one that is exactly due.
    const Case cases[] = {{17, 300, 30, "12 sec", false},  // 12.7 s left
                          {30, 0, 30, nullptr, true},
                          {31, 0, 30, nullptr, true},
                          {0, 500, 1, "0 sec", false}};
    game::UIAnimalLevelUp* animals = AnimalPanel();
    game::UITileLevelUp* tiles = TilePanel();
    const auto base = sys_days{year{2024} / 3 / 1} + hours(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wholeSecondsAgo);
        clock->SetNow(base);
        const std::int64_t start = GameSeconds(-c.wholeSecondsAgo);
        // The clock moves on after the start has been computed, which adds the fraction: a start
        // 17 seconds before the base and a clock 0.3 seconds after it make 17.3 seconds gone.
        clock->SetNow(base + milliseconds(c.extraMilliseconds));
        jelly->isgeneratingamber = true;
        jelly->startambertime = start;
        jelly->waitambertime = c.wait;
        animals->Show(jelly);
        Frames(1);
        // While the animal is producing, the claim button takes the place of the feed button. The
        // tile's panel does the same with its plant button below.
        EXPECT_FALSE(animals->FeedButton->gameObject().activeSelf());
        ASSERT_TRUE(animals->ClaimButton->gameObject().activeSelf());
        EXPECT_EQ(animals->ClaimButtonText->text(), c.text ? c.text : Text(10008));
        EXPECT_EQ(animals->ClaimButton->interactable(), c.ready);
        animals->Close();

        tile->data->isgeneratingfood = true;
        tile->data->startfoodtime = start;
        tile->data->waitfoodtime = c.wait;
        tiles->Show(*tile);
        Frames(1);
        EXPECT_FALSE(tiles->PlantButton->gameObject().activeSelf());
        ASSERT_TRUE(tiles->ClaimButton->gameObject().activeSelf());
        EXPECT_EQ(tiles->ClaimButtonText->text(), c.text ? c.text : Text(10008));
        EXPECT_EQ(tiles->ClaimButton->interactable(), c.ready);
        tiles->Close();
    }
}

TEST_F(LevelUpTest, ClaimingSendsOnlyWhenReadyAndThePanelStaysOpen) {
    jelly->isgeneratingamber = true;
    jelly->waitambertime = 60;
    jelly->startambertime = GameSeconds(-10);
    game::UIAnimalLevelUp* panel = AnimalPanel();
    panel->Show(jelly);
    // 10 of 60 seconds have passed. The handler is called directly, so it must check the time
    // itself and not rely on the button's state.
    panel->OnClickClaim();
    EXPECT_TRUE(transport->Calls().empty());
    jelly->startambertime = GameSeconds(-61);
    // One frame is enough for the panel to notice the new start time; no UpdatePage is needed for
    // the countdown.
    Frames(1);
    panel->ClaimButton->Press();
    ASSERT_EQ(Functions(), std::vector<std::string>{"collectAmberFromServer"});
    EXPECT_TRUE(panel->IsShow());

    tile->data->isgeneratingfood = true;
    tile->data->waitfoodtime = 60;
    tile->data->startfoodtime = GameSeconds(-61);
    panel->Close();
    TilePanel()->Show(*tile);
    Frames(1);
    TilePanel()->ClaimButton->Press();
    // The calls add up over the test, so the tile's claim is the second one, at index 1.
    ASSERT_EQ(Functions().size(), 2u);
    EXPECT_EQ(Functions()[1], "collectFoodFromServer");
    EXPECT_EQ(Argument(1, "tileid"), "tile-1");
    EXPECT_TRUE(TilePanel()->IsShow());
}

TEST_F(LevelUpTest, FeedingClosesThePanelEvenWhenRefused) {
    Player().PlayerData->food = 5;  // a feeding costs 14
    game::UIAnimalLevelUp* panel = AnimalPanel();
    panel->Show(jelly);
    panel->OnClickFeed();
    // The handler closes the panel whether or not the feeding goes through, so a closed panel is
    // no proof that anything was sent.
    EXPECT_FALSE(panel->IsShow());
    EXPECT_TRUE(transport->Calls().empty());
    EXPECT_TRUE(world.empty()) << "no feeding effect for a refused feeding";

    // Exactly the price, after a refusal at 5. The same animal can be fed once the food suffices.
    Player().PlayerData->food = 14;
    panel->Show(jelly);
    panel->FeedButton->Press();
    EXPECT_FALSE(panel->IsShow());
    ASSERT_EQ(Functions(), std::vector<std::string>{"setAnimalProduceFromServer"});
    // One entry for two attempts, which confirms that the refused one left nothing behind.
    EXPECT_EQ(world, std::vector<std::string>{"feed jelly"});
}

TEST_F(LevelUpTest, RemovingAsksFirstAndOnlyYesRemoves) {
    game::UIAnimalLevelUp* animals = AnimalPanel();
    animals->Show(jelly);
    // The click just opens the question. The removal hangs on the answer to it, so the panel, the
    // list and the transport are all unchanged after a no.
    animals->OnClickDelete();
    EXPECT_EQ(PopupText(), Text(10003));
    ASSERT_TRUE(PopupHasPair());
    Popup()->noButton->Press();
    EXPECT_TRUE(animals->IsShow());
    EXPECT_EQ(Player().PlayerAnimalDatas.size(), 2u);
    EXPECT_TRUE(transport->Calls().empty());

    animals->OnClickDelete();
    Popup()->yesButton->Press();
    EXPECT_FALSE(animals->IsShow());
    ASSERT_EQ(Functions(), std::vector<std::string>{"removeAnimalFromServer"});
    EXPECT_EQ(Argument(0, "animalid"), "jelly");
    // No server answer has been given at this point. The animal leaves the player's list as soon
    // as yes is pressed, unlike a level-up, which waits for the answer.
    ASSERT_EQ(Player().PlayerAnimalDatas.size(), 1u);
    EXPECT_EQ(Player().PlayerAnimalDatas[0], crab);
    EXPECT_EQ(world, std::vector<std::string>{"remove animal jelly"});

    game::UITileLevelUp* tiles = TilePanel();
    tiles->Show(*tile);
    tiles->OnClickDelete();
    // Leaving the question by its background counts as a no.
    Popup()->OnClickBackground();
    EXPECT_TRUE(tiles->IsShow()) << "a tap beside the question removes nothing";
    tiles->OnClickDelete();
    Popup()->yesButton->Press();
    EXPECT_FALSE(tiles->IsShow());
    ASSERT_EQ(Functions().size(), 2u);
    EXPECT_EQ(Functions()[1], "removeTileFromServer");
    EXPECT_EQ(Argument(1, "tileid"), "tile-1");
    EXPECT_TRUE(Player().PlayerMapData->TileDatas.empty());
    // The map was told about the animal earlier in this test, so the tile's entry is the last one.
    EXPECT_EQ(world.back(), "remove tile tile-1");
}

TEST_F(LevelUpTest, TheStripListsEveryAnimalAndSwitchesThePanel) {
    game::UIAnimalLevelUp* panel = AnimalPanel();
    panel->Show(jelly);
    ASSERT_EQ(panel->AnimalList.size(), 2u);
    auto* first = panel->AnimalList[0].Get();
    auto* second = panel->AnimalList[1].Get();
    EXPECT_EQ(first->CacheData, jelly);
    EXPECT_EQ(first->LevelText->text(), "Level 3");
    // The foot marks the animal on display, and its button is disabled so that it cannot be chosen
    // again.
    EXPECT_TRUE(first->Foot->gameObject().activeSelf());
    EXPECT_FALSE(first->gameObject().GetComponent<engine::Button>()->interactable());
    EXPECT_FALSE(second->Foot->gameObject().activeSelf());
    EXPECT_TRUE(second->gameObject().GetComponent<engine::Button>()->interactable());
    second->gameObject().GetComponent<engine::Button>()->Press();
    EXPECT_EQ(panel->CacheAnimalData, crab);
    EXPECT_EQ(panel->NameText->text(), "Stone crab");
    EXPECT_EQ(panel->LevelText->text(), "Level 7");
    // Still two entries after the switch: the strip must not grow when the panel changes its
    // animal. The entries are fetched from the list again, so the checks below hold whether the
    // strip kept its old objects or made new ones.
    ASSERT_EQ(panel->AnimalList.size(), 2u);
    EXPECT_FALSE(panel->AnimalList[0]->Foot->gameObject().activeSelf());
    EXPECT_TRUE(panel->AnimalList[1]->Foot->gameObject().activeSelf());
}

TEST_F(LevelUpTest, ACustomSpeciesWearsItsOwnPartsInThePortrait) {
    auto data = engine::SkeletonJson::Load("AnimalPrefab/Animal2001001");
    ASSERT_NE(data, nullptr);
    // Two parts the rig has and one it lacks.
    auto* tables = &game::TableController::Get();
    // Each row ties a DNA ID to a slot and a part name. The animal stores just the ID per slot, so
    // the portrait depends on this table being filled before the panel opens.
    tables->DNATable = *game::TableController::ListToDictionary(std::vector<game::DNATableData>{
        {.id = 11, .skinname = "Body_Jelly", .bodypart = game::AnimalSlotType::Body},
        {.id = 12, .skinname = "Face_Grin", .bodypart = game::AnimalSlotType::Face},
        {.id = 13, .skinname = "No_Such_Part", .bodypart = game::AnimalSlotType::Horn},
    });
    // Makes sure the rig really has both parts. Otherwise the count below could match with every
    // part skipped.
    ASSERT_NE(data->FindSkin("Body/Body_Jelly"), nullptr);
    ASSERT_NE(data->FindSkin("Face/Face_Grin"), nullptr);
    (*jelly->DNAs)[game::AnimalSlotType::Body] = 11;
    (*jelly->DNAs)[game::AnimalSlotType::Face] = 12;
    (*jelly->DNAs)[game::AnimalSlotType::Horn] = 13;
    // For each slot the DNA ID leads to a table row, and slot and part name lead to a skin of the
    // rig: Body with 11 gives Body/Body_Jelly. The attachments of the skins found are gathered in
    // one new skin.
    const auto skin = game::UISkeletonGraphic::BuildCustomSkin(*data, *jelly);
    EXPECT_EQ(skin->name(), "custom-slime");
    std::size_t expected = 0;
    // The sum is the right count as long as the two parts have no attachment in common.
    for (const char* part : {"Body/Body_Jelly", "Face/Face_Grin"}) expected += data->FindSkin(part)->attachments().size();
    EXPECT_EQ(skin->attachments().size(), expected) << "the lacking part is skipped";

    game::UIAnimalLevelUp* panel = AnimalPanel();
    panel->Show(jelly);
    ASSERT_TRUE(panel->AnimalAnimation->valid());
    EXPECT_EQ(panel->AnimalAnimation->currentAnimationName(), "idle");
    ASSERT_NE(panel->AnimalAnimation->skeleton()->skin(), nullptr);
    EXPECT_EQ(panel->AnimalAnimation->skeleton()->skin()->name(), "custom-slime");
    // Switches the animal without closing the panel, so the skin made for jelly has to be taken
    // off again. No skin and a skin of another name are both accepted.
    panel->UpdateUI(crab);
    const auto* crabSkin = panel->AnimalAnimation->skeleton()->skin().get();
    EXPECT_TRUE(crabSkin == nullptr || crabSkin->name() != "custom-slime") << "a species of its own look";
}

TEST_F(LevelUpTest, TheTilePanelShowsItsFiguresAndPlantsWithSeed) {
    Player().PlayerData->amber = 85;
    Player().PlayerData->seed = 6;
    game::UITileLevelUp* panel = TilePanel();
    panel->Show(*tile);
    EXPECT_EQ(panel->NameText->text(), "Meadow");
    EXPECT_EQ(panel->LevelText->text(), "Level 2");
    EXPECT_EQ(panel->TimeText->text(), "30 min");
    // 15.6 is rounded up to 16, and the price below from 84.5 to 85. The seed price depends on the
    // production time alone: 30 ÷ 5 = 6.
    EXPECT_EQ(panel->FoodOutputText->text(), "16") << "ceil(1.3 × 12)";
    EXPECT_EQ(panel->AmberPriceText->text(), "85") << "ceil(1.3² × 50)";
    EXPECT_EQ(panel->SeedPriceText->text(), "6") << "30 min ÷ 5";
    EXPECT_TRUE(panel->LevelUpButton->interactable());
    EXPECT_TRUE(panel->PlantButton->interactable());
    // One less than each price, to check the limit from below as the start of the test checks it
    // from above.
    Player().PlayerData->amber = 84;
    Player().PlayerData->seed = 5;
    panel->UpdatePage();
    EXPECT_FALSE(panel->LevelUpButton->interactable());
    EXPECT_FALSE(panel->PlantButton->interactable());
    // The amber stays one short here. Planting must be possible all the same, as it costs seed and
    // no amber.
    Player().PlayerData->seed = 6;
    panel->UpdatePage();
    panel->PlantButton->Press();
    ASSERT_EQ(Functions(), std::vector<std::string>{"setTileProduceFromServer"});
    EXPECT_TRUE(panel->IsShow()) << "planting keeps the panel open";
}

TEST_F(LevelUpTest, TheTilesPictureLeavesOutBubblesAndIconsAndDrawsLowerInFront) {
    auto sprite = engine::Resources::Load<engine::Texture>("TileIcon/Default");
    ASSERT_NE(sprite, nullptr);
    struct Part {
        const char* name;
        engine::Vec3 position;
    };
    // Children are left out by what their names say, Bubble or Icon. The rest are listed in an
    // order that is not the drawing order, so the panel has to sort them.
    for (const Part& p : {Part{"Ground", {0, 0, 0}}, Part{"FoodBubble", {0, 1, 0}}, Part{"Low", {0.2f, -0.3f, 0}},
                          Part{"High", {0.5f, 0.4f, 0}}, Part{"AmberIcon", {0, 0.8f, 0}}, Part{"Middle", {0, 0.1f, 0}}}) {
        // Created under the tile, so the positions are relative to it, as the picture needs them.
        auto* child = engine::GameObject::Create(p.name, &tile->transform());
        child->transform().SetLocalPosition(p.position);
        auto* renderer = child->AddComponent<engine::SpriteRenderer>();
        renderer->SetSprite(sprite);
        renderer->SetPivot({0.5f, 0.25f});
    }
    game::UITileLevelUp* panel = TilePanel();
    panel->Show(*tile);
    std::vector<std::string> order;
    for (engine::Image* image : panel->GroundImages()) order.push_back(image->gameObject().name());
    // Later images are drawn over earlier ones. After the ground come the parts from the highest y
    // to the lowest, 0.4, 0.1 and -0.3, so the lower part covers the one behind it. Ground stays
    // first although its y of 0 is below Middle's 0.1.
    EXPECT_EQ(order, (std::vector<std::string>{"Ground", "High", "Middle", "Low"}));
    const auto* high = panel->GroundImages()[1]->rectTransform();
    // One world unit becomes 100 pixels, and the whole picture is shrunk to 0.55, so 0.5 units
    // across are 27.5 pixels and 0.4 units up are 22.
    EXPECT_FLOAT_EQ(high->anchoredPosition().x, 0.5f * 100 * 0.55f);
    EXPECT_FLOAT_EQ(high->anchoredPosition().y, 0.4f * 100 * 0.55f);
    EXPECT_FLOAT_EQ(high->pivot().y, 0.25f);
    // The shrinking is done by the scale and not by the size, which is why the size below stays
    // 128. Applying it to both would shrink the part twice; applying it to the scale alone would
    // leave the parts too far apart.
    EXPECT_FLOAT_EQ(high->transform().localScale().x, 0.55f);
    EXPECT_EQ(high->sizeDelta().x, 128) << "the picture's own size";
    // Refreshes an open panel with the tile unchanged, so the number of images must stay the same.
    panel->UpdatePage();
    EXPECT_EQ(panel->GroundImages().size(), 4u) << "rebuilt, not added to";
}

// A section is present just while its panel is open, so a reader of the dump must test for the key
// before using it.
TEST_F(LevelUpTest, EachPanelWritesItsDumpSectionWhileOpen) {
    engine::StateDump dump;
    game::RegisterShopDump(dump);
    Player().PlayerData->amber = 500;
    AnimalPanel()->Show(jelly);
    auto json = nlohmann::json::parse(dump.Text());
    ASSERT_TRUE(json.contains("animalLevelUp"));
    EXPECT_FALSE(json.contains("tileLevelUp"));
    const auto& animal = json.at("animalLevelUp");
    EXPECT_EQ(animal.at("id"), "jelly");
    // The dump gives the price as text, like the label, so that it can also hold the wording used
    // at the highest level.
    EXPECT_EQ(animal.at("amberPrice"), "176");
    EXPECT_EQ(animal.at("canLevelUp"), true);
    // Jelly is not producing amber, so there is no claim to describe; the key is there with a null
    // value.
    EXPECT_TRUE(animal.at("claim").is_null());
    ASSERT_EQ(animal.at("strip").size(), 2u);
    EXPECT_EQ(animal.at("strip")[0].at("selected"), true);
    EXPECT_EQ(animal.at("strip")[1].at("id"), "crab");
    AnimalPanel()->Close();
    TilePanel()->Show(*tile);
    // The text is a snapshot of one moment, so it has to be fetched and parsed again after the
    // panels have changed.
    json = nlohmann::json::parse(dump.Text());
    EXPECT_FALSE(json.contains("animalLevelUp"));
    ASSERT_TRUE(json.contains("tileLevelUp"));
    EXPECT_EQ(json.at("tileLevelUp").at("food"), "16");
    EXPECT_EQ(json.at("tileLevelUp").at("coordinate").at("x"), 0);
}

} // namespace
} // namespace atl::test
