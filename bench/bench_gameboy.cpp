// The mini-game's costs, on a full course (28 blocks, 17 seeds) played as a
// player plays it: the cat jumps whenever the next block is near, so the
// steps move the ground and the cat and test every block and seed.
//
// - one simulation step (the ground and the cat moved, the win, block and
//   seed tests);
// - a whole frame of the game over the main screen, game logic only, and
//   drawn on the software renderer's 1280×720 off-screen surface (the island
//   beneath the shade is left out: atoll_bench_island measures it);
// - the first opening in a fresh renderer, drawn (template, course, rasters);
// - a new course (the screen opened again: 45 objects destroyed and made).
//
// A game that ends is set up again with the timer paused. Run with
//   atoll_bench_gameboy --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
// and read the medians.

#include "bench/ScreensRig.hpp"
#include "game/ui/UIGameboy.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

using namespace atl;

namespace {

struct Game : bench::ScreensRig {
    game::UIGameboy* game = nullptr;

    explicit Game(bench::Drawing drawing = bench::Drawing::None) : ScreensRig(drawing) {
        player->PlayerData->battery = 1'000'000;
        manager->GetController(game::UITAG::UIMain)->Show();
        game = manager->GetController<game::UIGameboy>(game::UITAG::UIGameBoy);
        game->CourseSeed = 12;
        Restart();
    }
    /// A new game, started.
    void Restart() {
        game->Show();  // a new course each time
        game->OnClickJump();
        engine.Step(1.0f / 60);
    }
    /// The player's part: a jump when the next block is near.
    void Press() {
        if (game->IsJumping) return;
        if (const auto next = game->NextBlockDistance(); next && *next <= 250) game->OnClickJump();
    }
};

void BM_GameboyStep(benchmark::State& state) {
    Game g;
    g.game->UpdateTimer = game::UIGameboy::kStepSeconds;
    std::int64_t steps = 0;
    for (auto _ : state) {
        g.Press();
        g.game->Simulate(game::UIGameboy::kStepSeconds);  // exactly one step owed
        ++steps;
        if (!g.game->Playing()) {
            state.PauseTiming();
            g.Restart();
            g.game->UpdateTimer = game::UIGameboy::kStepSeconds;
            state.ResumeTiming();
        }
    }
    state.counters["steps"] = static_cast<double>(steps);
}
BENCHMARK(BM_GameboyStep)->Unit(benchmark::kMicrosecond);

void GameFrames(benchmark::State& state, bench::Drawing drawing) {
    Game g(drawing);
    auto frame = [&] {
        g.Press();
        g.clock->Advance(std::chrono::microseconds(16667));
        g.engine.Step(1.0f / 60);
    };
    for (int i = 0; i < 120; ++i) frame();  // every raster made and kept
    const std::uint64_t made = g.renderer ? g.renderer->svgRasters() : 0;
    for (auto _ : state) {
        frame();
        if (!g.game->Playing()) {
            state.PauseTiming();
            g.Restart();
            state.ResumeTiming();
        }
    }
    if (!g.renderer) return;
    state.counters["rasters_made"] = benchmark::Counter(static_cast<double>(g.renderer->svgRasters() - made),
                                                         benchmark::Counter::kAvgIterations);
    const auto& counts = g.renderer->lastFrameCounts();
    state.counters["copies"] = counts.copies;
    state.counters["filtered"] = counts.filtered;
    state.counters["filtered_px"] = static_cast<double>(counts.filteredPixels);
    state.counters["sdl"] = counts.sdl;
}

void BM_GameboyFrame(benchmark::State& state) { GameFrames(state, bench::Drawing::None); }
BENCHMARK(BM_GameboyFrame)->Unit(benchmark::kMicrosecond);

void BM_GameboyFrameDrawn(benchmark::State& state) { GameFrames(state, bench::Drawing::SoftwareSurface); }
BENCHMARK(BM_GameboyFrameDrawn)->Unit(benchmark::kMillisecond);

void BM_GameboyOpenedDrawn(benchmark::State& state) {
    // Opened from the main screen for the first time in a fresh renderer: the
    // template built, the course made, the pictures rasterised (as many as
    // one frame allows) and the first frame drawn.
    for (auto _ : state) {
        state.PauseTiming();
        auto g = std::make_unique<bench::ScreensRig>(bench::Drawing::SoftwareSurface);
        g->manager->GetController(game::UITAG::UIMain)->Show();
        g->engine.Step(1.0f / 60);
        state.ResumeTiming();
        g->manager->GetController(game::UITAG::UIGameBoy)->Show();
        g->engine.Step(1.0f / 60);
        state.PauseTiming();
        state.counters["rasters_made"] = static_cast<double>(g->renderer->svgRasters());
        g.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GameboyOpenedDrawn)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_GameboyNewCourse(benchmark::State& state) {
    Game g;
    for (auto _ : state) {
        g.game->InitGame();
        state.PauseTiming();
        g.engine.Step(1.0f / 60);  // the old course goes at the end of the frame
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GameboyNewCourse)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
