// The game tables: cutting and mapping CSV design tables, and decoding the
// table answers of sign-in into the thirteen tables of the store.

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/json/JsonReader.hpp"
#include "engine/json/JsonWriter.hpp"
#include "records/tables/CSVReader.hpp"
#include "records/tables/ContentData.hpp"
#include "records/tables/CsvText.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "game/tables/TableController.hpp"
#include "records/tables/TableServerRespond.hpp"
#include "records/tables/TileTableData.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace atl::game;

// Signed on purpose: the row loops count with an int from 1 up to and including this value. The
// CSVReader checks below expect one entry more than this, 10001 for 10000 rows.
constexpr int kCsvRows = 10000;
// Unsigned so that it compares directly with the size of ContentTable; the loop that makes the
// texts casts it back to int.
constexpr std::size_t kTexts = 370;

// A tile-like table: numbers only.
const std::string& NumberCsv() {
    // The lambda runs once, on the first call, and later calls return the same string. Benchmarks
    // fetch the reference before their timed loop, so generating the rows is not measured.
    static const std::string text = [] {
        std::string out = "id,nametid,amberprice,cycletime,foodout,maxview,maxdeco\r\n";
        for (int i = 1; i <= kCsvRows; ++i) {
            // Row 1 reads 1,11001,101,6,4,2,4. The remainders keep the prices within 100 to 999,
            // the cycle times within 5 to 59 and the food within 3 to 42, while the ids stay
            // unique.
            out += std::to_string(i) + "," + std::to_string(11000 + i) + "," + std::to_string(100 + i % 900) + "," +
                   std::to_string(5 + i % 55) + "," + std::to_string(3 + i % 40) + ",2,4\r\n";
        }
        return out;
    }();
    return text;
}

// A text table: eleven languages per line, some quoted with commas and quotes.
const std::string& TextCsv() {
    static const std::string text = [] {
        std::string out = "id,ChineseTraditional,English,Spanish,Portuguese,Russian,Japanese,Korean,Thai,"
                          "Vietnamese,Indonesian,ChineseSimplified\r\n";
        for (int i = 1; i <= kCsvRows; ++i) {
            // Ids run from 10001 to 20000. The appends that follow must keep the column order of
            // the header, since each one adds the next languages of the same line.
            out += std::to_string(10000 + i);
            out += ",收集琥珀 {0} 次，獲得獎勵";
            // The one quoted field of the line. Its comma is text and not a separator, and each
            // doubled quote stands for a single one, so the field decodes to: Collect amber {0}
            // times, then claim your "reward".
            out += ",\"Collect amber {0} times, then claim your \"\"reward\"\"\"";
            out += ",Recoge ámbar {0} veces,Colete âmbar {0} vezes,Соберите янтарь {0} раз";
            out += ",琥珀を{0}回集めよう,호박을 {0}번 모으세요,เก็บอำพัน {0} ครั้ง";
            out += ",Thu thập hổ phách {0} lần,Kumpulkan amber {0} kali,收集琥珀 {0} 次，获得奖励\r\n";
        }
        return out;
    }();
    return text;
}

void BM_SplitCsvGridNumbers(benchmark::State& state) {
    const std::string& text = NumberCsv();
    for (auto _ : state) {
        // The grid lives for one iteration, so the time covers freeing it as well as cutting the
        // text.
        CsvGrid grid = SplitCsvGrid(text);
        benchmark::DoNotOptimize(grid);
    }
    // Total bytes over all iterations, from which the library reports throughput. The size counts
    // bytes, not characters, which matters for the text table with its multi-byte letters.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_SplitCsvGridNumbers)->Unit(benchmark::kMicrosecond);

void BM_SplitCsvGridTexts(benchmark::State& state) {
    const std::string& text = TextCsv();
    for (auto _ : state) {
        CsvGrid grid = SplitCsvGrid(text);
        benchmark::DoNotOptimize(grid);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_SplitCsvGridTexts)->Unit(benchmark::kMicrosecond);

void BM_CsvReaderTiles(benchmark::State& state) {
    const std::string& text = NumberCsv();
    for (auto _ : state) {
        auto result = CSVReader<TileTableData>::CreateTable(text);
        // A load that fails or yields the wrong number of entries is reported as an error, so that
        // a quick failure does not pass for a fast result.
        if (!result.ok() || result.table.size() != kCsvRows + 1) state.SkipWithError("tile table did not load");
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_CsvReaderTiles)->Unit(benchmark::kMicrosecond);

void BM_CsvReaderTexts(benchmark::State& state) {
    const std::string& text = TextCsv();
    for (auto _ : state) {
        auto result = CSVReader<ContentData>::CreateTable(text);
        if (!result.ok() || result.table.size() != kCsvRows + 1) state.SkipWithError("text table did not load");
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_CsvReaderTexts)->Unit(benchmark::kMicrosecond);

// A sign-in's worth of design data: modest tables and a text table in eleven
// languages that makes up most of the answer, about 330 KB in all.
TableServerRespond MakeAnswer() {
    TableServerRespond respond;
    respond.resultcode = ServerRespondCode::Success;
    // The payload is optional and has to be created before it can be filled. The reference stays
    // valid because nothing below replaces the payload.
    TableServerRespondData& data = respond.data.emplace();
    for (int i = 1; i <= 30; ++i) data.constanttile.push_back({i, 11000 + i, 100 * i, 5 + i, 10 + i, 2, 4});
    for (int i = 1; i <= 12; ++i) {
        // Egg 1 is {1001, 12001, 300, 30, 0.8, 1.3} and egg 12 ends its range at 2.4. The last
        // initializer stays empty, and descriptiontid is set by name afterwards.
        EggTableData egg{1000 + i, 12000 + i, 300 * i, 30 * i, 0.8f, 1.2f + 0.1f * static_cast<float>(i), std::nullopt};
        egg.descriptiontid = 12100 + i;
        data.constantegg.push_back(egg);
    }
    for (int i = 1; i <= 60; ++i) {
        // Every third animal gets the Custom skin, 20 of the 60; the others are Normal.
        data.constantanimal.push_back(
            {2000000 + i, 13000 + i, i % 3 ? AnimalSkinType::Normal : AnimalSkinType::Custom, 200 + i, 10 + i, 30});
    }
    for (int i = 1; i <= 180; ++i) {
        // The slot number cycles through 1 to 9, so the 180 pieces spread evenly, 20 to a slot.
        // Piece 1 goes to slot 2 and piece 9 to slot 1.
        data.constantdna.push_back({3000 + i, "skin_piece_" + std::to_string(i), static_cast<AnimalSlotType>(1 + i % 9)});
        // Each piece has a reward under the same id. All of them carry 2000001, the id of the
        // first animal made above, with quantities from 20 to 24.
        data.constantdnaunlockreward.push_back({3000 + i, 2000001, RewardType::Amber, 0, 20 + i % 5});
    }
    for (int i = 1; i <= 40; ++i) data.constantitem.push_back({i, 14000 + i});
    for (int i = 1; i <= 5; ++i) {
        data.constantdailymission.push_back(
            {i, 15000 + i, static_cast<MissionType>(i), 5 * i, RewardType::Amber, 0, 10 * i});
    }
    DailyBonusTableData calendar;
    calendar.id = 1;
    calendar.rewardqty = 30;
    // The entries of kDayFields hold pointers to members, so one loop fills the separate fields of
    // each day. The dot binds tighter than the .* operator, so calendar.*day.type means
    // calendar.*(day.type).
    for (const auto& day : DailyBonusTableData::kDayFields) {
        calendar.*day.type = RewardType::Seed;
        calendar.*day.quantity = 10;
    }
    data.constantdailybonus.push_back(calendar);
    for (int i = 1; i <= 12; ++i) {
        data.constantpurchase.push_back({i, 16000 + i, 30 * i, RewardType::Amber, 0, 100 * i});
        // The reward type cycles through the values 4, 5 and 3, which gives four goods of each
        // kind.
        data.constantmerchandise.push_back({i, 17000 + i, 20 * i, static_cast<RewardType>(3 + i % 3), 0, 10 * i});
    }
    for (int i = 1; i <= 20; ++i) data.constantdnacountreward.push_back({i, 3 * i, RewardType::Amber, 0, 100 * i});
    for (int i = 1; i <= 12; ++i) {
        data.constanttrash.push_back({i, 1.5f * static_cast<float>(i), "trash " + std::to_string(i), RewardType::Food, 0, 5, 600});
    }
    // Ids start at 10000 here, not 10001 as in the CSV text, and end at 10369. The number appended
    // to each string makes every text distinct.
    for (int i = 0; i < static_cast<int>(kTexts); ++i) {
        ContentData text;
        text.id = 10000 + i;
        const std::string n = std::to_string(i);
        text.ChineseTraditional = "收集琥珀 {0} 次，獲得獎勵 " + n;
        text.English = "Collect amber {0} times and claim reward " + n;
        text.Spanish = "Recoge ámbar {0} veces y reclama la recompensa " + n;
        text.Portuguese = "Colete âmbar {0} vezes e resgate a recompensa " + n;
        text.Russian = "Соберите янтарь {0} раз и получите награду " + n;
        text.Japanese = "琥珀を{0}回集めて報酬を受け取ろう " + n;
        text.Korean = "호박을 {0}번 모으고 보상을 받으세요 " + n;
        text.Thai = "เก็บอำพัน {0} ครั้งแล้วรับรางวัล " + n;
        text.Vietnamese = "Thu thập hổ phách {0} lần và nhận thưởng " + n;
        text.Indonesian = "Kumpulkan amber {0} kali dan klaim hadiah " + n;
        text.ChineseSimplified = "收集琥珀 {0} 次，获得奖励 " + n;
        data.constantlocalization.push_back(std::move(text));
    }
    return respond;
}

const std::string& FullAnswer() {
    static const std::string text = atl::json::Write(MakeAnswer());
    return text;
}

// The two answers of sign-in: the design tables, and the texts alone.
const std::string& TablesAnswer() {
    static const std::string text = [] {
        TableServerRespond respond = MakeAnswer();
        // Builds the whole answer, then empties the text list; the other tables stay as they were.
        respond.data->constantlocalization.clear();
        return atl::json::Write(respond);
    }();
    return text;
}
const std::string& TextsAnswer() {
    static const std::string text = [] {
        TableServerRespond respond;
        respond.resultcode = ServerRespondCode::Success;
        // The temporary answer lives until the end of this statement, long enough for its texts to
        // be copied out. The other tables are left as a new payload has them.
        respond.data.emplace().constantlocalization = MakeAnswer().data->constantlocalization;
        return atl::json::Write(respond);
    }();
    return text;
}

void BM_ReadFullTableAnswer(benchmark::State& state) {
    const std::string& text = FullAnswer();
    for (auto _ : state) {
        // Parses the combined document, tables and texts together, whereas the store benchmark
        // below reads them as two answers.
        auto respond = atl::json::Read<TableServerRespond>(text);
        if (!respond || !respond->data) state.SkipWithError("answer did not read");
        benchmark::DoNotOptimize(respond);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.counters["answer_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadFullTableAnswer)->Unit(benchmark::kMicrosecond);

// What sign-in does: both answers handed to the store, which fills its thirteen tables.
void BM_StoreFromSignInAnswers(benchmark::State& state) {
    // Declared before the game object is created, so the engine exists for the whole life of the
    // component used below.
    atl::engine::Engine engine;
    auto* tables = atl::engine::GameObject::Create("tables")->AddComponent<TableController>();
    atl::game::GeneralEventArgs tablesAnswer;
    tablesAnswer.Result = TablesAnswer();
    tablesAnswer.Code = 1;
    atl::game::GeneralEventArgs textsAnswer;
    textsAnswer.Result = TextsAnswer();
    textsAnswer.Code = 1;
    for (auto _ : state) {
        // Clearing the flag makes the check below prove that this round filled the store; a value
        // left from the previous round would satisfy it too.
        tables->IsInit = false;
        tables->InitTable(nullptr, tablesAnswer);
        tables->InitLocaliztion(nullptr, textsAnswer);
        // The table pointer is tested before its size is read. The count has to equal the number
        // of texts exactly, with no extra entry as in the CSV checks.
        if (!tables->IsInit || !tables->ContentTable || tables->ContentTable->size() != kTexts) {
            state.SkipWithError("store did not fill");
        }
        // The results end up inside the component and not in a local value, so this makes the
        // compiler treat those writes as observed.
        benchmark::ClobberMemory();
    }
    // One iteration consumes both answers, so throughput counts their combined size.
    const auto bytes = static_cast<std::int64_t>(tablesAnswer.Result.size() + textsAnswer.Result.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
    state.counters["answer_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_StoreFromSignInAnswers)->Unit(benchmark::kMicrosecond);

} // namespace

// Expands to main, so it has to stand outside the unnamed namespace. The BENCHMARK lines register
// their functions during static initialization, before main runs them.
BENCHMARK_MAIN();
