/*
 * Checks how the player's records are read from JSON text, written back, merged and searched. Most
 * tests parse a short raw string with json::Read, assert that a record came back and then compare
 * its fields and derived containers with literal values; others fill a record or a MapData by hand
 * and call its methods. The later tests wrap the same records in server answers, which pair a
 * result code with a data part that may be absent. There is no fixture: each test builds its own
 * records, so none depends on what another left behind.
 */
#include "engine/core/Random.hpp"
#include "engine/json/JsonReader.hpp"
#include "engine/json/JsonWriter.hpp"
#include "records/player/AnimalDataServerRespond.hpp"
#include "records/player/JsonDateTime.hpp"
#include "records/player/MailDataServerRespond.hpp"
#include "records/player/MapData.hpp"
#include "records/player/PlayerDataServerRespond.hpp"
#include "records/player/RewardDataServerRespond.hpp"
#include "records/player/TileDataServerRespond.hpp"
#include "records/player/TrashDataServerRespond.hpp"
#include "records/player/WithdrawServerRespond.hpp"
#include "records/tables/GlobalDefine.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

namespace atl::game {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

// The numbered mission fields are gathered into two lists in which mission N sits at index N - 1.
// The text leaves out mission4checkerstate, and the None expected at index 3 shows that a missing
// field still takes its place; otherwise mission 5 would slide into mission 4's position.
TEST(PlayerDataRecord, ReadRebuildsMissionListsInMissionOrder) {
    auto player = json::Read<PlayerData>(R"({"langguage":36,"amber":7,
        "mission1counter":1,"mission1checkerstate":0,"mission2counter":2,"mission2checkerstate":2,
        "mission3counter":3,"mission3checkerstate":1,"mission4counter":4,"mission5counter":5,
        "mission5checkerstate":1,"istutorialdisplayed":true,"recommendlink":"r"})");
    ASSERT_TRUE(player);
    EXPECT_THAT(player->MissionCounter, ElementsAre(1, 2, 3, 4, 5));
    EXPECT_THAT(player->MissionRewardState, ElementsAre(RewardState::None, RewardState::Checked,
                                                        RewardState::Available, RewardState::None,
                                                        RewardState::Available));
    EXPECT_EQ(player->langguage, SystemLanguage::Thai);
    EXPECT_EQ(player->amber, 7);
    EXPECT_TRUE(player->istutorialdisplayed);
    EXPECT_EQ(player->recommendlink, "r");
    // A default-constructed record has no mission entries, so code that indexes these lists by
    // mission number has to check their size first.
    EXPECT_TRUE(PlayerData{}.MissionCounter.empty()) << "a new record has empty mission lists";
}

// The stored number is kept as read, and the fallback happens in GetSystemLanguage. 36 and 41 come
// back as Thai and ChineseTraditional, while 14, 6, 0 and 999 all expect English.
TEST(PlayerDataRecord, LanguagesOutsideTheTextTableFallBackToEnglish) {
    struct Case {
        int language;
        SystemLanguage expected;
    };
    for (Case c : {Case{14, SystemLanguage::English}, Case{36, SystemLanguage::Thai},
                   Case{41, SystemLanguage::ChineseTraditional}, Case{6, SystemLanguage::English},
                   Case{0, SystemLanguage::English}, Case{999, SystemLanguage::English}}) {
        // The raw literal stops right after the colon, so the number is appended bare and the last
        // brace completes the object.
        auto player = json::Read<PlayerData>(R"({"langguage":)" + std::to_string(c.language) + "}");
        ASSERT_TRUE(player);
        EXPECT_EQ(player->GetSystemLanguage(), c.expected) << c.language;
    }
}

// Reading turns dna fields into entries of the DNAs map, and writing puts the map's entries back
// under the matching field names. The map takes priority on writing; a field shows through only
// where its slot has no entry.
TEST(AnimalDataRecord, DnaFieldsAbove0BecomeMapEntriesAndAreWrittenBack) {
    auto animal = json::Read<AnimalData>(R"({"id":"a1","animalid":2001001,"dnahead":0,"dnatail":7,"dnabody":-3})");
    ASSERT_TRUE(animal);
    // ElementsAre demands exactly one entry, so this also proves that the head with 0 and the body
    // with -3 were left out.
    EXPECT_THAT(*animal->DNAs, ElementsAre(std::pair{AnimalSlotType::Tail, 7}));

    (*animal->DNAs)[AnimalSlotType::Wing] = 12;
    // The wing entered the map after the read and its field is still 0, so the 12 in the text can
    // come only from the map.
    const std::string written = json::Write(*animal);
    EXPECT_THAT(written, testing::HasSubstr(R"("dnawing":12)"));
    EXPECT_THAT(written, testing::HasSubstr(R"("dnabody":-3)")) << "slots without an entry keep their field";
    EXPECT_EQ(animal->dnawing, 0) << "writing does not change the record itself";
}

// After Overwrite both records point to one DNAs map, so a change made through either is seen by
// both. The dna fields are left as they were and may then disagree with the map.
TEST(AnimalDataRecord, OverwriteCopiesAllButDnaFieldsAndSharesTheMap) {
    AnimalData target;
    target.id = "old";
    // Differs from the source's 9, so the check below can tell a kept field from a copied one.
    target.dnahead = 4;
    auto source = json::Read<AnimalData>(R"({"id":"a2","animalid":2000001,"level":3,"talent":1.5,
        "friendship":0.25,"startambertime":100,"waitambertime":60,"isgeneratingamber":true,
        "satietyvalue":20,"healthvalue":29,"isfull":true,"isalive":true,"dnahead":9})");
    ASSERT_TRUE(source);
    target.Overwrite(*source);
    EXPECT_EQ(target.id, "a2");
    EXPECT_EQ(target.animalid, 2000001);
    EXPECT_EQ(target.level, 3);
    EXPECT_FLOAT_EQ(target.talent, 1.5f);
    EXPECT_FLOAT_EQ(target.friendship, 0.25f);
    EXPECT_EQ(target.startambertime, 100);
    EXPECT_FLOAT_EQ(target.waitambertime, 60);
    EXPECT_TRUE(target.isgeneratingamber && target.isfull && target.isalive);
    EXPECT_EQ(target.satietyvalue, 20);
    EXPECT_EQ(target.healthvalue, 29);
    EXPECT_EQ(target.dnahead, 4) << "the dna fields are not copied";
    // This compares pointers, not contents. The Fin entry added through the source afterwards is
    // found through the target, which would fail if the map had been copied.
    EXPECT_EQ(target.DNAs, source->DNAs);
    (*source->DNAs)[AnimalSlotType::Fin] = 1;
    EXPECT_EQ(target.DNAs->count(AnimalSlotType::Fin), 1u);
    // The stored number counts seconds from the system clock's epoch, so 100 becomes the time
    // point 100 s after it.
    EXPECT_EQ(target.StartAmberTime(), std::chrono::sys_seconds(100s));
}

// The limit is strict: ids below 2000000 are NFTs and 2000000 itself is not. Testing both
// neighbours catches a comparison that is off by one.
TEST(AnimalDataRecord, NftBoundary) {
    AnimalData animal;
    animal.animalid = 2000000;
    EXPECT_FALSE(animal.IsNFT());
    animal.animalid = 1999999;
    EXPECT_TRUE(animal.IsNFT());
}

// An egg is complete from starttime + waittime onwards, here 1000 + 60 = 1060 s, with the end
// itself included. Past that moment RemainTime goes negative and is not held at 0, so a caller
// that displays it must deal with values below 0.
TEST(EggDataRecord, CompletionAndRemainingTime) {
    EggData egg;
    egg.starttime = 1000;
    egg.waittime = 60;
    const auto start = std::chrono::system_clock::time_point(1000s);
    EXPECT_FALSE(egg.IsComplete(start + 59500ms));
    // The half second shows that fractions count: 60 - 59.5 = 0.5. Cutting the current time to
    // whole seconds would give 1 instead.
    EXPECT_DOUBLE_EQ(egg.RemainTime(start + 59500ms), 0.5);
    EXPECT_TRUE(egg.IsComplete(start + 60s));
    EXPECT_TRUE(egg.IsComplete(start + 61s));
    EXPECT_LT(egg.RemainTime(start + 61s), 0);
    // Validity hangs on eggid, not on the times: both times are already set here, yet the egg
    // becomes valid only once it has an id.
    EXPECT_FALSE(egg.IsVaild());
    egg.eggid = 1;
    EXPECT_TRUE(egg.IsVaild());
}

// Slots with id 0 are skipped and the others enter TileObjects in slot order, so slots 1 and 3
// give two entries. Slot 3 has no y position in the text, which leaves its y at 0.
TEST(TileDataRecord, DecorationsFromNonZeroSlotsInOrderAppended) {
    auto tile = json::Read<TileData>(R"({"id":"t","coorx":3,"coory":-2,"tileobj1id":3,"tileobj1posx":0.5,
        "tileobj1posy":-0.5,"tileobj2id":0,"tileobj3id":5,"tileobj3posx":1,"tileobj4id":0,"tileobj5id":0})");
    ASSERT_TRUE(tile);
    EXPECT_THAT(*tile->TileObjects, ElementsAre(TileObjectData{3, {0.5f, -0.5f}}, TileObjectData{5, {1.0f, 0.0f}}));
    EXPECT_EQ(tile->Coordinate(), (Vec2Int{3, -2}));
    tile->SetTileSize({4, 4});
    EXPECT_EQ(tile->TileSize(), (Vec2Int{1, 1}));

    // Fields missing from the second text keep their values while the list building runs again.
    // Slot 1 is now 0 and slot 3 still holds 5, so one more entry joins the two already there,
    // giving 3.
    ASSERT_TRUE(json::ReadInto(*tile, R"({"tileobj1id":0})"));
    EXPECT_EQ(tile->TileObjects->size(), 3u) << "a second read appends to the list";
}

// As with animals, the numbered slot fields stay behind and the list is shared. Afterwards slot 1
// of the target says 8 while its list holds the source's object 3, so the list is what describes
// the decorations.
TEST(TileDataRecord, OverwriteSkipsTheSlotFieldsAndTakesTheList) {
    TileData target;
    target.tileobj1id = 8;
    auto source = json::Read<TileData>(R"({"id":"t2","tileid":4,"coorx":1,"coory":2,"level":5,"viewindex":2,
        "startfoodtime":50,"waitfoodtime":30,"isgeneratingfood":true,"tileobj1id":3})");
    ASSERT_TRUE(source);
    target.Overwrite(*source);
    EXPECT_EQ(target.id, "t2");
    EXPECT_EQ(target.tileid, 4);
    EXPECT_EQ(target.Coordinate(), (Vec2Int{1, 2}));
    EXPECT_EQ(target.level, 5);
    EXPECT_EQ(target.viewindex, 2);
    EXPECT_EQ(target.startfoodtime, 50);
    EXPECT_FLOAT_EQ(target.waitfoodtime, 30);
    EXPECT_TRUE(target.isgeneratingfood);
    EXPECT_EQ(target.tileobj1id, 8);
    EXPECT_EQ(target.TileObjects, source->TileObjects);
}

// The results are random, so ranges are checked over 200 tiles: views from 0 to maxview,
// decoration ids from 1 to maxdeco, at most 4 decorations, and offsets from -1 to 1 on both axes.
TEST(TileDataRecord, CreateDrawsViewAndDecorationsWithinTheKindsRanges) {
    TileTableData kind;
    kind.id = 6;
    kind.maxview = 2;
    kind.maxdeco = 3;
    // A fixed seed repeats the same draws on each run, so the sawMaxView check cannot fail now and
    // then by chance.
    engine::Random::InitState(7);
    bool sawMaxView = false;
    for (int i = 0; i < 200; ++i) {
        auto tile = TileData::Create(kind, {4, 5});
        EXPECT_EQ(tile->tileid, 6);
        EXPECT_EQ(tile->Coordinate(), (Vec2Int{4, 5}));
        EXPECT_GE(tile->viewindex, 0);
        EXPECT_LE(tile->viewindex, 2);
        // The range checks alone would also pass if the upper end were excluded; this flag stays
        // set once a tile has drawn 2 and proves that it is included.
        sawMaxView |= tile->viewindex == 2;
        EXPECT_LE(tile->TileObjects->size(), 4u);
        for (const auto& object : *tile->TileObjects) {
            EXPECT_GE(object.ID, 1);
            EXPECT_LE(object.ID, 3);
            EXPECT_LE(std::abs(object.Position.x), 1.0f);
            EXPECT_LE(std::abs(object.Position.y), 1.0f);
        }
    }
    EXPECT_TRUE(sawMaxView) << "maxview itself is a possible view";
}

// Makes a tile with just an id and a place, the two things the map's merging and searching go by
// here. It returns a shared pointer because the map holds its tiles that way and the tests compare
// them by identity.
std::shared_ptr<TileData> TileAt(std::string id, Vec2Int at) {
    auto tile = std::make_shared<TileData>();
    tile->id = std::move(id);
    tile->SetCoordinate(at);
    return tile;
}

// A tile with a known id is copied into the object the map already holds, so pointers kept
// elsewhere stay good and see the new values. An unknown id appends the passed object itself, and
// null changes nothing.
TEST(MapDataRecord, SetTileDataMergesByIdInPlaceOrAppends) {
    MapData map;
    auto first = TileAt("a", {1, 1});
    map.SetTileData(first);
    ASSERT_EQ(map.TileDatas.size(), 1u);
    EXPECT_EQ(map.TileDatas[0], first) << "a new tile is appended as the same object";

    auto update = TileAt("a", {2, 3});
    update->level = 9;
    map.SetTileData(update);
    ASSERT_EQ(map.TileDatas.size(), 1u);
    EXPECT_EQ(map.TileDatas[0], first);
    EXPECT_EQ(first->level, 9);
    EXPECT_EQ(first->Coordinate(), (Vec2Int{2, 3}));

    map.SetTileData(nullptr);
    EXPECT_EQ(map.TileDatas.size(), 1u);
    // The lookup goes by the tile's current coordinate: after the merge moved it from (1, 1) to
    // (2, 3), nothing is found at the old place.
    EXPECT_EQ(map.GetTileData({2, 3}).size(), 1u);
    EXPECT_TRUE(map.GetTileData({1, 1}).empty());
}

// The search goes outward from the home coordinate d and takes the first place without a tile.
// Ring 1 is tried as (0, +1), (+1, 0), (+1, +1), then ring 2 starts at (0, +2). Home is not
// offered as a free place: the first case has no tiles and still expects the one above it. The
// smaller map side limits the rings, and d is the answer when they run out.
TEST(MapDataRecord, GetEmptyCoordinateWalksTheRingsFromHome) {
    constexpr Vec2Int d = GlobalDefine::DefaultTileCoordinate;
    struct Case {
        std::vector<Vec2Int> tiles;
        Vec2Int mapSize;
        Vec2Int expected;
    };
    const std::vector<Case> cases = {
        {{}, {20, 20}, {d.x, d.y + 1}},
        {{d, {d.x, d.y + 1}}, {20, 20}, {d.x + 1, d.y}},
        {{{d.x, d.y + 1}, {d.x + 1, d.y}}, {20, 20}, {d.x + 1, d.y + 1}},
        {{{d.x, d.y + 1}, {d.x + 1, d.y}, {d.x + 1, d.y + 1}}, {20, 20}, {d.x, d.y + 2}},
        // Ring 2 only: with min size 3, the loop stops at i = 2.
        {{{d.x, d.y + 1}, {d.x + 1, d.y}, {d.x + 1, d.y + 1}}, {3, 40}, d},
        {{}, {1, 1}, d},
    };
    for (const Case& c : cases) {
        MapData map;
        map.MapSize = c.mapSize;
        int n = 0;
        // Tiles go straight into the list, so merging by id plays no part; the running number
        // still keeps their ids distinct.
        for (Vec2Int at : c.tiles) map.TileDatas.push_back(TileAt("t" + std::to_string(n++), at));
        EXPECT_EQ(map.GetEmptyCoordinate(), c.expected) << c.tiles.size() << " tiles, map " << c.mapSize.x;
    }
}

TEST(MapDataRecord, CoordinateInMapBounds) {
    MapData map;
    EXPECT_TRUE(map.IsCoordinateInMap({0, 0}));
    EXPECT_TRUE(map.IsCoordinateInMap({19, 19}));
    EXPECT_FALSE(map.IsCoordinateInMap({20, 0}));
    EXPECT_FALSE(map.IsCoordinateInMap({0, -1}));
    // With no tiles the result is null, which callers must check for. With one tile the draw has a
    // single outcome, so no seed is needed.
    EXPECT_EQ(map.GetRandomTile(), nullptr);
    map.TileDatas.push_back(TileAt("only", {0, 0}));
    EXPECT_EQ(map.GetRandomTile(), map.TileDatas[0]);
}

// The value counts ticks of 100 ns from the start of 1601, as a Windows FILETIME does, while
// TimePoint counts from 1970. The gap is 11644473600 s; at 10000000 ticks a second that gives
// 116444736000000000.
TEST(JsonDateTimeRecord, FileTimeRoundTrip) {
    using TimePoint = JsonDateTime::TimePoint;
    JsonDateTime epoch{TimePoint{}};
    EXPECT_EQ(epoch.value, 116444736000000000);
    JsonDateTime fileTimeZero;
    // A signed 64-bit count of nanoseconds could not hold this: 11644473600 s is about 1.16e19 ns
    // and the limit is about 9.2e18. TimePoint therefore needs a coarser unit.
    EXPECT_EQ(static_cast<TimePoint>(fileTimeZero).time_since_epoch(), -11644473600s);
    auto read = json::Read<JsonDateTime>(R"({"value":116444736010000000})");
    ASSERT_TRUE(read);
    EXPECT_EQ(static_cast<TimePoint>(*read).time_since_epoch(), 1s);
}

// Records missing from the answer stay null, so a handler has to test each one before using it.
TEST(PlayerEnvelopes, PlayerAnswerHoldingOnlyThePlayerRecord) {
    auto answer = json::Read<PlayerDataServerRespond>(R"({"resultcode":1,"data":{"playerinfo":{"amber":5}}})");
    ASSERT_TRUE(answer && answer->data);
    EXPECT_EQ(answer->resultcode, ServerRespondCode::Success);
    ASSERT_TRUE(answer->data->playerinfo);
    EXPECT_EQ(answer->data->playerinfo->amber, 5);
    EXPECT_FALSE(answer->data->gameuser || answer->data->playertile || answer->data->playeregg ||
                 answer->data->playeranimal);
}

// One text is read as three envelope types. The tile and animal envelopes hold lists under keys
// where the player envelope holds single records, so the envelope type must match the call being
// answered. A mismatch does not fail the read; it just leaves the record null.
TEST(PlayerEnvelopes, ListsAndSingleRecordsUnderTheSameKeys) {
    const char* text = R"({"resultcode":1,"data":{"playertile":[{"id":"a"},{"id":"b"}],
        "playeranimal":[{"id":"x","dnafoot":2}]}})";
    auto tiles = json::Read<TileDataServerRespond>(text);
    ASSERT_TRUE(tiles && tiles->data);
    ASSERT_EQ(tiles->data->playertile.size(), 2u);
    EXPECT_EQ(tiles->data->playertile[1]->id, "b");
    auto animals = json::Read<AnimalDataServerRespond>(text);
    ASSERT_TRUE(animals && animals->data);
    ASSERT_EQ(animals->data->playeranimal.size(), 1u);
    // The DNA map is also built for animals nested inside an envelope, not only for a record read
    // on its own.
    EXPECT_EQ(animals->data->playeranimal[0]->DNAs->at(AnimalSlotType::Foot), 2);
    auto single = json::Read<PlayerDataServerRespond>(text);
    ASSERT_TRUE(single && single->data);
    EXPECT_FALSE(single->data->playertile) << "an array does not fill the single tile record";
}

TEST(PlayerEnvelopes, OtherEnvelopes) {
    auto maintain = json::Read<TrashDataServerRespond>(R"({"resultcode":999})");
    ASSERT_TRUE(maintain);
    EXPECT_EQ(maintain->resultcode, ServerRespondCode::ServerMaintain);
    EXPECT_FALSE(maintain->data);
    // Empty text gives no answer at all, unlike the code-only answer above, which is an answer
    // without data.
    EXPECT_FALSE(json::Read<MailDataServerRespond>(""));

    auto trash = json::Read<TrashDataServerRespond>(R"({"resultcode":1,"data":{"playertrash":[
        {"playerid":4,"trashid":3,"isavailable":true,"lastclaimtime":1.5,"clickcount":2}],"playerinfo":{"food":1}}})");
    ASSERT_TRUE(trash && trash->data);
    ASSERT_EQ(trash->data->playertrash.size(), 1u);
    EXPECT_EQ(trash->data->playertrash[0].trashid, 3);
    EXPECT_TRUE(trash->data->playertrash[0].isavailable);
    EXPECT_EQ(trash->data->playertrash[0].clickcount, 2);
    EXPECT_EQ(trash->data->playerinfo->food, 1);

    // The id is 2^53 + 1, the first whole number a double cannot hold; a reader that went through
    // double would end in 992. The unknown key shows that extra fields do not fail the read.
    auto mail = json::Read<MailDataServerRespond>(R"({"resultcode":1,"data":{"playermessage":[
        {"id":9007199254740993,"subjecttid":1,"isreward":true,"rewardtype":2,"rewardqty":30,"unknown":1}]}})");
    ASSERT_TRUE(mail && mail->data);
    ASSERT_EQ(mail->data->playermessage.size(), 1u);
    EXPECT_EQ(mail->data->playermessage[0].id, 9007199254740993);
    EXPECT_TRUE(mail->data->playermessage[0].isreward);

    auto rewards = json::Read<RewardDataServerRespond>(R"({"resultcode":1,"data":{"playerreward":[
        {"rewardid":101,"rewardstate":2},{"rewardid":102,"rewardstate":1}]}})");
    ASSERT_TRUE(rewards && rewards->data);
    EXPECT_THAT(rewards->data->playerreward, ElementsAre(PlayerRewardData{101, RewardState::Checked},
                                                         PlayerRewardData{102, RewardState::Available}));

    // The data part is filled even though the code is not Success, so a caller must look at
    // resultcode and not take the presence of data as approval.
    auto withdraw = json::Read<WithdrawServerRespond>(R"({"resultcode":2,"data":{"playerinfo":{"amber":3},
        "withdraw":{"txid":"0xabc","afterdaily":4}}})");
    ASSERT_TRUE(withdraw && withdraw->data && withdraw->data->withdraw);
    EXPECT_EQ(withdraw->resultcode, ServerRespondCode::WithdrawOverLimit);
    EXPECT_EQ(withdraw->data->withdraw->txid, "0xabc");
    EXPECT_EQ(withdraw->data->playerinfo->amber, 3);
}

} // namespace
} // namespace atl::game
