// The shops' and level-up panels' costs on the shipped tables: opening the
// egg shop for the first time (its template and its entries built, icons
// looked up) and again (entries refilled); switching the market between
// two kinds (entries destroyed and made); opening the animal panel on a
// player with 20 animals (the portrait and the strip's 20 portraits loaded
// and dressed) and one frame of it open (countdowns and portraits moving).
// Run with
//   atoll_bench_shops --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
// and read the medians.

#include "bench/ScreensRig.hpp"
#include "game/ui/UIAnimalLevelUp.hpp"
#include "game/ui/UIEggShop.hpp"
#include "game/ui/UIMerchandiseShop.hpp"

#include <benchmark/benchmark.h>

using namespace atl;

namespace {

struct Shops : bench::ScreensRig {
    Shops() {
        player->PlayerData->amber = 1000;
        player->PlayerData->food = 100;
        player->PlayerData->animalquota = 20;
        const std::int32_t species[] = {2001001, 2001003, 2002001, 2003001, 2004001};
        for (int i = 0; i < 20; ++i) {
            auto a = std::make_shared<game::AnimalData>();
            a->id = "a" + std::to_string(i);
            a->animalid = species[i % 5];
            a->level = 1 + i;
            a->isalive = true;
            a->isgeneratingamber = i % 2 == 0;
            a->waitambertime = 600;
            (*a->DNAs)[game::AnimalSlotType::Body] = 1 + i % 3;
            (*a->DNAs)[game::AnimalSlotType::Face] = 20 + i % 3;
            player->PlayerAnimalDatas.push_back(a);
        }
        manager->GetController(game::UITAG::UIMain)->Show();
        engine.Step(1.0f / 60);
    }
    void Release(game::UITAG tag) {
        if (auto* loaded = manager->FindLoaded(tag)) {
            loaded->Close();
            manager->UIComponent.erase(tag);
            engine::Destroy(&loaded->gameObject());
        }
        engine.Step(1.0f / 60);
    }
};

void BM_EggShopFirstOpening(benchmark::State& state) {
    Shops s;
    for (auto _ : state) {
        state.PauseTiming();
        s.Release(game::UITAG::UIEggShop);
        state.ResumeTiming();
        s.manager->GetController(game::UITAG::UIEggShop)->Show();
    }
}
BENCHMARK(BM_EggShopFirstOpening)->Unit(benchmark::kMicrosecond);

void BM_EggShopReopening(benchmark::State& state) {
    Shops s;
    auto* shop = s.manager->GetController<game::UIEggShop>(game::UITAG::UIEggShop);
    shop->Show();
    shop->Close();
    for (auto _ : state) {
        shop->Show();
        state.PauseTiming();
        shop->Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EggShopReopening)->Unit(benchmark::kMicrosecond);

void BM_MarketSwitchesKind(benchmark::State& state) {
    Shops s;
    auto* market = s.manager->GetController<game::UIMerchandiseShop>(game::UITAG::UIMerchandiseShop);
    market->Show(game::RewardType::Seed);
    bool seed = false;
    for (auto _ : state) {
        market->UpdateComponent(seed ? game::RewardType::Seed : game::RewardType::Food);
        seed = !seed;
    }
}
BENCHMARK(BM_MarketSwitchesKind)->Unit(benchmark::kMicrosecond);

void BM_AnimalPanelOpensOnTwentyAnimals(benchmark::State& state) {
    Shops s;
    auto* panel = s.manager->GetController<game::UIAnimalLevelUp>(game::UITAG::UIAnimalLevelUp);
    std::size_t next = 0;
    for (auto _ : state) {
        panel->Show(s.player->PlayerAnimalDatas[next++ % 20]);
        state.PauseTiming();
        panel->Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AnimalPanelOpensOnTwentyAnimals)->Unit(benchmark::kMicrosecond);

void BM_AnimalPanelFrame(benchmark::State& state) {
    Shops s;
    auto* panel = s.manager->GetController<game::UIAnimalLevelUp>(game::UITAG::UIAnimalLevelUp);
    panel->Show(s.player->PlayerAnimalDatas[0]);
    s.engine.Step(1.0f / 60);
    for (auto _ : state) {
        s.clock->Advance(std::chrono::microseconds(16667));
        s.engine.Step(1.0f / 60);
    }
}
BENCHMARK(BM_AnimalPanelFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
