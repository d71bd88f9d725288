// The screens' per-frame and per-tap costs: one refresh of the main screen
// (counters, battery countdown, red dots) with the counts and the clock
// moving every frame as in play, and with nothing changing; a whole frame of
// the screens with the main screen open; opening a
// cached screen (a pop-up over the main screen, closed again), and opening a
// screen whose instance was released (its template built again); and whole
// frames drawn on the software renderer (1280×720 off-screen surface) with
// each screen open over the main screen, pictures already made. Run with
//   atoll_bench_screens --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
// and read the medians. The drawn frames report how many pictures were
// filtered (stretched or turned) rather than copied pixel for pixel, the
// pictures rasterised per frame (none once warm) and the bytes of rasters kept.

#include "bench/ScreensRig.hpp"
#include "game/ui/ScreenTargets.hpp"
#include "game/ui/UIAnimalLevelUp.hpp"
#include "game/ui/UIMain.hpp"
#include "game/ui/UIMerchandiseShop.hpp"
#include "game/ui/UITextPopUp.hpp"
#include "game/ui/UITileLevelUp.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace atl;

namespace {

struct Screens : bench::ScreensRig {
    explicit Screens(bench::Drawing drawing = bench::Drawing::None) : ScreensRig(drawing) {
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

/// A tile of the island as the tile panel sees it.
class BenchTile : public game::MapTileTarget {
public:
    std::shared_ptr<game::TileData> data = std::make_shared<game::TileData>();
    [[nodiscard]] engine::Vec3 TargetPosition() const override { return {}; }
    [[nodiscard]] std::shared_ptr<game::TileData> TargetTileData() const override { return data; }
};

enum class Shown {
    Main, EggShop, TileShop, Market, AmberShop, AnimalPanel, TilePanel, TextPopUp, PurchasePopUp,
    Missions, DailyBonus, Index, EventPopup
};

/// Opens `shown` over the main screen, on a player with an animal and a tile.
void Open(Screens& s, Shown shown) {
    s.player->PlayerData->amber = 1000;
    s.player->PlayerData->food = 100;
    s.manager->GetController<game::UIMain>(game::UITAG::UIMain)->Show();
    auto animal = std::make_shared<game::AnimalData>();
    animal->id = "a1";
    animal->animalid = 2001001;
    animal->level = 3;
    animal->isalive = true;
    animal->isgeneratingamber = true;
    animal->waitambertime = 600;
    s.player->PlayerAnimalDatas = {animal};
    auto* tile = engine::GameObject::Create("Tile")->AddComponent<BenchTile>();
    tile->data->id = "t1";
    tile->data->tileid = 1;
    tile->data->level = 2;
    s.player->PlayerMapData->TileDatas = {tile->data};
    switch (shown) {
    case Shown::Main: break;
    case Shown::EggShop: s.manager->GetController(game::UITAG::UIEggShop)->Show(); break;
    case Shown::TileShop: s.manager->GetController(game::UITAG::UITileShop)->Show(); break;
    case Shown::Market:
        s.manager->GetController<game::UIMerchandiseShop>(game::UITAG::UIMerchandiseShop)->Show(game::RewardType::Seed);
        break;
    case Shown::AmberShop: s.manager->GetController(game::UITAG::UIAmberShop)->Show(); break;
    case Shown::AnimalPanel:
        s.manager->GetController<game::UIAnimalLevelUp>(game::UITAG::UIAnimalLevelUp)->Show(animal);
        break;
    case Shown::TilePanel: s.manager->GetController<game::UITileLevelUp>(game::UITAG::UITileLevelUp)->Show(*tile); break;
    case Shown::TextPopUp:
        s.manager->GetController<game::UITextPopUp>(game::UITAG::UITextPopup)
            ->Show("The island is under maintenance.", {}, {}, false, true, false);
        break;
    case Shown::PurchasePopUp: s.manager->GetController(game::UITAG::UIPurchasePopup)->Show(); break;
    case Shown::Missions: s.manager->GetController(game::UITAG::UIMission)->Show(); break;
    case Shown::DailyBonus: s.manager->GetController(game::UITAG::UIDailyBonus)->Show(); break;
    case Shown::Index: s.manager->GetController(game::UITAG::UIIndex)->Show(); break;
    case Shown::EventPopup: s.manager->GetController(game::UITAG::UIEventPopup)->Show(); break;
    }
}

/// A frame of play with `shown` open, drawn: the screens' updates and the
/// whole frame on the software surface. Warmed by two seconds of frames, so
/// every raster the screen asks for is made and kept.
void BM_ScreenFrameDrawn(benchmark::State& state, Shown shown) {
    Screens s(bench::Drawing::SoftwareSurface);
    Open(s, shown);
    auto frame = [&] {
        s.clock->Advance(std::chrono::microseconds(16667));
        s.engine.Step(1.0f / 60);
    };
    for (int i = 0; i < 120; ++i) frame();
    const std::uint64_t made = s.renderer->svgRasters();
    for (auto _ : state) frame();
    state.counters["rasters_made"] = benchmark::Counter(static_cast<double>(s.renderer->svgRasters() - made),
                                                         benchmark::Counter::kAvgIterations);
    const auto& counts = s.renderer->lastFrameCounts();
    state.counters["copies"] = counts.copies;
    state.counters["filtered"] = counts.filtered;
    state.counters["filtered_px"] = static_cast<double>(counts.filteredPixels);
    state.counters["sdl"] = counts.sdl;
    state.counters["raster_MB"] = static_cast<double>(s.renderer->rasterBytes()) / (1 << 20);
}
BENCHMARK_CAPTURE(BM_ScreenFrameDrawn, Main, Shown::Main)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenFrameDrawn, EggShop, Shown::EggShop)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenFrameDrawn, TileShop, Shown::TileShop)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenFrameDrawn, Market, Shown::Market)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenFrameDrawn, AmberShop, Shown::AmberShop)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenFrameDrawn, AnimalPanel, Shown::AnimalPanel)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenFrameDrawn, TilePanel, Shown::TilePanel)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenFrameDrawn, TextPopUp, Shown::TextPopUp)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenFrameDrawn, PurchasePopUp, Shown::PurchasePopUp)->Unit(benchmark::kMillisecond);
// The reward screens; bench_reward_screens draws them with the island behind.
BENCHMARK_CAPTURE(BM_ScreenFrameDrawn, Missions, Shown::Missions)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenFrameDrawn, DailyBonus, Shown::DailyBonus)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenFrameDrawn, Index, Shown::Index)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenFrameDrawn, EventPopup, Shown::EventPopup)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
