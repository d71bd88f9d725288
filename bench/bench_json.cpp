// Reading a table answer of a few hundred KB: the JSON mapper (simdjson parse
// plus the walk over the records' field lists) against simdjson's parse alone
// and nlohmann's parse, and the writer on the same records.

#include "engine/json/Fields.hpp"
#include "engine/json/JsonReader.hpp"
#include "engine/json/JsonWriter.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The values are not contiguous, so a number cast to Kind has to be 0, 1 or 7 to name an
// enumerator. MakeTables gives tiles and animals 0 or 1, and missions 1 or 7.
enum class Kind : int { Plain = 0, Custom = 1, Rare = 7 };

// MakeTables fills the row types by position, so their member order matters: swapping two int
// members here would still compile but put the values under the wrong names.
struct TileRow {
    int id = 0;
    int nametid = 0;
    int amberprice = 0;
    int cycletime = 0;
    int foodout = 0;
    int maxview = 0;
    int maxdeco = 0;
    float rate = 0;
    bool enabled = false;
    Kind kind = Kind::Plain;
    ATOLL_JSON_FIELDS(TileRow, id, nametid, amberprice, cycletime, foodout, maxview, maxdeco, rate, enabled, kind)
};

struct AnimalRow {
    int id = 0;
    int nametid = 0;
    Kind skintype = Kind::Plain;
    int amberprice = 0;
    int foodprice = 0;
    int cycletime = 0;
    float mintalent = 0;
    float maxtalent = 0;
    double weight = 0;
    std::int64_t createtime = 0;
    std::string icon;
    bool isnft = false;
    std::vector<int> parts;
    ATOLL_JSON_FIELDS(AnimalRow, id, nametid, skintype, amberprice, foodprice, cycletime, mintalent, maxtalent,
                      weight, createtime, icon, isnft, parts)
};

struct TextRow {
    int id = 0;
    std::string en;
    std::string tw;
    std::string jp;
    int type = 0;
    bool isnew = false;
    ATOLL_JSON_FIELDS(TextRow, id, en, tw, jp, type, isnew)
};

struct MissionRow {
    int id = 0;
    int missiontype = 0;
    int target = 0;
    int rewardtype = 0;
    int rewardid = 0;
    int rewardqty = 0;
    int weight = 0;
    float bonus = 0;
    std::int64_t starttime = 0;
    std::int64_t endtime = 0;
    std::string note;
    bool daily = false;
    Kind rarity = Kind::Plain;
    int level = 0;
    int limit = 0;
    int order = 0;
    ATOLL_JSON_FIELDS(MissionRow, id, missiontype, target, rewardtype, rewardid, rewardqty, weight, bonus, starttime,
                      endtime, note, daily, rarity, level, limit, order)
};

struct TablesData {
    std::vector<TileRow> constanttile;
    std::vector<AnimalRow> constantanimal;
    std::vector<TextRow> constantlocalization;
    std::vector<MissionRow> constantdailymission;
    ATOLL_JSON_FIELDS(TablesData, constanttile, constantanimal, constantlocalization, constantdailymission)
};

struct TablesRespond {
    int resultcode = 0;
    // Empty until emplaced. BM_ReadTables reaches through it for its row count, so the text it
    // reads has to carry this object.
    std::optional<TablesData> data;
    ATOLL_JSON_FIELDS(TablesRespond, resultcode, data)
};

// The number is not padded, so lengths vary with it: prefix "m" gives "m9" for 9 and "m10" for 10.
std::string Numbered(std::string_view prefix, int number) {
    std::string text(prefix);
    text += std::to_string(number);
    return text;
}

// Each value depends only on the row index, with no random source, so every call with the same
// count builds equal records and runs stay comparable.
TablesRespond MakeTables(int rowsPerTable) {
    TablesRespond respond;
    respond.resultcode = 1;
    TablesData& data = respond.data.emplace();
    for (int i = 0; i < rowsPerTable; ++i) {
        // For i = 50 this gives id 1050, amberprice 150 * 11 = 1650, foodout 3 + 16 = 19, rate
        // 0.125 * 11 = 1.375, enabled true and kind Plain. Multiples of 0.125 this small are exact
        // in a float.
        data.constanttile.push_back(TileRow{1000 + i, 20000 + i, 150 * (i % 40 + 1), 5 + i % 90, 3 + i % 17, i % 6,
                                            i % 9, 0.125f * static_cast<float>(i % 13), i % 3 != 0,
                                            static_cast<Kind>(i % 2)});
        // The createtime sum is worked out in int before it widens to 64 bits. At 486 rows the
        // largest is 1700000000 + 485 * 37 = 1700017945, still below the int limit of 2147483647;
        // a far larger row count would need 64-bit arithmetic here.
        data.constantanimal.push_back(AnimalRow{2000 + i, 30000 + i, static_cast<Kind>(i % 2), 500 + i, 40 + i % 60,
                                                30 + i % 240, 0.8f + 0.01f * static_cast<float>(i % 20),
                                                1.2f + 0.01f * static_cast<float>(i % 30), 1.5 + i * 0.001,
                                                1700000000 + i * 37, Numbered("Animal_", i), i % 7 == 0,
                                                {i % 9, i % 11, i % 13}});
        // The escaped prefixes are four three-byte UTF-8 sequences each, so the text is not pure
        // ASCII. The space after the last escape also ends it: a hex digit there would be taken as
        // part of the escape.
        data.constantlocalization.push_back(TextRow{10000 + i, Numbered("Collect the amber of animal ", i),
                                                    Numbered("\xe6\x94\xb6\xe9\x9b\x86\xe7\x90\xa5\xe7\x8f\x80 ", i),
                                                    Numbered("\xe3\x82\xa2\xe3\x83\xb3\xe3\x83\x90\xe3\x83\xbc ", i),
                                                    i % 4, i % 5 == 0});
        // Rarity is 7 when i divides by 3 and 1 otherwise, so no mission is Plain.
        data.constantdailymission.push_back(MissionRow{3000 + i, i % 8, 10 + i % 50, i % 5, 100 + i % 30, 1 + i % 10,
                                                       i % 100, 0.05f * static_cast<float>(i % 7),
                                                       1690000000 + i, 1790000000 + i, Numbered("m", i),
                                                       i % 2 == 0, static_cast<Kind>(i % 3 == 0 ? 7 : 1), i % 50,
                                                       i % 5, i});
    }
    return respond;
}

// About 330 KB of text, the size of the sign-in table answer.
constexpr int kRowsPerTable = 486;
// Built once, on the first call, and kept until the program ends, so the returned reference stays
// valid. The reading benchmarks call this before their loops, which keeps the building out of the
// timing.
const std::string& TableText() {
    static const std::string text = atl::json::Write(MakeTables(kRowsPerTable));
    return text;
}

void BM_ReadTables(benchmark::State& state) {
    const std::string& text = TableText();
    std::size_t rows = 0;
    for (auto _ : state) {
        // A new result per iteration, so allocating and freeing all the records is part of the
        // measured time.
        std::optional<TablesRespond> read = atl::json::Read<TablesRespond>(text);
        rows = read->data->constanttile.size();
        benchmark::DoNotOptimize(read);
    }
    // Set after the loop, when the iteration count is final; the library turns the total bytes
    // into a rate.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["text_kb"] = static_cast<double>(text.size()) / 1024.0;
    state.counters["rows_per_table"] = static_cast<double>(rows);
}
BENCHMARK(BM_ReadTables)->Unit(benchmark::kMicrosecond);

// The same text read into records kept from the previous read: the lists keep
// their capacity, so this is the mapping with fewer allocations.
void BM_ReadTablesIntoKept(benchmark::State& state) {
    const std::string& text = TableText();
    TablesRespond kept;
    for (auto _ : state) {
        bool ok = atl::json::ReadInto(kept, text);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(kept);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadTablesIntoKept)->Unit(benchmark::kMicrosecond);

void BM_SimdjsonParseOnly(benchmark::State& state) {
    const std::string& text = TableText();
    // Outside the loop so that its buffers are reused. The parsed element refers to memory the
    // parser owns and is valid only until the next parse.
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        // The true lets simdjson copy the text into a buffer with the padding it needs past the
        // end, which a std::string does not promise. That copy is timed too.
        auto error = parser.parse(text.data(), text.size(), true).get(root);
        benchmark::DoNotOptimize(error);
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SimdjsonParseOnly)->Unit(benchmark::kMicrosecond);

void BM_NlohmannParse(benchmark::State& state) {
    const std::string& text = TableText();
    for (auto _ : state) {
        nlohmann::json tree = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMicrosecond);

void BM_WriteTables(benchmark::State& state) {
    // Made before the loop, so only the writing is timed.
    const TablesRespond tables = MakeTables(kRowsPerTable);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = atl::json::Write(tables);
        // The records never change, so the last size stands for every iteration in the byte total.
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteTables)->Unit(benchmark::kMicrosecond);

} // namespace

// Expands to main, so it has to stay outside the unnamed namespace.
BENCHMARK_MAIN();
