/*
 * Reads table records from JSON, writes them back and compares the results with the expected
 * values. Two of the records do more than copy fields: the daily bonus derives its reward list
 * from numbered day fields, and a text row gathers its languages into a map. The dictionary
 * wrapper stores a map as two parallel arrays, which keeps the order but allows input that is no
 * valid map, so its result is optional.
 */
#include "engine/json/JsonReader.hpp"
#include "engine/json/JsonWriter.hpp"
#include "records/tables/DailyBonusTableData.hpp"
#include "records/tables/Serialization.hpp"
#include "records/tables/TableServerRespond.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace atl::game {
namespace {

using testing::ElementsAre;

// The count limits the days looked at, not the rewards found. With a count of 3, days 1 to 3 are
// read, and the missing type on day 2 leaves two rewards; day 4 does not fill the gap.
TEST(TableJsonTest, DailyBonusListSkipsNoneDaysAndStopsAtTheCount) {
    struct Case {
        const char* json;
        std::vector<RewardSturcture> expected;
    };
    const std::vector<Case> cases = {
        // Day 2 has no type and moves day 3 up; day 4 is beyond the count.
        {R"({"id":1,"rewardqty":3,"rewardtyped1":2,"rewardidd1":0,"rewardqtyd1":100,
             "rewardtyped3":4,"rewardidd3":7,"rewardqtyd3":5,"rewardtyped4":3,"rewardqtyd4":9})",
         {{RewardType::Amber, 0, 100}, {RewardType::Seed, 7, 5}}},
        // A count above 30 yields at most the thirty stored days.
        {R"({"id":1,"rewardqty":99,"rewardtyped30":5,"rewardqtyd30":1,"rewardtyped31":5})",
         {{RewardType::Battery, 0, 1}}},
        {R"({"id":1,"rewardqty":0,"rewardtyped1":2,"rewardqtyd1":100})", {}},
    };
    for (const Case& c : cases) {
        auto record = json::Read<DailyBonusTableData>(c.json);
        // The record and its list are both optional, and each must be checked before the
        // comparison dereferences it.
        ASSERT_TRUE(record.has_value()) << c.json;
        ASSERT_TRUE(record->RewardSturctures.has_value()) << c.json;
        EXPECT_EQ(*record->RewardSturctures, c.expected) << c.json;
    }
}

TEST(TableJsonTest, DailyBonusWritesItsDayFieldsAndNotTheList) {
    DailyBonusTableData record;
    record.id = 4;
    record.rewardqty = 1;
    record.rewardtyped1 = RewardType::Food;
    record.rewardqtyd1 = 20;
    // The list contradicts the day fields on purpose: it says 1 Amber where day 1 says 20 Food.
    // Whichever of the two is written shows up in the text and again after reading back.
    record.RewardSturctures = std::vector<RewardSturcture>{{RewardType::Amber, 0, 1}};
    std::string text = json::Write(record);
    // Day 2 was not set and is still written, with type 0.
    EXPECT_THAT(text, testing::HasSubstr(R"("rewardtyped1":3,"rewardidd1":0,"rewardqtyd1":20,"rewardtyped2":0)"));
    EXPECT_THAT(text, testing::Not(testing::HasSubstr("RewardSturctures")));
    auto back = json::Read<DailyBonusTableData>(text);
    ASSERT_TRUE(back.has_value());
    // The list is rebuilt from the day fields, so the Amber entry does not survive the round trip.
    EXPECT_THAT(*back->RewardSturctures, ElementsAre(RewardSturcture{RewardType::Food, 0, 20}));
}

// The answer mixes in fields that must not disturb the reading: an unknown array in the DNA row
// and a slot rate in the egg row.
TEST(TableJsonTest, TableAnswerFillsRecordsAndTexts) {
    auto respond = json::Read<TableServerRespond>(R"({"resultcode":1,"data":{
        "constantegg":[{"id":1001,"nametid":30001,"amberprice":300,"mintalent":0.5,"descriptiontid":30101,
                        "SlotRate":{"1":2}}],
        "constantdna":[{"id":5,"skinname":"horn_01","bodypart":4,"unknown":[1,2]}],
        "constantlocalization":[{"id":10003,"English":"Delete?","ChineseTraditional":"刪除？","Thai":""}],
        "constanttrash":[]}})");
    ASSERT_TRUE(respond.has_value());
    EXPECT_EQ(respond->resultcode, ServerRespondCode::Success);
    ASSERT_TRUE(respond->data.has_value());
    const TableServerRespondData& data = *respond->data;

    ASSERT_EQ(data.constantegg.size(), 1u);
    EXPECT_EQ(data.constantegg[0].descriptiontid, 30101);
    EXPECT_FLOAT_EQ(data.constantegg[0].mintalent, 0.5f);
    EXPECT_FALSE(data.constantegg[0].SlotRate.has_value()) << "slot rates never come from JSON";

    ASSERT_EQ(data.constantdna.size(), 1u);
    EXPECT_EQ(data.constantdna[0].bodypart, AnimalSlotType::Horn);
    // Slot name, slash and part name together form the name under which a rig's skin for that part
    // is looked up.
    EXPECT_EQ(EnumName(data.constantdna[0].bodypart) + "/" + data.constantdna[0].skinname, "Horn/horn_01");

    ASSERT_EQ(data.constantlocalization.size(), 1u);
    const ContentData& content = data.constantlocalization[0];
    ASSERT_EQ(content.textDic.size(), 11u) << "every language is in the map, given or not";
    // English comes first in the JSON, so the order of the map is set by the record and not by the
    // input.
    EXPECT_EQ(content.textDic.begin()->first, SystemLanguage::ChineseTraditional);
    EXPECT_EQ(content.textDic.Get(SystemLanguage::English), "Delete?");
    EXPECT_EQ(content.textDic.Get(SystemLanguage::ChineseTraditional), "刪除？");
    EXPECT_EQ(content.textDic.Get(SystemLanguage::Japanese), "");
}

TEST(TableJsonTest, DictionaryWrapperKeepsOrderAndRefusesRepeatedKeys) {
    OrderedMap<std::int32_t, std::string> dictionary;
    dictionary.Assign(9, "nine");
    dictionary.Assign(2, "two");
    std::string text = json::Write(Serialization<std::int32_t, std::string>(dictionary));
    EXPECT_EQ(text, R"({"keys":[9,2],"values":["nine","two"]})");

    // Key 5 has no value to go with it. Pairing stops at the shorter array, which leaves 9 and 2.
    auto back = json::Read<Serialization<std::int32_t, std::string>>(R"({"keys":[9,2,5],"values":["nine","two"]})");
    ASSERT_TRUE(back.has_value());
    ASSERT_TRUE(back->ToDictionary().has_value());
    EXPECT_EQ(*back->ToDictionary(), dictionary) << "the longer list's extra element is ignored";

    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    auto repeated = json::Read<Serialization<std::int32_t, std::string>>(R"({"keys":[1,1],"values":["a","b"]})");
    engine::Log::SetSink({});
    // A repeated key does not fail the read. The wrapper exists, but its dictionary has no value,
    // so a caller must test it before use.
    ASSERT_TRUE(repeated.has_value());
    EXPECT_FALSE(repeated->ToDictionary().has_value());

    // With one type argument the wrapper holds a plain list; the unsorted numbers show that the
    // order survives writing and reading.
    auto list = json::Read<Serialization<std::int32_t>>(json::Write(Serialization<std::int32_t>({3, 1, 2})));
    ASSERT_TRUE(list.has_value());
    EXPECT_THAT(list->ToList(), ElementsAre(3, 1, 2));
}

} // namespace
} // namespace atl::game
