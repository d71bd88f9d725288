/*
 * Follows the design tables from CSV text to a finished server reply, and for the shipped files on
 * through JSON into the TableController. DesignTables::Load reads the files from a folder, while
 * DesignTables::Read takes their texts in a map together with a folder name that appears in its
 * messages. Either gives a result with a reply or an error text, and warnings do not stop a load.
 * Tests of a single fault start from the minimal set of files and change one of them, so the
 * reported error can have no other cause.
 */
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/json/JsonWriter.hpp"
#include "records/tables/DesignTables.hpp"
#include "game/tables/TableController.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

namespace atl::game {
namespace {

using Files = std::map<std::string, std::string, std::less<>>;

// ATOLL_SOURCE_DIR has to be defined by the build. The path comes from that macro, so the tables
// are not looked up relative to the working directory.
const std::filesystem::path kShipped = std::filesystem::path(ATOLL_SOURCE_DIR) / "assets" / "tables";

// The smallest set of files that loads: every table with a header and one row.
Files MinimalFiles() {
    // The files depend on each other: the text IDs used here are 11001 and 12001, and both need a
    // record in constantlocalization.csv. A test that replaces that file has to keep the two IDs
    // if the load is to succeed.
    Files files;
    files["constantanimal.csv"] = "h\r\n2001001,11001,Custom,200,10,30\r\n";
    files["constantdna.csv"] = "h\r\n3001,body_jelly,Body\r\n";
    files["constantitem.csv"] = "h\r\n1,11001\r\n";
    files["constantdailymission.csv"] = "h\r\n1,11001,UseSeed,10,Amber,0,50\r\n";
    files["constantpurchase.csv"] = "h\r\n1,11001,30,Amber,0,100\r\n";
    files["constantmerchandise.csv"] = "h\r\n1,11001,20,Seed,0,10\r\n";
    files["constantdnacountreward.csv"] = "h\r\n1,3,Amber,0,100\r\n";
    files["constantdnaunlockreward.csv"] = "h\r\n3001,2001001,Amber,0,20\r\n";
    files["constanttrash.csv"] = "h\r\n1,3,Bottle,Amber,0,5,600\r\n";
    files["constanttile.csv"] = "id,nametid,amberprice,cycletime,foodout,maxview,maxdeco\r\n1,11001,100,10,10,2,4\r\n";
    // This record has fifteen columns and leaves out the sixteenth, the description ID, which may
    // be absent.
    files["constantegg.csv"] = "h\r\n1001,12001,300,30,0.8,1.2,1,1,1,1,1,1,1,1,1\r\n";
    files["constantdailybonus.csv"] = "h\r\n1,2,Amber,0,50,Seed,0,10\r\n";
    // Eleven texts follow each ID. Here the first, second and last are filled, and the eight
    // between them are empty, which is allowed.
    files["constantlocalization.csv"] = "h\r\n11001,草地,Grass,,,,,,,,,草地\r\n12001,蛋,Egg,,,,,,,,,蛋\r\n";
    return files;
}

TEST(DesignTablesTest, TheShippedTablesLoadAndReachTheStoreThroughJson) {
    DesignTablesResult result = DesignTables::Load(kShipped);
    ASSERT_TRUE(result.ok()) << result.error;
    const TableServerRespondData& data = *result.respond->data;
    // Tied to the shipped data: adding or removing a daily mission means changing this number.
    EXPECT_EQ(data.constantdailymission.size(), 5u);
    ASSERT_FALSE(data.constantdailybonus.empty());

    engine::Engine engine;
    auto* tables = engine::GameObject::Create("tables")->AddComponent<TableController>();
    GeneralEventArgs answer;
    // The reply goes through JSON text, as an answer from the server would, so this also checks
    // that the written form can be read back. One answer serves both calls below because it
    // carries the tables and the texts.
    answer.Result = json::Write(*result.respond);
    answer.Code = static_cast<std::int32_t>(RTDBResult::Success);
    tables->InitTable(nullptr, answer);
    tables->InitLocaliztion(nullptr, answer);
    ASSERT_TRUE(tables->IsInit);

    // The calendar goes out as day fields and comes back as the same list.
    const DailyBonusTableData& calendar = tables->DailyBonusTable.begin()->second;
    EXPECT_EQ(calendar.RewardSturctures, data.constantdailybonus.front().RewardSturctures);
    // Texts go out in their language fields.
    tables->SetLanguageSource([] { return SystemLanguage::ChineseTraditional; });
    EXPECT_EQ(tables->GetContentText(10008), "領取");
    EXPECT_EQ(tables->GetContentText(tables->TileTable.Get(1).nametid), "草地");
    // The language may change after loading: the next lookup follows the new source without
    // another InitLocaliztion.
    tables->SetLanguageSource([] { return SystemLanguage::English; });
    EXPECT_EQ(tables->GetContentText(tables->EggTable.begin()->second.descriptiontid).empty(), false);
    // Every content ID that the screens show has a text in English and Traditional Chinese.
    for (std::int32_t id : {10003, 10004, 10005, 10008, 10028, 10029, 10030, 10031, 10045, 10046, 10047, 10048,
                            10051, 10052, 10053, 10054, 10055, 10061, 10066, 10067, 10068, 10069, 10072, 10082,
                            10085}) {
        const ContentData* content = tables->ContentTable->TryGet(id);
        // This has to end the test on failure, since the next two lines read through the pointer.
        ASSERT_NE(content, nullptr) << id;
        EXPECT_FALSE(content->English.empty()) << id;
        EXPECT_FALSE(content->ChineseTraditional.empty()) << id;
    }
}

TEST(DesignTablesTest, FillsWhatTheCsvReaderLeavesOut) {
    // The second argument is only a name for messages. The texts come from the map, so no folder
    // called t is needed.
    DesignTablesResult result = DesignTables::Read(MinimalFiles(), "t");
    ASSERT_TRUE(result.ok()) << result.error;
    const TableServerRespondData& data = *result.respond->data;
    const ContentData& grass = data.constantlocalization.front();
    // CSVReader puts the texts in the language map and the rewards in a list. Read carries them
    // over into the separate language and day fields checked here.
    EXPECT_EQ(grass.English, "Grass");
    EXPECT_EQ(grass.ChineseSimplified, "草地");
    const DailyBonusTableData& calendar = data.constantdailybonus.front();
    EXPECT_EQ(calendar.rewardtyped1, RewardType::Amber);
    EXPECT_EQ(calendar.rewardqtyd1, 50);
    EXPECT_EQ(calendar.rewardtyped2, RewardType::Seed);
    // The calendar has two days, so the third day's field keeps its default.
    EXPECT_EQ(calendar.rewardtyped3, RewardType::None);
    EXPECT_EQ(data.constantegg.front().descriptiontid, 0) << "no description column";
}

// Read is stricter than CSVReader. A repeated ID, an empty line between records and a table with a
// header alone all load there but are errors here. One CR LF after the last record is still
// accepted, as the minimal files show.
TEST(DesignTablesTest, ReportsTheFirstBadCell) {
    struct Case {
        std::string file;
        std::string text;
        std::string error;
    };
    // Messages count lines and columns from 1, where CsvError counts from 0: x in the third cell
    // of the first record is 2:3. A calendar's count is checked before its groups, so 99 is
    // reported at 2:2 and not as a missing cell further on. The bytes ed a0 80 would encode a
    // surrogate, which UTF-8 does not allow. Texts with NUL bytes are built with an explicit
    // length or by appending a char, because a plain literal would be cut at the first one.
    const std::vector<Case> cases = {
        {"constanttile.csv", "h\r\n1,11001,x,10,10,2,4\r\n", "t/constanttile.csv:2:3: \"x\" is not an integer"},
        {"constanttile.csv", "h\r\n1,11001,100\r\n", "t/constanttile.csv:2:4: missing cell"},
        {"constanttile.csv", "h\r\n1,11001,1,1,1,1,1\r\n1,11001,2,2,2,2,2\r\n",
         "t/constanttile.csv:3:1: ID 1 repeats line 2"},
        {"constanttile.csv", "h\r\n\r\n1,11001,1,1,1,1,1\r\n", "t/constanttile.csv:2:1: empty line"},
        {"constanttile.csv", "h\n1,11001,1,1,1,1,1\n",
         "t/constanttile.csv:1:2: line feed without carriage return (lines must end with CR LF)"},
        {"constanttile.csv", "h\r\n2,11009,1,1,1,1,1\r\n", "t/constanttile.csv:2:2: text 11009 is not in constantlocalization.csv"},
        {"constantegg.csv", "h\r\n1001,12001,300,30,0.8,1.2,1,1,1,1,1,1,1,1,1,99\r\n",
         "t/constantegg.csv:2:16: text 99 is not in constantlocalization.csv"},
        {"constantegg.csv", "h\r\n1001,12001,300,30,0.8,1.2,1,1,1,1,1,1,1,1,1,abc\r\n",
         "t/constantegg.csv:2:16: \"abc\" is not an integer"},
        {"constantdailybonus.csv", "h\r\n1,31" + std::string(31 * 3 * 2, ',') + "\r\n",
         "t/constantdailybonus.csv:2:2: a calendar has 0 to 30 days, not 31"},
        {"constantdailybonus.csv", "h\r\n1,99,Amber,0,50\r\n", "t/constantdailybonus.csv:2:2: a calendar has 0 to 30 days, not 99"},
        {"constantdailybonus.csv", "h\r\n1,1,Amber,0,50,Seed\r\n2,1,77,0,5\r\n",
         "t/constantdailybonus.csv:3:3: \"77\" is no RewardType member's number"},
        {"constanttile.csv", "", "t/constanttile.csv:1:1: empty file (a header line and records are expected)"},
        {"constanttrash.csv", "h\r\n", "t/constanttrash.csv:2:1: no records after the header line"},
        {"constanttrash.csv", "h", "t/constanttrash.csv:2:1: no records after the header line"},
        {"constanttile.csv", std::string("\xff\xfei\0d\0\r\0\n\0", 10), "t/constanttile.csv:1:1: UTF-16 text; save the table as UTF-8"},
        {"constanttile.csv", "h\r\n1,11001,100,10,10,2,4\r\n2,11001,1\xc3(,1,1,1,1\r\n",
         "t/constanttile.csv:3:3: invalid UTF-8 (byte 0xc3)"},
        {"constanttile.csv", "h\r\n1,11001,100,10,10,2,4\r\n2,11001,1,1,1,\"a\xed\xa0\x80\",1\r\n",
         "t/constanttile.csv:3:6: invalid UTF-8 (byte 0xed)"},
        {"constanttile.csv", std::string("h\r\n1,11001,100,10,10,2,4\r\n2,11001,1,1") + '\0' + ",1,1,1\r\n",
         "t/constanttile.csv:3:4: NUL byte"},
        {"constanttile.csv", "h\r\n-1,11001,100,10,10,2,4\r\n", "t/constanttile.csv:2:1: ID -1 is negative"},
        {"constanttile.csv", "h\r\n1,11001,-100,10,10,2,4\r\n", "t/constanttile.csv:2:3: price -100 is negative"},
        {"constantegg.csv", "h\r\n1001,12001,-3,30,0.8,1.2,1,1,1,1,1,1,1,1,1\r\n", "t/constantegg.csv:2:3: price -3 is negative"},
        {"constantlocalization.csv", "h\r\n11001,\"two\r\nlines\",Grass\r\n12001,x,Egg\r\n",
         "t/constantlocalization.csv:2:2: a quoted text does not end on its line (line breaks inside quotes are not allowed)"},
        {"constanttile.csv", "h\r\n1,11001,100,10,10,2,4\r\n2,11001,\x1b[2J,1,1,1,1\r\n",
         "t/constanttile.csv:3:3: \"\\x1b[2J\" is not an integer"},
        {"constantdailybonus.csv", "h\r\n1,-1\r\n", "t/constantdailybonus.csv:2:2: a calendar has 0 to 30 days, not -1"},
        {"constantdailymission.csv", "h\r\n1,11001,Collect,1,Amber,0,1\r\n",
         "t/constantdailymission.csv:2:3: \"Collect\" is not a MissionType name or number"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh set, so a bad file from one case cannot reach the next.
        Files files = MinimalFiles();
        files[c.file] = c.text;
        DesignTablesResult result = DesignTables::Read(files, "t");
        EXPECT_FALSE(result.ok()) << c.text;
        EXPECT_EQ(result.error, c.error) << c.text;
    }

    // A file that is not in the map has no position to report, so the message stops after its
    // name.
    Files files = MinimalFiles();
    files.erase("constanttrash.csv");
    EXPECT_EQ(DesignTables::Read(files, "t").error, "t/constanttrash.csv: missing");
}

TEST(DesignTablesTest, ACalendarOfThirtyOneDaysIsRefused) {
    // The day groups are all well formed here, unlike the row of bare commas in the cases above,
    // so the limit of 30 is the only reason to refuse the row.
    std::string row = "h\r\n1,31";
    for (int day = 0; day < 31; ++day) row += ",Amber,0,1";
    Files files = MinimalFiles();
    files["constantdailybonus.csv"] = row + "\r\n";
    EXPECT_EQ(DesignTables::Read(files, "t").error, "t/constantdailybonus.csv:2:2: a calendar has 0 to 30 days, not 31");
}

TEST(DesignTablesTest, QuotedTextsMayHoldCommasQuotesAndLineFeeds) {
    Files files = MinimalFiles();
    // A lone line feed inside quotes is part of the text. A CR LF there ends the line even inside
    // quotes, which is the error shown for constantlocalization.csv in the cases above.
    files["constantlocalization.csv"] =
        "h\r\n11001,\"a, \"\"b\"\"\nc\",Grass,,,,,,,,,\r\n12001,蛋,Egg,,,,,,,,,蛋\r\n";
    DesignTablesResult result = DesignTables::Read(files, "t");
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.respond->data->constantlocalization.front().ChineseTraditional, "a, \"b\"\nc");
}

TEST(DesignTablesTest, TextAfterAClosingQuoteSplitsTheCellAndIsWarnedAbout) {
    Files files = MinimalFiles();
    // The split moves the rest of the record along by one cell: cd lands in the English column and
    // Grass in the one after it. That is why such a cell deserves a warning although the load
    // succeeds.
    files["constantlocalization.csv"] = "h\r\n11001,\"ab\"cd,Grass,,,,,,,,,\r\n12001,\"x\",\"y\",,,,,,,,,z\r\n";
    DesignTablesResult result = DesignTables::Read(files, "t");
    ASSERT_TRUE(result.ok()) << result.error;
    // The splitting rule stays: ab and cd are two cells.
    EXPECT_EQ(result.respond->data->constantlocalization.front().ChineseTraditional, "ab");
    // The second record gives no warning, because a comma stands between its two quoted cells.
    EXPECT_EQ(result.warnings,
              std::vector<std::string>{"t/constantlocalization.csv:2:2: text after a closing quote starts a cell of its own"});
    EXPECT_TRUE(DesignTables::Read(MinimalFiles(), "t").warnings.empty());
}

TEST(DesignTablesTest, AMissingFolderIsReported) {
    DesignTablesResult result = DesignTables::Load("/nonexistent/tables");
    EXPECT_FALSE(result.ok());
    // The expected text depends on the order of loading: with no files at all, the tile table is
    // the one reported.
    EXPECT_EQ(result.error, "/nonexistent/tables/constanttile.csv: cannot be opened");
}

TEST(DesignTablesTest, AFileThatCannotBeReadIsReportedNotTakenAsEmpty) {
    // A folder of this process's own: other builds may run the same test at once.
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("unreadable-design-tables-" + std::to_string(::getpid()));
    // An earlier run that stopped at a failed ASSERT may have left a folder behind, and process
    // numbers are reused.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Binary mode keeps the CR LF line ends as they are. Each stream is a temporary that closes at
    // the end of its statement, so the files are complete before Load reads them.
    for (const auto& [name, text] : MinimalFiles()) std::ofstream(folder / name, std::ios::binary) << text;
    ASSERT_TRUE(DesignTables::Load(folder).ok()) << "the files as written load";

    // A folder where a table should be opens but cannot be read.
    std::filesystem::remove(folder / "constantpurchase.csv");
    std::filesystem::create_directory(folder / "constantpurchase.csv");
    DesignTablesResult result = DesignTables::Load(folder);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error, (folder / "constantpurchase.csv").string() + ": not a regular file");

    // A FIFO is refused at once: opening it for reading would wait for a writer forever.
    std::filesystem::remove(folder / "constantpurchase.csv");
    // mkfifo fails if the name is already taken, so the folder has to be removed first; it is
    // empty, which lets a plain remove delete it.
    ASSERT_EQ(::mkfifo((folder / "constantpurchase.csv").c_str(), 0600), 0);
    result = DesignTables::Load(folder);
    EXPECT_EQ(result.error, (folder / "constantpurchase.csv").string() + ": not a regular file");
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace atl::game
