/*
 * Feeds hand-written server answers to a table controller and checks what it stores, what it
 * returns and what it logs. InitTable fills the design tables and InitLocaliztion the texts, each
 * from an answer of its own, and the text lookups then work on what was stored. The fixture gives
 * each test a new controller, collects its log lines, and supplies the language through a callback
 * that reads a field, so a test switches language by assigning that field. Lookups report failure
 * as an empty string plus a log line, which is why many tests compare both.
 */
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "records/tables/DeviceLanguage.hpp"
#include "game/tables/TableController.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace atl::game {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The code says success whatever the text holds, so an answer rejected in these tests is rejected
// for its body.
GeneralEventArgs Answer(std::string text) {
    GeneralEventArgs args;
    args.Result = std::move(text);
    args.Code = static_cast<std::int32_t>(RTDBResult::Success);
    return args;
}

class TableControllerTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetSink([this](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
        tables = engine::GameObject::Create("tables")->AddComponent<TableController>();
        // The callback reads the field at the time of the call, so a later assignment to it takes
        // effect without setting the source again.
        tables->SetLanguageSource([this] { return language; });
    }
    // The sink captures the fixture and is set through a static call, so it must be taken out
    // before the fixture is destroyed; a later log line would otherwise write into a dead vector.
    void TearDown() override { engine::Log::SetSink({}); }

    // Collects the keys in the table's own iteration order, so a comparison with ElementsAre
    // checks the order as well as the content.
    template <class T>
    static std::vector<std::int32_t> Keys(const TableController::Table<T>& table) {
        std::vector<std::int32_t> keys;
        for (const auto& entry : table) keys.push_back(entry.first);
        return keys;
    }

    // A member, so it is already constructed when SetUp creates the game object.
    engine::Engine engine;
    TableController* tables = nullptr;
    SystemLanguage language = SystemLanguage::English;
    std::vector<std::string> lines;
};

// The IDs are out of numeric order so that list order and sorted order can be told apart. Item 8
// points at text 19999, which kTexts lacks.
constexpr const char* kAllConstant = R"({"resultcode":1,"data":{
    "constanttile":[{"id":3,"nametid":10103},{"id":1,"nametid":10101},{"id":2,"nametid":10102}],
    "constantanimal":[{"id":2001001,"nametid":10201}],
    "constantitem":[{"id":7,"nametid":10007},{"id":8,"nametid":19999}],
    "constantdailybonus":[{"id":1,"rewardqty":1,"rewardtyped1":2,"rewardqtyd1":50}],
    "constantdnacountreward":[{"id":30,"conditionrank":9},{"id":10,"conditionrank":1},{"id":20,"conditionrank":4}],
    "constantlocalization":[{"id":1,"English":"not loaded by InitTable"}]}})";

// Text 10008 has an empty translation, which lets a test tell an empty text from an absent one.
constexpr const char* kTexts = R"({"resultcode":1,"data":{"constantlocalization":[
    {"id":10007,"English":"Fertilizer","ChineseTraditional":"肥料"},
    {"id":10008,"English":"Claim","ChineseTraditional":""}]}})";

TEST_F(TableControllerTest, InitTableFillsTheDesignTablesInListOrder) {
    EXPECT_FALSE(tables->IsInit);
    tables->InitTable(nullptr, Answer(kAllConstant));
    EXPECT_TRUE(tables->IsInit);
    EXPECT_THAT(Keys(tables->TileTable), ElementsAre(3, 1, 2));
    EXPECT_THAT(Keys(tables->DNACountRewardTable), ElementsAre(30, 10, 20));
    EXPECT_EQ(tables->TileTable.Get(1).nametid, 10101);
    EXPECT_EQ(tables->DailyBonusTable.Get(1).RewardSturctures->size(), 1u);
    EXPECT_TRUE(tables->TrashTable.empty()) << "a missing array is an empty table";
    EXPECT_FALSE(tables->ContentTable.has_value()) << "the texts come with their own answer";
}

TEST_F(TableControllerTest, ASecondTableAnswerIsIgnored) {
    tables->InitTable(nullptr, Answer(kAllConstant));
    tables->InitTable(nullptr, Answer(R"({"resultcode":1,"data":{"constanttile":[{"id":9}]}})"));
    EXPECT_THAT(Keys(tables->TileTable), ElementsAre(3, 1, 2));
    // The second answer has no animals; had it been applied even in part, this table could have
    // been emptied.
    EXPECT_THAT(Keys(tables->AnimalTable), ElementsAre(2001001));
}

TEST_F(TableControllerTest, AnswersWithoutTablesChangeNothing) {
    for (const char* text : {"", "not json", "[1,2]", R"({"resultcode":999})"}) {
        tables->InitTable(nullptr, Answer(text));
        tables->InitLocaliztion(nullptr, Answer(text));
        EXPECT_FALSE(tables->IsInit) << text;
        EXPECT_FALSE(tables->ContentTable.has_value()) << text;
    }
    tables->InitTable(nullptr, Answer(kAllConstant));
    EXPECT_TRUE(tables->IsInit) << "a failed answer does not block the next one";
}

TEST_F(TableControllerTest, ARepeatedIdStopsTheBuildAtItsTable) {
    // Built in the order animal, tile, egg, …: the egg table repeats an ID.
    tables->InitTable(nullptr, Answer(R"({"resultcode":1,"data":{
        "constantanimal":[{"id":1}],"constanttile":[{"id":2}],
        "constantegg":[{"id":5},{"id":5}],"constantdna":[{"id":6}]}})"));
    // The tables before the repeated ID stay filled, the egg table does not even keep the first 5,
    // and the DNA table after it is not reached.
    EXPECT_FALSE(tables->IsInit);
    EXPECT_THAT(Keys(tables->AnimalTable), ElementsAre(1));
    EXPECT_THAT(Keys(tables->TileTable), ElementsAre(2));
    EXPECT_THAT(Keys(tables->EggTable), IsEmpty());
    EXPECT_THAT(Keys(tables->DNATable), IsEmpty());
    EXPECT_THAT(lines, ElementsAre("An item with the same key has already been added. Key: 5"));
}

TEST_F(TableControllerTest, EveryTextAnswerReplacesAllTexts) {
    tables->InitLocaliztion(nullptr, Answer(kTexts));
    EXPECT_EQ(tables->GetContentText(10007), "Fertilizer");
    tables->InitLocaliztion(nullptr, Answer(R"({"resultcode":1,"data":{"constantlocalization":[
        {"id":10009,"English":"New"}]}})"));
    EXPECT_EQ(tables->GetContentText(10009), "New");
    // The second answer has no 10007, and the old text is gone: texts are replaced as a whole, not
    // merged.
    EXPECT_EQ(tables->GetContentText(10007), "");
    EXPECT_THAT(lines, ElementsAre("Empty Text, ID:10007"));
}

TEST_F(TableControllerTest, TextLookupFollowsThePlayersLanguage) {
    struct Case {
        bool textsLoaded;
        SystemLanguage language;
        std::int32_t id;
        std::string text;
        std::vector<std::string> log;
    };
    const std::vector<Case> cases = {
        {false, SystemLanguage::English, 10007, "", {"NullReference: _ContentTable"}},
        {true, SystemLanguage::English, 10007, "Fertilizer", {}},
        {true, SystemLanguage::ChineseTraditional, 10007, "肥料", {}},
        {true, SystemLanguage::ChineseTraditional, 10008, "", {}},  // an empty text is a text
        {true, SystemLanguage::French, 10007, "", {"Unsupported Language: French"}},
        {true, static_cast<SystemLanguage>(3), 10007, "", {"Unsupported Language: 3"}},
        {true, SystemLanguage::English, 4242, "", {"Empty Text, ID:4242"}},
        {true, SystemLanguage::English, -1, "", {"Empty Text, ID:-1"}},
    };
    for (const Case& c : cases) {
        // Clears what the previous case loaded, so the outcome does not depend on the order of the
        // cases.
        tables->ContentTable.reset();
        if (c.textsLoaded) tables->InitLocaliztion(nullptr, Answer(kTexts));
        language = c.language;
        // Cleared after the loading, so that the comparison below sees the lines of the lookup
        // alone.
        lines.clear();
        EXPECT_EQ(tables->GetContentText(c.id), c.text) << c.id << " in " << EnumName(c.language);
        EXPECT_EQ(lines, c.log) << c.id << " in " << EnumName(c.language);
    }
}

// A name takes two steps, item ID to nametid and nametid to text: 7 leads to 10007 and then to the
// text. Each step fails with its own log line, as 99 and 8 show.
TEST_F(TableControllerTest, ItemNamesGoThroughTheItemTable) {
    tables->InitTable(nullptr, Answer(kAllConstant));
    tables->InitLocaliztion(nullptr, Answer(kTexts));
    language = SystemLanguage::ChineseTraditional;
    EXPECT_EQ(tables->GetItemTextByID(7), "肥料");
    EXPECT_THAT(lines, IsEmpty());
    EXPECT_EQ(tables->GetItemTextByID(99), "");
    EXPECT_THAT(lines, ElementsAre("NullReference: _ItemTable"));
    lines.clear();
    EXPECT_EQ(tables->GetItemTextByID(8), "") << "an item whose name text is missing";
    EXPECT_THAT(lines, ElementsAre("Empty Text, ID:19999"));
}

TEST_F(TableControllerTest, WithoutALanguageSourceTheDeviceLanguageIsUsed) {
    tables->SetLanguageSource({});
    tables->InitLocaliztion(nullptr, Answer(kTexts));
    DeviceLanguage::Set(SystemLanguage::ChineseTraditional);
    EXPECT_EQ(tables->GetContentText(10007), "肥料");
    // The texts are not loaded again between the two lookups, so the device language has to be
    // asked for at each one.
    DeviceLanguage::Set(SystemLanguage::English);
    EXPECT_EQ(tables->GetContentText(10007), "Fertilizer");
}

} // namespace
} // namespace atl::game
