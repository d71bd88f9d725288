// The screens' per-frame and per-tap costs: one refresh of the main screen
// (counters, battery countdown, red dots) with the counts and the clock
// moving every frame as in play, and with nothing changing; a whole frame of
// the screens with the main screen open; opening a
// cached screen (a pop-up over the main screen, closed again), and opening a
// screen whose instance was released (its template built again). Run with
//   atoll_bench_screens --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
// and read the medians.

#include "bench/ScreensRig.hpp"
#include "game/ui/UIMain.hpp"
#include "game/ui/UITextPopUp.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace atl;

namespace {

struct Screens : bench::ScreensRig {
    Screens() {
        player->PlayerData->battery = 3;  // the countdown shows
        player->PlayerData->MissionCounter = {1, 2, 3, 4, 5};
        player->PlayerData->MissionRewardState.assign(5, game::RewardState::None);
    }
};

void BM_MainScreenRefreshInPlay(benchmark::State& state) {
    Screens s;
    auto* main = s.manager->GetController<game::UIMain>(game::UITAG::UIMain);
    main->Show();
    s.engine.Step(1.0f / 60);
    std::int32_t amber = 0;
    for (auto _ : state) {
        // Every frame a count changes and a sixtieth of a second passes.
        s.player->PlayerData->amber = ++amber;
        s.clock->Advance(std::chrono::microseconds(16667));
        main->Refresh();
    }
}
BENCHMARK(BM_MainScreenRefreshInPlay)->Unit(benchmark::kMicrosecond);

void BM_MainScreenRefreshStill(benchmark::State& state) {
    Screens s;
    auto* main = s.manager->GetController<game::UIMain>(game::UITAG::UIMain);
    main->Show();
    s.engine.Step(1.0f / 60);
    for (auto _ : state) main->Refresh();
}
BENCHMARK(BM_MainScreenRefreshStill)->Unit(benchmark::kMicrosecond);

void BM_MainScreenWholeFrame(benchmark::State& state) {
    // Everything the screens do in a frame of play with the main screen open
    // (its refresh, every label's language check, the loading indicator's
    // step), drawing left out: no renderer.
    Screens s;
    auto* main = s.manager->GetController<game::UIMain>(game::UITAG::UIMain);
    main->Show();
    s.engine.Step(1.0f / 60);
    std::int32_t amber = 0;
    for (auto _ : state) {
        s.player->PlayerData->amber = ++amber;
        s.clock->Advance(std::chrono::microseconds(16667));
        s.engine.Step(1.0f / 60);
    }
}
BENCHMARK(BM_MainScreenWholeFrame)->Unit(benchmark::kMicrosecond);

void BM_OpenCachedScreen(benchmark::State& state) {
    Screens s;
    s.manager->GetController(game::UITAG::UIMain)->Show();
    (void)s.manager->GetController(game::UITAG::UITextPopup);  // loaded once, cached
    s.engine.Step(1.0f / 60);
    for (auto _ : state) {
        auto* popup = s.manager->GetController<game::UITextPopUp>(game::UITAG::UITextPopup);
        popup->Show("The island is under maintenance.", {}, {}, true, true, true);
        state.PauseTiming();
        popup->Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenCachedScreen)->Unit(benchmark::kMicrosecond);

void BM_OpenScreenFirstLoad(benchmark::State& state) {
    Screens s;
    s.manager->GetController(game::UITAG::UIMain)->Show();
    s.engine.Step(1.0f / 60);
    for (auto _ : state) {
        state.PauseTiming();
        if (auto* loaded = s.manager->FindLoaded(game::UITAG::UITextPopup)) {
            loaded->Close();
            s.manager->UIComponent.erase(game::UITAG::UITextPopup);
            engine::Destroy(&loaded->gameObject());
        }
        s.engine.Step(1.0f / 60);
        state.ResumeTiming();
        auto* popup = s.manager->GetController<game::UITextPopUp>(game::UITAG::UITextPopup);
        popup->Show("The island is under maintenance.", {}, {}, true, true, true);
    }
}
BENCHMARK(BM_OpenScreenFirstLoad)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
