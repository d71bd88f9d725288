/*
 * Tests the player controller's island actions on tiles, eggs and animals, from the local check
 * through the recorded server request to the handling of the answer. Most tests are tables: a case
 * arranges the records, runs an action, then compares the calls recorded by the fixture, the
 * records and the list of messages the world was told. Fresh() puts the records back between
 * cases, while recorded calls keep piling up, so the loops count calls from a remembered position.
 * Object identity matters as much as values: an answer has to be merged into the records the world
 * already holds, not swapped in as new ones.
 */
#include "tests/game/player/PlayerFixture.hpp"

#include "engine/json/JsonWriter.hpp"
#include "records/tables/GlobalDefine.hpp"

namespace atl::test {
namespace {

using namespace std::chrono_literals;
using game::AnimalData;
using game::GlobalDefine;
using game::PlayerController;
using game::TileData;
using testing::ElementsAre;
using testing::IsEmpty;

// Start times are written as offsets back from this second, so the boundary cases hold only while
// the game clock reads exactly this moment. Moving one without the other shifts the 59 and 60
// second cases to the wrong side of the limit.
constexpr std::int64_t kNow = 1'700'000'000;
// The server answers further down spell this number out in their JSON text, so a change here has
// to be repeated there.
constexpr std::int32_t kSpecies = 2001001;

class IslandTest : public PlayerTest {
public:
    void SetUp() override {
        // Has to run first: the lines below already go through `tables` and `player`.
        PlayerTest::SetUp();
        game::TileTableData tileKind;
        tileKind.id = 1;
        // The price for leaving level 0. Cases with 100 amber expect a request and cases with 99
        // expect none, so the limits in the tables move with this value.
        tileKind.amberprice = 100;
        tables->TileTable.TryAdd(1, tileKind);
        game::AnimalTableData species;
        species.id = kSpecies;
        species.amberprice = 100;
        // Feeding compares against this: 10 food is enough, 9 is not.
        species.foodprice = 10;
        tables->AnimalTable.TryAdd(kSpecies, species);
        // Passed straight to BuyEgg rather than looked up in a table. The id comes back as
        // "eggtype" 5 in the payload, and the price makes 300 amber enough and 299 too little.
        egg.id = 5;
        egg.amberprice = 300;
        Fresh();
    }

    /// Records before each case: one tile "t1" at (10, 11), one animal "a1",
    /// no egg, nothing owned.
    void Fresh() {
        // New objects rather than cleared ones, so amber, food, seeds and levels start from their
        // defaults; cases such as "plant without seeds" rely on that and arrange nothing.
        // GameUser, the clock and the recorded calls are not reset here.
        player->PlayerData = std::make_shared<game::PlayerData>();
        player->PlayerMapData = std::make_shared<game::MapData>();
        tile = std::make_shared<TileData>();
        tile->id = "t1";
        tile->tileid = 1;
        tile->SetCoordinate({10, 11});
        // The map shares this record with the `tile` member. Tests can therefore change the tile
        // through the member and later check by pointer that the map still holds the same object.
        player->PlayerMapData->TileDatas = {tile};
        animal = std::make_shared<AnimalData>();
        animal->id = "a1";
        animal->animalid = kSpecies;
        player->PlayerAnimalDatas = {animal};
        player->PlayerEggData = nullptr;
        // Emptied last, so messages from an earlier case cannot count towards the next one's
        // expected list.
        told.clear();
    }

    /// Everything an answer may change, as text, with the identity of the
    /// records the world holds.
    std::string Snapshot() const {
        // Two snapshots can be compared only when no Fresh() ran between them, because the text
        // contains addresses and Fresh() makes new records.
        std::string s = json::Write(*player->PlayerData) + json::Write(*player->GameUser);
        s += " egg " + (player->PlayerEggData ? json::Write(*player->PlayerEggData) : std::string("none"));
        for (const auto& t : player->PlayerMapData->TileDatas) {
            // With the address in the text, replacing a record by an equal copy shows up as a
            // difference, which the JSON alone would miss.
            s += " tile " + std::to_string(reinterpret_cast<std::uintptr_t>(t.get())) + json::Write(*t);
        }
        for (const auto& a : player->PlayerAnimalDatas) {
            s += " animal " + std::to_string(reinterpret_cast<std::uintptr_t>(a.get())) + json::Write(*a);
        }
        s += " player " + std::to_string(reinterpret_cast<std::uintptr_t>(player->PlayerData.get()));
        return s;
    }

    std::shared_ptr<TileData> tile;
    std::shared_ptr<AnimalData> animal;
    game::EggTableData egg;
};

// One row of the request table. `result` is what the action returns, and `function` with `payload`
// describe the single request expected; the payload is not looked at when `function` is empty.
struct ActionCase {
    std::string name;
    // May be left empty when the records made by Fresh() already fit; the loop tests for that
    // before calling, as calling an empty std::function throws.
    std::function<void(IslandTest&)> arrange;
    std::function<bool(IslandTest&)> act; // the action's result (true for actions without one)
    bool result;
    std::string function; // empty: nothing is sent
    Payload payload;
};

// Lets actions that return nothing share the bool signature of ActionCase::act. For such rows
// `result` is always true and proves nothing, so the check on sent calls carries the case.
bool Done(std::function<void()> action) {
    action();
    return true;
}

// Checks that an action which cannot succeed is stopped locally and sends nothing, and that an
// allowed one sends exactly one request with the right name and payload. Limits are tested from
// both sides, with the exact value accepted and one less refused.
TEST_F(IslandTest, LocalChecksDecideWhetherTheRequestIsSent) {
    // Taken from the same price function the game tables offer, so these cases pin the comparison
    // with the price at level 49, not the price formula itself.
    const std::int32_t price49 = GlobalDefine::CalculateAmberPrice(100, 49);
    const std::optional<std::string> acc = "acc";
    // Puts a tile or an animal into production. An offset of 59 leaves one second of the 60 to go,
    // so nothing may be collected; an offset of 60 is the first moment that counts as finished.
    // The two record types name their fields differently, so the branch is chosen at compile time.
    // decay_t is needed there because `record` is a reference, and a reference type would never
    // equal TileData.
    auto setReady = [](auto& record, std::int64_t startOffset) {
        // a 60-second production that started `startOffset` seconds before now
        if constexpr (std::is_same_v<std::decay_t<decltype(record)>, TileData>) {
            record.isgeneratingfood = true;
            record.startfoodtime = kNow - startOffset;
            record.waitfoodtime = 60;
        } else {
            record.isgeneratingamber = true;
            record.startambertime = kNow - startOffset;
            record.waitambertime = 60;
        }
    };
    // The rows at level 50 and the tile of an unknown kind hold 1 << 30 amber so that lack of
    // money cannot be the reason for the refusal. AnimalLevelUp returns a pointer, so its rows
    // compare it with the animal given or with null and expect that comparison to be true. In the
    // first row the map's single tile stands at (10, 11) and the request has to name cell (11,
    // 10).
    const std::vector<ActionCase> cases = {
        {"buy tile with exactly the price", [](IslandTest& t) { t.player->PlayerData->amber = 100; },
         [](IslandTest& t) { return Done([&] { t.player->BuyTile(t.tables->TileTable.Get(1)); }); }, true,
         "buyTileFromServer", {{"tiletype", "1"}, {"authaccount", acc}, {"tilecoorx", "11"}, {"tilecoory", "10"}}},
        {"buy tile one amber short", [](IslandTest& t) { t.player->PlayerData->amber = 99; },
         [](IslandTest& t) { return Done([&] { t.player->BuyTile(t.tables->TileTable.Get(1)); }); }, true, "", {}},
        {"level 49 tile with the price", [&](IslandTest& t) { t.player->PlayerData->amber = price49; t.tile->level = 49; },
         [](IslandTest& t) { return t.player->TileLevelUp(*t.tile); }, true, "tileLevelUpFromServer",
         {{"authaccount", acc}, {"tileid", "t1"}}},
        {"level 49 tile one short", [&](IslandTest& t) { t.player->PlayerData->amber = price49 - 1; t.tile->level = 49; },
         [](IslandTest& t) { return t.player->TileLevelUp(*t.tile); }, false, "", {}},
        {"level 50 tile", [](IslandTest& t) { t.player->PlayerData->amber = 1 << 30; t.tile->level = 50; },
         [](IslandTest& t) { return t.player->TileLevelUp(*t.tile); }, false, "", {}},
        {"tile of an unknown kind", [](IslandTest& t) { t.player->PlayerData->amber = 1 << 30; t.tile->tileid = 77; },
         [](IslandTest& t) { return t.player->TileLevelUp(*t.tile); }, false, "", {}},
        {"move to its own coordinate", {},
         [](IslandTest& t) { return Done([&] { t.player->MoveTile(*t.tile, {10, 11}); }); }, true, "", {}},
        {"move", {}, [](IslandTest& t) { return Done([&] { t.player->MoveTile(*t.tile, {-3, 12}); }); }, true,
         "moveTileFromServer", {{"authaccount", acc}, {"tileid", "t1"}, {"finalcoorx", "-3"}, {"finalcoory", "12"}}},
        {"remove tile", {}, [](IslandTest& t) { return Done([&] { t.player->RemoveTile("t9"); }); }, true,
         "removeTileFromServer", {{"authaccount", acc}, {"tileid", "t9"}}},
        {"buy egg", [](IslandTest& t) { t.player->PlayerData->amber = 300; },
         [](IslandTest& t) { return t.player->BuyEgg(t.egg); }, true, "buyEggFromServer",
         {{"eggtype", "5"}, {"authaccount", acc}}},
        {"buy egg while one hatches",
         [](IslandTest& t) {
             // Enough amber for the egg, so the refusal can come only from the egg already
             // present, whose kind is not 0.
             t.player->PlayerData->amber = 300;
             t.player->PlayerEggData = std::make_shared<game::EggData>();
             t.player->PlayerEggData->eggid = 3;
         },
         [](IslandTest& t) { return t.player->BuyEgg(t.egg); }, false, "", {}},
        {"buy egg over an egg record of kind 0",
         [](IslandTest& t) {
             // The record exists but its eggid stays at 0, which has to count as having no egg. A
             // check for a null pointer alone would refuse this purchase.
             t.player->PlayerData->amber = 300;
             t.player->PlayerEggData = std::make_shared<game::EggData>();
         },
         [](IslandTest& t) { return t.player->BuyEgg(t.egg); }, true, "buyEggFromServer",
         {{"eggtype", "5"}, {"authaccount", acc}}},
        {"buy egg short of amber", [](IslandTest& t) { t.player->PlayerData->amber = 299; },
         [](IslandTest& t) { return t.player->BuyEgg(t.egg); }, false, "", {}},
        {"hatch without an egg", {}, [](IslandTest& t) { return t.player->CheckEgg(); }, false, "", {}},
        {"level 49 animal", [&](IslandTest& t) { t.player->PlayerData->amber = price49; t.animal->level = 49; },
         [](IslandTest& t) { return t.player->AnimalLevelUp(*t.animal) == t.animal.get(); }, true,
         "animalLevelUpFromServer", {{"authaccount", acc}, {"animalid", "a1"}}},
        {"level 50 animal", [](IslandTest& t) { t.player->PlayerData->amber = 1 << 30; t.animal->level = 50; },
         [](IslandTest& t) { return t.player->AnimalLevelUp(*t.animal) == nullptr; }, true, "", {}},
        {"level 0 animal one short", [](IslandTest& t) { t.player->PlayerData->amber = 99; },
         [](IslandTest& t) { return t.player->AnimalLevelUp(*t.animal) == nullptr; }, true, "", {}},
        {"remove animal", {}, [](IslandTest& t) { return Done([&] { t.player->RemoveAnimal(*t.animal); }); }, true,
         "removeAnimalFromServer", {{"authaccount", acc}, {"animalid", "a1"}}},
        {"plant with a seed", [](IslandTest& t) { t.player->PlayerData->seed = 1; },
         [](IslandTest& t) { return Done([&] { t.player->SetTileProduce(*t.tile); }); }, true,
         "setTileProduceFromServer", {{"tileid", "t1"}, {"authaccount", acc}}},
        {"plant without seeds", {}, [](IslandTest& t) { return Done([&] { t.player->SetTileProduce(*t.tile); }); },
         true, "", {}},
        {"plant while growing", [](IslandTest& t) { t.player->PlayerData->seed = 9; t.tile->isgeneratingfood = true; },
         [](IslandTest& t) { return Done([&] { t.player->SetTileProduce(*t.tile); }); }, true, "", {}},
        {"feed with food equal to the price", [](IslandTest& t) { t.player->PlayerData->food = 10; },
         [](IslandTest& t) { return t.player->SetAnimalProduce(*t.animal); }, true, "setAnimalProduceFromServer",
         {{"animalid", "a1"}, {"authaccount", acc}}},
        {"feed one food short", [](IslandTest& t) { t.player->PlayerData->food = 9; },
         [](IslandTest& t) { return t.player->SetAnimalProduce(*t.animal); }, false, "", {}},
        {"feed while producing", [](IslandTest& t) { t.player->PlayerData->food = 99; t.animal->isgeneratingamber = true; },
         [](IslandTest& t) { return t.player->SetAnimalProduce(*t.animal); }, false, "", {}},
        {"collect food of an idle tile", {},
         [](IslandTest& t) { return Done([&] { t.player->CollectFood(*t.tile); }); }, true, "", {}},
        {"collect food one second early", [&](IslandTest& t) { setReady(*t.tile, 59); },
         [](IslandTest& t) { return Done([&] { t.player->CollectFood(*t.tile); }); }, true, "", {}},
        {"collect food exactly at the end", [&](IslandTest& t) { setReady(*t.tile, 60); },
         [](IslandTest& t) { return Done([&] { t.player->CollectFood(*t.tile); }); }, true, "collectFoodFromServer",
         {{"tileid", "t1"}, {"authaccount", acc}}},
        {"collect food later", [&](IslandTest& t) { setReady(*t.tile, 3600); },
         [](IslandTest& t) { return Done([&] { t.player->CollectFood(*t.tile); }); }, true, "collectFoodFromServer",
         {{"tileid", "t1"}, {"authaccount", acc}}},
        {"collect amber one second early", [&](IslandTest& t) { setReady(*t.animal, 59); },
         [](IslandTest& t) { return Done([&] { t.player->CollectAmber(*t.animal); }); }, true, "", {}},
        {"collect amber exactly at the end", [&](IslandTest& t) { setReady(*t.animal, 60); },
         [](IslandTest& t) { return Done([&] { t.player->CollectAmber(*t.animal); }); }, true,
         "collectAmberFromServer", {{"animalid", "a1"}, {"authaccount", acc}}},
        {"collect amber later", [&](IslandTest& t) { setReady(*t.animal, 61); },
         [](IslandTest& t) { return Done([&] { t.player->CollectAmber(*t.animal); }); }, true,
         "collectAmberFromServer", {{"animalid", "a1"}, {"authaccount", acc}}},
    };
    for (const ActionCase& c : cases) {
        // Run before `arrange`, so each row starts from the same records whatever the row before
        // it did.
        Fresh();
        if (c.arrange) c.arrange(*this);
        // Calls from earlier rows are still in the list, so a row is judged by growth: the same
        // size means nothing was sent, one more means one request.
        const std::size_t before = Calls().size();
        EXPECT_EQ(c.act(*this), c.result) << c.name;
        const auto calls = Calls();
        if (c.function.empty()) {
            EXPECT_EQ(calls.size(), before) << c.name << ": nothing may be sent";
        } else {
            // An ASSERT, since the two lines below read the last call and would compare an older
            // row's request if nothing had been sent. A failure here ends the whole test, so later
            // rows do not run.
            ASSERT_EQ(calls.size(), before + 1) << c.name;
            EXPECT_EQ(calls.back().function, c.function) << c.name;
            // Compares the payload as a whole, so a field too many fails the row just as a missing
            // one does.
            EXPECT_EQ(calls.back().data, c.payload) << c.name;
        }
    }
}

// The device clock is shifted by 8 hours and TimeZoneDiff of -8 takes the shift out again, so an
// egg with a 60 second wait becomes ready at 60 seconds and not at 59. The start time is set anew
// for each case while the egg record stays the same.
TEST_F(IslandTest, HatchingReadinessAtTheBoundaryUsesTheGameClock) {
    clock->SetLocalOffset(8h);
    player->TimeZoneDiff = -8;
    player->PlayerEggData = std::make_shared<game::EggData>();
    player->PlayerEggData->id = "e1";
    player->PlayerEggData->eggid = 2;
    player->PlayerEggData->waittime = 60;
    struct Case {
        std::int64_t startedBefore;
        bool sent;
    };
    for (Case c : {Case{59, false}, Case{60, true}, Case{61, true}}) {
        player->PlayerEggData->starttime = kNow - c.startedBefore;
        const std::size_t before = Calls().size();
        EXPECT_EQ(player->CheckEgg(), c.sent) << c.startedBefore;
        // The cases at 60 and 61 seconds both send, although the first request has had no answer
        // by then.
        EXPECT_EQ(Calls().size(), before + (c.sent ? 1 : 0));
    }
    EXPECT_EQ(Calls().back().data, (Payload{{"eggid", "e1"}, {"authaccount", "acc"}}));
    // Without the correction, the egg started 59 seconds ago appears to have waited 8 hours and 59
    // seconds, far past its 60, so the same start time that was refused above now passes. This
    // shows that the correction is what decided the first case.
    player->TimeZoneDiff = 0;
    player->PlayerEggData->starttime = kNow - 59;
    EXPECT_TRUE(player->CheckEgg()) << "without the correction the device's +8 hours would count";
}

// Covers what an action changes before the server has spoken, and what a refusal does to it: a
// move is taken back, the removal of an animal is not. Answer() takes the index of the call, so 0
// is the move and 1 the removal, and a further request in between would shift them.
TEST_F(IslandTest, LocalChangesBeforeTheAnswer) {
    player->MoveTile(*tile, {3, 4});
    EXPECT_EQ(tile->Coordinate(), (game::Vec2Int{3, 4})) << "moved at once";
    Answer(0, R"({"resultcode":0})");
    EXPECT_EQ(tile->Coordinate(), (game::Vec2Int{10, 11})) << "a refused move goes back to the store's cell";
    EXPECT_EQ(told, (std::vector<std::string>{"SyncTile t1"})) << "and the world's tile with it";

    auto other = std::make_shared<AnimalData>();
    other->id = "a1"; // same id, different record: only the one given is removed
    player->PlayerAnimalDatas.push_back(other);
    player->RemoveAnimal(*animal);
    EXPECT_THAT(player->PlayerAnimalDatas, ElementsAre(other));
    Answer(1, R"({"resultcode":0})");
    // The refusal neither brings the removed animal back nor touches the other record with the
    // same id.
    EXPECT_THAT(player->PlayerAnimalDatas, ElementsAre(other));
}

/// One step of a drag: the finger reaches a cell, or the server answers the
/// move that is out.
struct MoveStep {
    // Cell is the player's side of the drag; the other four each use up one request that is
    // waiting for its answer. Accept confirms the cell that was asked for, AcceptElsewhere names a
    // different one, Refuse is an answer with result code 0, and Fail is a call that brings no
    // answer.
    enum Kind { Cell, Accept, AcceptElsewhere, Refuse, Fail } kind;
    game::Vec2Int cell{}; // Cell: where the finger is; AcceptElsewhere: where the store put it
};

// One drag from start to end. `told` is empty when the tile already stands on the store's cell
// after the last answer, because then the world has nothing to correct.
struct MoveCase {
    std::string name;
    std::vector<MoveStep> steps;
    std::vector<std::string> sent; // the cells of the moves sent, in order
    game::Vec2Int end;             // the tile's cell once every move is answered
    std::vector<std::string> told;
};

/// The payload value of `key` in a recorded call; empty when it has none.
std::string Value(const RecordedCall& call, std::string_view key) {
    // A call may carry no data at all, and dereferencing the empty optional would be undefined.
    if (!call.data) return {};
    for (const auto& [k, v] : *call.data) {
        // A key that is present without a value gives the same empty text as a missing key.
        if (k == key) return v.value_or("");
    }
    return {};
}

// Checks that one move at a time is out, that cells reached meanwhile shrink to the latest, and
// that the tile ends on the cell the store last confirmed. For example, dragging over (11, 12),
// (12, 12) and (13, 12) sends the first at once; its answer releases (13, 12), and (12, 12) is
// never sent.
TEST_F(IslandTest, ADraggedTileEndsWhereTheStoreKeepsIt) {
    using S = MoveStep;
    // Fresh() puts the tile at (10, 11), which is the store's cell until a move is accepted. A
    // refusal therefore returns to (10, 11) if nothing was accepted before, but to (11, 12) once
    // that move was. When a later cell is still waiting, the refusal sends it instead of going
    // back, so the world is told nothing.
    const std::vector<MoveCase> cases = {
        {"one cell, accepted", {{S::Cell, {11, 12}}, {S::Accept}}, {"11,12"}, {11, 12}, {}},
        {"one cell, refused: back to the start", {{S::Cell, {11, 12}}, {S::Refuse}}, {"11,12"}, {10, 11},
         {"SyncTile t1"}},
        {"one cell, failed call: back to the start", {{S::Cell, {11, 12}}, {S::Fail}}, {"11,12"}, {10, 11},
         {"SyncTile t1"}},
        {"cells reached while a move is out go as one move to the last",
         {{S::Cell, {11, 12}}, {S::Cell, {12, 12}}, {S::Cell, {13, 12}}, {S::Accept}, {S::Accept}},
         {"11,12", "13,12"}, {13, 12}, {}},
        {"the first refused, the last accepted",
         {{S::Cell, {11, 12}}, {S::Cell, {12, 12}}, {S::Refuse}, {S::Accept}}, {"11,12", "12,12"}, {12, 12}, {}},
        {"the first accepted, the last refused: back to the first",
         {{S::Cell, {11, 12}}, {S::Cell, {12, 12}}, {S::Accept}, {S::Refuse}}, {"11,12", "12,12"}, {11, 12},
         {"SyncTile t1"}},
        {"dragged back to the store's cell while the move is out: nothing more to send",
         {{S::Cell, {11, 12}}, {S::Cell, {10, 11}}, {S::Refuse}}, {"11,12"}, {10, 11}, {}},
        {"the store put it elsewhere: the tile follows the store",
         {{S::Cell, {11, 12}}, {S::AcceptElsewhere, {11, 13}}}, {"11,12"}, {11, 13}, {"SyncTile t1"}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        const std::size_t first = Calls().size();
        // Index of the oldest request still without an answer. Requests are answered in the order
        // they were sent, and those from `answered` to the end of the list are still out.
        std::size_t answered = first;
        for (const MoveStep& step : c.steps) {
            if (step.kind == S::Cell) {
                player->MoveTile(*tile, step.cell);
                EXPECT_EQ(tile->Coordinate(), step.cell) << "the tile follows the finger at once";
                continue;
            }
            // Guards the indexing below. It also catches a follow-up move that should have been
            // sent by the previous answer but was not.
            ASSERT_LT(answered, Calls().size()) << "no move out to answer";
            // Read back from the request itself, so Accept confirms whatever the controller asked
            // for rather than what the table expects; a wrong cell then shows in `sent` and `end`.
            const std::string x = Value(Calls()[answered], "finalcoorx"), y = Value(Calls()[answered], "finalcoory");
            switch (step.kind) {
            case S::Accept:
                Answer(answered, R"({"resultcode":1,"data":{"playertile":{"id":"t1","tileid":1,"coorx":)" + x +
                                     R"(,"coory":)" + y + "}}}");
                break;
            case S::AcceptElsewhere:
                Answer(answered, R"({"resultcode":1,"data":{"playertile":{"id":"t1","tileid":1,"coorx":)" +
                                     std::to_string(step.cell.x) + R"(,"coory":)" + std::to_string(step.cell.y) +
                                     "}}}");
                break;
            case S::Refuse: Answer(answered, R"({"resultcode":0})"); break;
            case S::Fail: Fail(answered); break;
            // Not reached, since cells were handled above; listed so that the switch names each
            // kind.
            case S::Cell: break;
            }
            // Moved on after the answer was delivered. A request sent while that answer was
            // handled sits at the end of the list and is met by the next step.
            ++answered;
        }
        std::vector<std::string> sent;
        for (std::size_t i = first; i < Calls().size(); ++i) {
            EXPECT_EQ(Calls()[i].function, "moveTileFromServer");
            sent.push_back(Value(Calls()[i], "finalcoorx") + "," + Value(Calls()[i], "finalcoory"));
        }
        EXPECT_EQ(sent, c.sent);
        // Fails when a move is left open, for instance when the controller sends one more than the
        // steps answer; the final cell would not be settled in that case.
        EXPECT_EQ(answered, Calls().size()) << "every move sent was answered";
        EXPECT_EQ(tile->Coordinate(), c.end);
        EXPECT_EQ(told, c.told);
        // Compares pointers, so a new tile object with the same id and cell would fail.
        ASSERT_THAT(player->PlayerMapData->TileDatas, ElementsAre(tile)) << "merged into the record the world holds";
    }
}

// One action with a good answer. `send` has to issue a request, because the test takes the last
// recorded call as its own. `handler` is the method that receives the answer, so that broken texts
// can be handed to it directly.
struct AnswerCase {
    std::string name;
    std::function<void(IslandTest&)> send;
    std::string answer;
    std::function<void(IslandTest&)> check;
    std::vector<std::string> told;
    std::function<void(PlayerController&, game::RTDBConnection*, const game::GeneralEventArgs&)> handler;
    /// A failed call undoes what the action changed at once (a moved tile goes
    /// back) and tells the world this; otherwise it leaves everything as the
    /// action left it and tells nothing.
    std::vector<std::string> toldWhenUndone = {};
};

// Runs each action twice. The first round fails the call and then feeds the handler unusable
// answers, none of which may leave a trace; the second gives the good answer and checks the merged
// records and the messages, in order.
TEST_F(IslandTest, AnswersMergeIntoTheRecordsTheWorldHolds) {
    const std::vector<AnswerCase> cases = {
        {"buy tile", [](IslandTest& t) { t.player->PlayerData->amber = 100; t.player->BuyTile(t.tables->TileTable.Get(1)); },
         R"({"resultcode":1,"data":{"playerinfo":{"amber":0},"playertile":{"id":"t2","coorx":10,"coory":12}}})",
         [](IslandTest& t) {
             EXPECT_EQ(t.player->PlayerData->amber, 0);
             // Protects the index below. Inside the lambda an ASSERT leaves only the lambda, so
             // the rest of the test goes on.
             ASSERT_EQ(t.player->PlayerMapData->TileDatas.size(), 2u);
             EXPECT_EQ(t.player->PlayerMapData->TileDatas[1]->Coordinate(), (game::Vec2Int{10, 12}));
         },
         {"SyncTile t2", "PlaySE Jump"}, &PlayerController::OnBuyTileRespond},
        {"tile level-up", [](IslandTest& t) { t.player->PlayerData->amber = 100; t.player->TileLevelUp(*t.tile); },
         R"({"resultcode":1,"data":{"playerinfo":{"amber":0},"playertile":{"id":"t1","level":1,"coorx":10,"coory":11}}})",
         [](IslandTest& t) {
             EXPECT_EQ(t.player->PlayerData->amber, 0);
             ASSERT_THAT(t.player->PlayerMapData->TileDatas, ElementsAre(t.tile));
             EXPECT_EQ(t.tile->level, 1);
         },
         {"UpdateCurrentUI"}, &PlayerController::TileLevelUpResponed},
        {"move tile", [](IslandTest& t) { t.player->MoveTile(*t.tile, {12, 12}); },
         R"({"resultcode":1,"data":{"playerinfo":{"amber":55},"playertile":{"id":"t1","coorx":12,"coory":13}}})",
         [](IslandTest& t) {
             // The amber of 0 is the default from Fresh(), and the answer's 55 would show if the
             // handler took the player record.
             EXPECT_EQ(t.player->PlayerData->amber, 0) << "the move answer's player record is not taken";
             EXPECT_EQ(t.tile->Coordinate(), (game::Vec2Int{12, 13}));
         },
         // The store has the tile elsewhere than the finger put it: the
         // world's tile follows the store.
         {"SyncTile t1"}, &PlayerController::MoveTileResponed, {"SyncTile t1"}},
        {"remove tile",
         [](IslandTest& t) {
             t.player->PlayerData->tilenumber = 4;
             t.player->RemoveTile("t1");
         },
         R"({"resultcode":1,"data":{"playerinfo":{"amber":55,"tilenumber":3}}})",
         [](IslandTest& t) {
             EXPECT_EQ(t.player->PlayerData->tilenumber, 3) << "the count the tile shop checks the quota with";
             EXPECT_EQ(t.player->PlayerData->amber, 55);
         },
         {"UpdateCurrentUI"}, &PlayerController::RemoveTileRespond},
        {"buy egg", [](IslandTest& t) { t.player->PlayerData->amber = 300; t.player->BuyEgg(t.egg); },
         R"({"resultcode":1,"data":{"playerinfo":{"amber":0},"playeregg":{"id":"e9","eggid":5,"waittime":30}}})",
         [](IslandTest& t) {
             ASSERT_TRUE(t.player->PlayerEggData);
             EXPECT_EQ(t.player->PlayerEggData->id, "e9");
             EXPECT_EQ(t.player->PlayerData->amber, 0);
         },
         {"PlayEggAppear"}, &PlayerController::BuyEggResponed},
        {"hatch",
         [](IslandTest& t) {
             // Differs from the 0 in the answer, so the check can tell an untouched value from one
             // that was taken over.
             t.player->PlayerData->amber = 7;
             t.player->PlayerEggData = std::make_shared<game::EggData>();
             // Start and wait time stay at their defaults, with which the egg has to count as
             // ready; otherwise CheckEgg would send nothing and there would be no call to answer.
             t.player->PlayerEggData->eggid = 5;
             t.player->CheckEgg();
         },
         R"({"resultcode":1,"data":{"playerinfo":{"amber":0},"playeranimal":{"id":"a2","animalid":2001001}}})",
         [](IslandTest& t) {
             EXPECT_FALSE(t.player->PlayerEggData);
             ASSERT_EQ(t.player->PlayerAnimalDatas.size(), 2u);
             EXPECT_EQ(t.player->PlayerAnimalDatas[1]->id, "a2");
             EXPECT_EQ(t.player->PlayerData->amber, 7) << "resources wait for the next player record";
         },
         {"PlayEggBorn a2", "SyncEgg"}, &PlayerController::CheckEggResponed},
        {"animal level-up", [](IslandTest& t) { t.player->PlayerData->amber = 100; t.player->AnimalLevelUp(*t.animal); },
         R"({"resultcode":1,"data":{"playerinfo":{"amber":0},"playeranimal":{"id":"a1","level":1,"animalid":2001001}}})",
         [](IslandTest& t) {
             ASSERT_THAT(t.player->PlayerAnimalDatas, ElementsAre(t.animal));
             EXPECT_EQ(t.animal->level, 1);
         },
         {"UpdateCurrentUI"}, &PlayerController::AnimalLevelUpResponed},
        {"plant", [](IslandTest& t) { t.player->PlayerData->seed = 3; t.player->SetTileProduce(*t.tile); },
         R"({"resultcode":1,"data":{"playerinfo":{"seed":1},"playertile":{"id":"t1","isgeneratingfood":true}}})",
         [](IslandTest& t) {
             EXPECT_EQ(t.player->PlayerData->seed, 1);
             EXPECT_TRUE(t.tile->isgeneratingfood);
         },
         {}, &PlayerController::SetTileProduceResponed},
        {"collect food",
         [](IslandTest& t) {
             t.tile->isgeneratingfood = true;
             t.player->CollectFood(*t.tile);
         },
         R"({"resultcode":1,"data":{"playerinfo":{"food":12},"playertile":{"id":"t1","isgeneratingfood":false}}})",
         [](IslandTest& t) {
             EXPECT_EQ(t.player->PlayerData->food, 12);
             EXPECT_FALSE(t.tile->isgeneratingfood);
         },
         {}, &PlayerController::CollectFoodResponed},
        {"feed", [](IslandTest& t) { t.player->PlayerData->food = 10; t.player->SetAnimalProduce(*t.animal); },
         R"({"resultcode":1,"data":{"playerinfo":{"food":0},"playeranimal":{"id":"a1","isgeneratingamber":true}}})",
         [](IslandTest& t) {
             EXPECT_EQ(t.player->PlayerData->food, 0);
             EXPECT_TRUE(t.animal->isgeneratingamber);
         },
         {}, &PlayerController::SetAnimalProduceResponed},
        {"collect amber",
         [](IslandTest& t) {
             // The good answer for this animal leaves isgeneratingamber out, yet the held record
             // has to end with false. A field missing from the answer must not keep the production
             // running.
             t.animal->isgeneratingamber = true;
             t.player->CollectAmber(*t.animal);
         },
         R"({"resultcode":1,"data":{"playerinfo":{"amber":6},"playeranimal":{"id":"a1"}}})",
         [](IslandTest& t) {
             EXPECT_EQ(t.player->PlayerData->amber, 6);
             EXPECT_FALSE(t.animal->isgeneratingamber);
         },
         {}, &PlayerController::CollectAmberResponed},
    };
    // The values here, amber 1, level 9 and egg kind 1, occur in none of the cases, so if a
    // handler took any of them from a broken answer the snapshot would change.
    const std::vector<std::string> badAnswers = Unusable(R"({"playerinfo":{"amber":1},"playertile":{"id":"t1",
        "level":9},"playeranimal":{"id":"a1","level":9},"playeregg":{"eggid":1}})");
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Unusable answers first: through the gateway as a failed call, then
        // each text straight into the handler.
        Fresh();
        // Taken before the action, while `before` below is taken after it. Which of the two has to
        // hold after the failure depends on whether the action undoes its local change: for a move
        // it is this one, for the others it is `before`.
        const std::string untouched = Snapshot();
        c.send(*this);
        const std::size_t call = Calls().size() - 1;
        const std::string before = Snapshot();
        Fail(call);
        for (const std::string& bad : badAnswers) {
            const game::GeneralEventArgs args = Result(bad);
            c.handler(*player, gateway, args);
        }
        EXPECT_EQ(Snapshot(), c.toldWhenUndone.empty() ? before : untouched);
        // The messages of the failed call and of all bad answers add up in one list. For the move
        // exactly one "SyncTile t1" is allowed, so going back a second time would fail.
        EXPECT_EQ(told, c.toldWhenUndone);

        // Starts over with new records and an empty message list, so the good answer is not judged
        // on what the failed round left.
        Fresh();
        c.send(*this);
        Answer(Calls().size() - 1, c.answer);
        c.check(*this);
        EXPECT_EQ(told, c.told);
    }
}

// Setting an animal whose id is already known has to copy the new values into the object held and
// drop the new object. Here `first` stays in the list behind the animal from Fresh() and its level
// goes from 1 to 2, so whoever holds a pointer to `first` sees the update.
TEST_F(IslandTest, SetAnimalDataKeepsTheFirstObjectWithTheLatestValues) {
    auto first = std::make_shared<AnimalData>();
    first->id = "n";
    first->level = 1;
    auto second = std::make_shared<AnimalData>();
    second->id = "n";
    second->level = 2;
    player->SetAnimalData(first);
    player->SetAnimalData(second);
    EXPECT_THAT(player->PlayerAnimalDatas, ElementsAre(animal, first));
    EXPECT_EQ(first->level, 2);
}

} // namespace
} // namespace atl::test
