// What masking wallet addresses costs the gateway's log: every answer is
// masked before its debug line is written, the sign-in's tables answer (all
// the design tables and texts, no address in it) included.

#include "engine/json/JsonWriter.hpp"
#include "records/gateway/WalletAddress.hpp"
#include "records/tables/ContentData.hpp"
#include "records/tables/DesignTables.hpp"
#include "records/tables/GlobalDefine.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

using namespace atl::game;

/// The shipped tables as the server's getAllConstantFromServer answer text,
/// every text in its eleven languages.
const std::string& TablesAnswer() {
    static const std::string text = [] {
        auto tables = DesignTables::Load(std::filesystem::path(ATOLL_SOURCE_DIR) / "assets/tables");
        if (!tables.ok()) return std::string();
        // Read from CSV a text holds its languages by language only; the answer names them.
        for (ContentData& content : tables.respond->data->constantlocalization) {
            for (std::size_t i = 0; i < GlobalDefine::Languages.size(); ++i) {
                if (const std::string* t = content.textDic.TryGet(GlobalDefine::Languages[i]))
                    content.*ContentData::kLanguageFields[i] = *t;
            }
        }
        return atl::json::Write(*tables.respond);
    }();
    return text;
}

/// An account answer with both addresses and a withdrawal's transaction id.
const std::string& AccountAnswer() {
    static const std::string text =
        R"({"resultcode":1,"data":{"gameuser":{"userid":"Kq3v9XxQ2bT7","ethaddress":"0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed",)"
        R"("thunderaddress":"0xfB6916095ca1df60bB79Ce92cE3Ea74c37c5d359","depositamber":"","createtime":"1700000000"},)"
        R"("withdraw":{"txid":"0x7d027228442904b05443bcf2f55c9bd3d153f4957c582142faec35acbf0622c8","fromamber":1000},)"
        R"("playerinfo":{"amber":600,"food":50,"seed":50,"battery":5,"withdrawdailybalance":0,)"
        R"("withdrawweeklybalance":4000,"withdrawmonthlybalance":14000}}})";
    return text;
}

void BM_MaskTheTablesAnswer(benchmark::State& state) {
    const std::string& text = TablesAnswer();
    if (text.empty()) {
        state.SkipWithError("the shipped tables did not load");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(WalletAddress::MaskAll(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_MaskTheTablesAnswer)->Unit(benchmark::kMicrosecond);

void BM_MaskAnAccountAnswer(benchmark::State& state) {
    const std::string& text = AccountAnswer();
    for (auto _ : state) benchmark::DoNotOptimize(WalletAddress::MaskAll(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_MaskAnAccountAnswer)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
