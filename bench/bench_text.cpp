// Laying out a long Thai paragraph (every Thai text of the game's table, one
// after the other) wrapped at 400 px in the game's Thai font: with the word
// dictionary and the font already loaded in the thread, and the first layout
// of a thread, which loads both; then the breaking alone, with a cheap width.
// Run with
//   atoll_bench_text --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
// and read the medians.

#include "engine/render/FontLibrary.hpp"
#include "engine/render/TextLayout.hpp"

#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <thread>

using namespace atl::engine;

namespace {

/// The Thai column of the localisation table, joined with spaces (quoted
/// fields, the few with commas in them, are left out).
std::string ThaiParagraph() {
    std::ifstream in(std::string(ATOLL_SOURCE_DIR) + "/assets/tables/constantlocalization.csv", std::ios::binary);
    std::string line;
    std::getline(in, line);
    std::vector<std::string> header;
    {
        std::stringstream h(line);
        for (std::string f; std::getline(h, f, ',');) header.push_back(f);
    }
    std::size_t column = 0;
    for (std::size_t k = 0; k < header.size(); ++k) {
        if (header[k] == "Thai") column = k;
    }
    std::string para;
    while (std::getline(in, line)) {
        std::stringstream row(line);
        std::string f;
        for (std::size_t k = 0; k <= column && std::getline(row, f, ','); ++k) {
        }
        if (!f.empty() && f.front() != '"') para += f + " ";
    }
    return para;
}

const TextFormat kThai{.font = {FontGroup::Thai, FontKind::Content}, .size = 22};
constexpr float kWidth = 400;

std::size_t LayOut(FontLibrary& fonts, const std::string& text) {
    const auto lines = BreakLines(text, kWidth, [&](std::string_view l) { return fonts.LineWidth(l, kThai); });
    return lines.size();
}

struct TtfScope {
    TtfScope() { TTF_Init(); }
    ~TtfScope() { TTF_Quit(); }
};

void BM_ThaiParagraphLayout(benchmark::State& state) {
    TtfScope ttf;
    const std::string text = ThaiParagraph();
    FontLibrary fonts;
    if (!fonts.Primary(kThai)) {
        state.SkipWithError("no Thai font installed");
        return;
    }
    benchmark::DoNotOptimize(LayOut(fonts, text));  // dictionary and glyphs loaded
    for (auto _ : state) benchmark::DoNotOptimize(LayOut(fonts, text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ThaiParagraphLayout)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ThaiParagraphLayoutFirst(benchmark::State& state) {
    TtfScope ttf;
    const std::string text = ThaiParagraph();
    for (auto _ : state) {
        // A fresh thread has no dictionary yet; a fresh library no open font.
        std::thread([&] {
            FontLibrary fonts;
            benchmark::DoNotOptimize(LayOut(fonts, text));
        }).join();
    }
}
BENCHMARK(BM_ThaiParagraphLayoutFirst)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ThaiParagraphBreaksOnly(benchmark::State& state) {
    const std::string text = ThaiParagraph();
    // A cheap width (3 px a byte, about a Thai character of 10 px) isolates the breaking from the font.
    const LineMeasure measure = [](std::string_view l) { return static_cast<float>(l.size()) * 3.f; };
    benchmark::DoNotOptimize(BreakLines(text, kWidth, measure));
    for (auto _ : state) benchmark::DoNotOptimize(BreakLines(text, kWidth, measure));
}
BENCHMARK(BM_ThaiParagraphBreaksOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ThaiParagraphBreaksOnlyFirst(benchmark::State& state) {
    const std::string text = ThaiParagraph();
    const LineMeasure measure = [](std::string_view l) { return static_cast<float>(l.size()) * 3.f; };
    for (auto _ : state) {
        // The dictionary load alone: a fresh thread, no font.
        std::thread([&] { benchmark::DoNotOptimize(BreakLines(text, kWidth, measure)); }).join();
    }
}
BENCHMARK(BM_ThaiParagraphBreaksOnlyFirst)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
