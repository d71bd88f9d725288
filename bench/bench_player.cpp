// The player controller's per-frame questions (the three red dots the main
// screen asks every frame) and the free-coordinate search of a tile purchase.

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "game/player/PlayerController.hpp"
#include "game/tables/TableController.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace atl;
using namespace atl::game;

void RedDotsOfOneFrame(benchmark::State& state) {
    engine::Engine engine;
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    TableController* tables = &GameContext::Of(engine).MakeCrossScene<TableController>();
    for (int id = 1; id <= 20; ++id) {
        DNACountRewardTableData rank;
        rank.id = 100 + id;
        rank.conditionrank = id * 3;
        tables->DNACountRewardTable.TryAdd(rank.id, rank);
    }
    PlayerController* player = &GameContext::Of(engine).MakeCrossScene<PlayerController>();
    // A late-game collection: 60 discoveries, half the ranks claimed.
    for (int id = 1; id <= 60; ++id) player->DNAUnlockData.push_back({id, RewardState::Checked});
    for (int id = 1; id <= 10; ++id) player->DNARankData.push_back({100 + id, RewardState::Checked});
    player->PlayerData->MissionRewardState.assign(5, RewardState::Checked);
    player->PlayerData->MissionCounter.assign(5, 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(player->GetMissionRewardRedDotState());
        benchmark::DoNotOptimize(player->GetDailyBonusClaimState());
        benchmark::DoNotOptimize(player->GetIndexReddotState());
    }
    engine::Log::SetSink({});
}
BENCHMARK(RedDotsOfOneFrame);

void EmptyCoordinateOnAFullMap(benchmark::State& state) {
    MapData map;
    // Tiles on the first rings, so the search walks several rings before it finds a cell.
    int n = 0;
    for (int x = 10; x < 16; ++x) {
        for (int y = 10; y < 16; ++y) {
            auto tile = std::make_shared<TileData>();
            tile->id = std::to_string(n++);
            tile->SetCoordinate({x, y});
            map.TileDatas.push_back(tile);
        }
    }
    for (auto _ : state) benchmark::DoNotOptimize(map.GetEmptyCoordinate());
}
BENCHMARK(EmptyCoordinateOnAFullMap);

} // namespace

BENCHMARK_MAIN();
