// The software blits alone, onto a 1280×720 frame: a 120×90 picture with a
// see-through margin (a skeleton's body) copied pixel for pixel, mirrored,
// and filtered through a stretch or a turn. Figures per draw; the counter
// "ns/px" divides by the frame pixels the picture covers.
//
//     atoll_bench_blit --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "engine/render/SoftwareBlit.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace atl::engine;

namespace {

constexpr int kW = 1280;
constexpr int kH = 720;

/// An ellipse of two flat colours with a soft rim, straight alpha.
Raster Body(int w, int h) {
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(w) * 2 - 1;
            const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(h) * 2 - 1;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float a = std::clamp((1.0f - d) * 20.0f, 0.0f, 1.0f);
            const std::uint32_t colour = y < h / 2 ? 0x4FA3E0u : 0x2E6FB0u;
            argb[static_cast<std::size_t>(y * w + x)] = (static_cast<std::uint32_t>(a * 255) << 24) | colour;
        }
    }
    return MakeRaster(argb.data(), w, h, w * 4);
}

struct Frame {
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kW * kH, 0xFF80C060u);
    BlitTarget target{pixels.data(), kW * 4, 0, 0, kW, kH};
};

void BM_BlitCopy(benchmark::State& state) {
    Frame frame;
    const Raster body = Body(120, 90);
    const bool mirrored = state.range(0) != 0;
    int i = 0;
    for (auto _ : state) {
        BlitCopy(frame.target, body, 100 + (i++ % 800), 300, {}, mirrored, false);
        benchmark::ClobberMemory();
    }
    state.counters["ns/px"] = benchmark::Counter(static_cast<double>(state.iterations()) * 120 * 90,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
/// On a shared machine the fastest repetition is the steadiest figure of a
/// kernel this small.
double Fastest(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_BlitCopy)->ArgName("mirrored")->Arg(0)->Arg(1)->ComputeStatistics("min", Fastest);

/// Arg: degrees turned (0: stretched by 0.8 only).
void BM_BlitFiltered(benchmark::State& state) {
    Frame frame;
    const Raster body = Body(170, 127);  // the √2 step above 120×90
    const double turn = static_cast<double>(state.range(0)) * 3.14159265358979323846 / 180.0;
    const double k = 170.0 / 120.0;
    BlitMap map;
    map.ux = std::cos(turn) * k;
    map.uy = std::sin(turn) * k;
    map.vx = -std::sin(turn) * k;
    map.vy = std::cos(turn) * k;
    int i = 0;
    for (auto _ : state) {
        const double cx = 160 + (i++ % 800);
        const double cy = 360;
        // The picture's centre lands on (cx, cy).
        map.u0 = 85 - (map.ux * (cx - 0.5) + map.uy * (cy - 0.5));
        map.v0 = 63.5 - (map.vx * (cx - 0.5) + map.vy * (cy - 0.5));
        BlitAffine(frame.target, body, map, {});
        benchmark::ClobberMemory();
    }
    state.counters["ns/px"] = benchmark::Counter(static_cast<double>(state.iterations()) * 120 * 90,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BlitFiltered)->ArgName("degrees")->Arg(0)->Arg(30)->ComputeStatistics("min", Fastest);

} // namespace

BENCHMARK_MAIN();
