/*
 * Checks the way from CSV text to typed tables at three depths: SplitCsvGrid cuts text into cells,
 * CSVReader::mapping turns a grid into records in a caller's map, and CreateTable goes from text
 * to a result that holds either a table or the first error. Most tests use the tile record, whose
 * seven columns are read as integers. Later ones cover records with enumerations, decimals, reward
 * lists and maps. The tests do not depend on one another; the one piece of outside state is the
 * log sink, which one test replaces and then resets.
 */
#include "engine/core/Log.hpp"
#include "records/tables/CSVReader.hpp"
#include "records/tables/ContentData.hpp"
#include "records/tables/DailyBonusTableData.hpp"
#include "records/tables/EggTableData.hpp"
#include "records/tables/MerchandiseTableData.hpp"
#include "records/tables/MissionTableData.hpp"
#include "records/tables/PurchaseTableData.hpp"
#include "records/tables/TileTableData.hpp"
#include "records/tables/TrashTableData.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace atl::game {
namespace {

using testing::ElementsAre;

// Cells are matched to fields by position, so the names carry no meaning for the reader, and other
// tests here use a bare h as the header. The CR LF at the end lets a test append its first record
// directly.
constexpr const char* kTileHeader = "id,nametid,amberprice,cycletime,foodout,maxview,maxdeco\r\n";

// Lists the IDs in the map's own iteration order, so a test can check where a record stands as
// well as whether it is there.
std::vector<std::int32_t> Keys(const OrderedMap<std::int32_t, TileTableData>& table) {
    std::vector<std::int32_t> keys;
    for (const auto& [id, record] : table) keys.push_back(id);
    return keys;
}

TEST(CsvGridTest, HasAnExtraColumnAndRowOfAbsentCells) {
    CsvGrid grid = SplitCsvGrid("a,b,c\r\nd\r\n,");
    // Three lines, the widest with three cells.
    EXPECT_EQ(grid.ColumnCount(), 4);
    EXPECT_EQ(grid.RowCount(), 4);
    // Cell takes the column first and the line second. (2, 0) is the third cell of the first line,
    // and (0, 2) below is the first cell of the third line, where a lone comma makes two empty
    // cells.
    EXPECT_EQ(grid.Cell(2, 0), "c");
    EXPECT_EQ(grid.Cell(1, 1), std::nullopt) << "a short line leaves its missing cells absent";
    EXPECT_EQ(grid.Cell(3, 0), std::nullopt) << "the extra column is absent";
    EXPECT_EQ(grid.Cell(0, 3), std::nullopt) << "the extra row is absent";
    EXPECT_EQ(grid.Cell(0, 2), "") << "an empty field is an empty cell, not an absent one";
    EXPECT_EQ(grid.Cell(1, 2), "");
}

TEST(CsvGridTest, OnlyCarriageReturnLineFeedEndsALine) {
    CsvGrid grid = SplitCsvGrid("h\r\n1,a\n2,b\r\n");
    ASSERT_EQ(grid.LineCount(), 3) << "a lone line feed does not end a line; the final CRLF leaves an empty line";
    // The line feed itself reads as one more, empty, cell.
    EXPECT_EQ(grid.CellCount(1), 5);
    EXPECT_EQ(grid.Cell(2, 1), "");
    EXPECT_EQ(grid.Cell(4, 1), "b");
    EXPECT_EQ(grid.CellCount(2), 0);
}

TEST(CsvGridTest, CollapsesDoubledQuotesInEveryCell) {
    // The line splitter by itself keeps doubled quotes. Turning each pair into one quote is a
    // further step in building the grid, and it looks at each cell whether or not it was quoted.
    CsvGrid grid = SplitCsvGrid(R"("x,""y""",a""b,"")");
    EXPECT_EQ(grid.Cell(0, 0), R"(x,"y")");
    EXPECT_EQ(grid.Cell(1, 0), R"(a"b)") << "unquoted cells are collapsed too";
    EXPECT_EQ(grid.Cell(2, 0), R"(")") << "two quotes alone read as a plain field holding one quote";
}

TEST(CsvGridTest, DebugOutputPrintsTheLinesWithoutTheExtraColumn) {
    std::vector<std::string> lines;
    // The sink refers to the local vector, so it has to be removed before the test returns; a
    // later log call would otherwise write to a destroyed object.
    engine::Log::SetSink([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    DebugOutputGrid(SplitCsvGrid("a,b\r\nc"));
    engine::Log::SetSink({});
    // The whole grid arrives as one log entry with its line feeds escaped. A bar follows each
    // cell, so the short second line ends in two: one after c and one after its absent second
    // cell.
    EXPECT_THAT(lines, ElementsAre("a|b|\\x0ac||\\x0a"));
}

TEST(CsvReaderTest, ReadsRowsByPositionAfterTheHeader) {
    // The first record shows what is tolerated: blanks around a number, a leading plus sign, and
    // cells beyond the seventh, which are ignored.
    auto result = CSVReader<TileTableData>::CreateTable(std::string(kTileHeader) +
                                                        "3, 10003 ,500,+30,7,2,4,extra,cells\r\n"
                                                        "1,10001,100,10,5,1,3");
    ASSERT_TRUE(result.ok()) << result.error->reason;
    EXPECT_THAT(Keys(result.table), ElementsAre(3, 1)) << "records keep the order of the lines";
    EXPECT_EQ(result.table.Get(3), (TileTableData{3, 10003, 500, 30, 7, 2, 4}));
}

TEST(CsvReaderTest, ALaterDuplicateReplacesTheEarlierRecordInItsPlace) {
    auto result = CSVReader<TileTableData>::CreateTable(std::string(kTileHeader) +
                                                        "1,10001,100,10,5,1,3\r\n"
                                                        "2,10002,200,10,5,1,3\r\n"
                                                        "1,10009,900,10,5,1,3");
    ASSERT_TRUE(result.ok());
    // Only the reader is this lenient. DesignTables::Read reports a repeated ID as an error.
    EXPECT_THAT(Keys(result.table), ElementsAre(1, 2));
    EXPECT_EQ(result.table.Get(1).nametid, 10009);
}

TEST(CsvReaderTest, EmptyLinesBecomeDefaultRecordsUnderIdZero) {
    // The final CR LF leaves an empty last line, and that line becomes a record too. Code that
    // walks such a table has to expect an entry under key 0 that no one wrote.
    auto result = CSVReader<TileTableData>::CreateTable(std::string(kTileHeader) + "5,10005,1,1,1,1,1\r\n");
    ASSERT_TRUE(result.ok());
    EXPECT_THAT(Keys(result.table), ElementsAre(5, 0));
    EXPECT_EQ(result.table.Get(0), TileTableData{});
}

TEST(CsvReaderTest, HeaderAloneOrNothingGivesAnEmptyTable) {
    // The third text looks like a valid record, but the first line is taken as the header whatever
    // it holds, so no record is left.
    for (const char* text : {"", "id,nametid", "5,10005,1,1,1,1,1"}) {
        auto result = CSVReader<TileTableData>::CreateTable(text);
        EXPECT_TRUE(result.ok());
        EXPECT_TRUE(result.table.empty()) << testing::PrintToString(text);
    }
}

TEST(CsvReaderTest, TheFirstBadCellAbandonsTheWholeLoad) {
    struct Case {
        std::string rows;
        CsvError error;
    };
    const std::vector<Case> cases = {
        {"1,10001,100,10,5,1,3\r\n2,10002,abc,10,5,1,3", {2, 2, "\"abc\" is not an integer"}},
        {"1,10001,100,10,5,1", {1, 6, "missing cell"}},
        {"1,10001,,10,5,1,3", {1, 2, "\"\" is not an integer"}},
        {"1,10001,2147483648,10,5,1,3", {1, 2, "\"2147483648\" is out of range for an integer"}},
        {"1,10001,1.5,10,5,1,3", {1, 2, "\"1.5\" is not an integer"}},
        {"x,10001,1,10,5,1,3", {1, 0, "\"x\" is not an integer"}},
    };
    for (const Case& c : cases) {
        auto result = CSVReader<TileTableData>::CreateTable(kTileHeader + c.rows);
        ASSERT_FALSE(result.ok()) << c.rows;
        EXPECT_EQ(*result.error, c.error) << c.rows;
        EXPECT_TRUE(result.table.empty()) << "no partial table";
    }
}

TEST(CsvReaderTest, MappingLeavesTheTargetUnchangedOnFailure) {
    CSVReader<TileTableData> reader;
    OrderedMap<std::int32_t, TileTableData> records;
    records.Assign(7, TileTableData{7});
    // The first record converts and the second fails at x. Writing straight into the map would
    // leave ID 1 behind, and clearing it first would lose ID 7; the checks below catch both.
    auto error = reader.mapping(SplitCsvGrid(std::string(kTileHeader) + "1,2,3,4,5,6,7\r\n2,x"), records);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(records.size(), 1u);
    EXPECT_TRUE(records.contains(7));
}

TEST(CsvReaderTest, ConvertsEnumerationsByNameOrNumberAndDecimals) {
    auto missions = CSVReader<MissionTableData>::CreateTable(
        "h\r\n1,20001,UseSeed,5,Amber,0,10\r\n2,20002, 6 ,3,4,0,20\r\n3,20003,useseed,1,Amber,0,1");
    ASSERT_FALSE(missions.ok()) << "enumeration names are case-sensitive";
    EXPECT_EQ(*missions.error, (CsvError{3, 2, "\"useseed\" is not a MissionType name or number"}));

    // Without the third record the same rows load. The cell with 6 between blanks is read as a
    // number and gives CollectLitter, and the reward cell 4 gives Seed.
    missions = CSVReader<MissionTableData>::CreateTable("h\r\n1,20001,UseSeed,5,Amber,0,10\r\n2,20002, 6 ,3,4,0,20");
    ASSERT_TRUE(missions.ok());
    EXPECT_EQ(missions.table.Get(1).missiontype, MissionType::UseSeed);
    EXPECT_EQ(missions.table.Get(1).rewardtype, RewardType::Amber);
    EXPECT_EQ(missions.table.Get(2).missiontype, MissionType::CollectLitter);
    EXPECT_EQ(missions.table.Get(2).rewardtype, RewardType::Seed);

    // The quoted comma stays inside the name, so the columns after it keep their places.
    auto trash = CSVReader<TrashTableData>::CreateTable("h\r\n4,2.5,\"Bottle, glass\",Food,0,3,60");
    ASSERT_TRUE(trash.ok());
    EXPECT_FLOAT_EQ(trash.table.Get(4).conditiontime, 2.5f);
    EXPECT_EQ(trash.table.Get(4).trashname, "Bottle, glass");
}

TEST(CsvReaderTest, EggRowsCarrySlotRatesButNoDescription) {
    // The record has six leading columns, nine slot rates from 1 to 9, and 77 in a sixteenth
    // column. The rates rise with the column, so Body at 1 and Tail at 9 fix both ends of the slot
    // order.
    auto result = CSVReader<EggTableData>::CreateTable(
        "h\r\n1001,30001,300,60,0.5,1.5,1,2,3,4,5,6,7,8,9,77\r\n\r\n");
    ASSERT_TRUE(result.ok());
    const EggTableData& egg = result.table.Get(1001);
    ASSERT_TRUE(egg.SlotRate.has_value());
    ASSERT_EQ(egg.SlotRate->size(), 9u);
    EXPECT_FLOAT_EQ(egg.SlotRate->Get(AnimalSlotType::Body), 1);
    EXPECT_FLOAT_EQ(egg.SlotRate->Get(AnimalSlotType::Tail), 9);
    EXPECT_EQ(egg.descriptiontid, 0) << "the description ID comes from JSON only";
    // The empty line still gets its (empty) rate map.
    ASSERT_TRUE(result.table.Get(0).SlotRate.has_value());
    EXPECT_TRUE(result.table.Get(0).SlotRate->empty());
}

TEST(CsvReaderTest, DailyBonusRowsListEveryGroupOfTheirCount) {
    // Two cells come before the groups and each group takes three. The second record announces two
    // groups but holds one, so reading stops at column 2 + 3 = 5.
    auto result = CSVReader<DailyBonusTableData>::CreateTable(
        "h\r\n1,3,Amber,0,10,None,0,0,Seed,0,5,Food,0,99\r\n2,2,Amber,0,10\r\n");
    ASSERT_FALSE(result.ok()) << "a count beyond the row's groups runs into absent cells";
    EXPECT_EQ(*result.error, (CsvError{2, 5, "missing cell"}));

    // The count decides, not the width of the row: with a count of 3 the fourth group, Food, is
    // not read. The None group in the middle still takes its place in the list, so later days do
    // not move up.
    result = CSVReader<DailyBonusTableData>::CreateTable("h\r\n1,3,Amber,0,10,None,0,0,Seed,0,5,Food,0,99\r\n");
    ASSERT_TRUE(result.ok());
    const DailyBonusTableData& calendar = result.table.Get(1);
    ASSERT_TRUE(calendar.RewardSturctures.has_value());
    EXPECT_THAT(*calendar.RewardSturctures,
                ElementsAre(RewardSturcture{RewardType::Amber, 0, 10}, RewardSturcture{RewardType::None, 0, 0},
                            RewardSturcture{RewardType::Seed, 0, 5}));
    EXPECT_EQ(calendar.rewardtyped1, RewardType::None) << "the day fields stay at 0";
    EXPECT_EQ(calendar.rewardqtyd1, 0);
    EXPECT_FALSE(result.table.Get(0).RewardSturctures.has_value()) << "an empty line leaves the list absent";
}

// Runs the same checks on either offer type, which must have the five fields read below. A failed
// ASSERT leaves only this function, so the calling test goes on to its next shop.
template <class Offer>
void ExpectOfferColumns() {
    // The Battery record ends after its fifth cell, so column 5, the quantity, is absent.
    auto result = CSVReader<Offer>::CreateTable("h\r\n40001,10071,250,Item,7,3\r\n40002,10072,9,Battery,0\r\n");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(*result.error, (CsvError{2, 5, "missing cell"}));

    result = CSVReader<Offer>::CreateTable("h\r\n40001,10071,250,Item,7,3");
    ASSERT_TRUE(result.ok());
    const Offer& offer = result.table.Get(40001);
    EXPECT_EQ(offer.nametid, 10071);
    EXPECT_EQ(offer.price, 250);
    EXPECT_EQ(offer.itemtype, RewardType::Item);
    EXPECT_EQ(offer.itemid, 7);
    EXPECT_EQ(offer.itemqty, 3);
}

TEST(CsvReaderTest, ShopOffersReadTheirSixColumns) {
    {
        // Failures inside the helper point to the same lines for both types, so the trace tells
        // which shop was being checked. The braces end it before the next one starts.
        SCOPED_TRACE("amber shop");
        ExpectOfferColumns<PurchaseTableData>();
    }
    {
        SCOPED_TRACE("merchandise shop");
        ExpectOfferColumns<MerchandiseTableData>();
    }
}

TEST(CsvReaderTest, ContentRowsFillTheLanguageMapOnly) {
    std::string row = "h\r\n10003";
    // The texts stand in the order of the language columns after the ID. Each names its language,
    // so a shifted column shows up as a wrong text in the checks on the first, second and last.
    const char* texts[] = {"zh-TW", "en", "es", "pt", "ru", "ja", "ko", "th", "vi", "id", "zh-CN"};
    for (const char* text : texts) row += std::string(",") + text;
    auto result = CSVReader<ContentData>::CreateTable(row);
    ASSERT_TRUE(result.ok());
    const ContentData& content = result.table.Get(10003);
    ASSERT_EQ(content.textDic.size(), 11u);
    EXPECT_EQ(content.textDic.Get(SystemLanguage::ChineseTraditional), "zh-TW");
    EXPECT_EQ(content.textDic.Get(SystemLanguage::English), "en");
    EXPECT_EQ(content.textDic.Get(SystemLanguage::ChineseSimplified), "zh-CN");
    EXPECT_EQ(content.English, "") << "the CSV path leaves the language fields empty";
}

} // namespace
} // namespace atl::game
