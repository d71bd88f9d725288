// What the debug start pays for the check of the shipped art against the
// design tables (ResourceChecker::CheckSkin): the custom slime built inert,
// its skins against the 27 DNA parts, the egg templates against the egg
// table. Release builds never run it.
//
//     atoll_bench_devtools [benchmark flags]
//
// "First" is the start's case: a new engine, so the slime's skeleton file
// and its pictures are read from disk; "Again" checks once more on an engine
// that has done it before (the main scene loaded a second time).

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "game/common/GameContext.hpp"
#include "game/tables/TableController.hpp"
#include "game/world/ResourceChecker.hpp"
#include "game/world/WorldSetup.hpp"
#include "records/tables/DesignTables.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace atl;

namespace {

const game::TableServerRespondData& Shipped() {
    static const auto tables =
        game::DesignTables::Load(std::filesystem::path(ATOLL_SOURCE_DIR) / "assets/tables");
    if (!tables.ok()) std::abort();
    return *tables.respond->data;
}

/// An engine with the world's templates, a scene and the shipped tables.
std::unique_ptr<engine::Engine> Ready() {
    auto engine = std::make_unique<engine::Engine>();
    engine->resources().SetAssetRoot(std::filesystem::path(ATOLL_SOURCE_DIR) / "assets");
    game::RegisterWorldTemplates(*engine);
    engine->RegisterScene("Scenes/Check", [](engine::Scene&) { engine::GameObject::Create("Root"); });
    engine->LoadScene("Scenes/Check");
    auto& tables = game::GameContext::Of(*engine).MakeCrossScene<game::TableController>();
    tables.DNATable = *game::TableController::ListToDictionary(Shipped().constantdna);
    tables.EggTable = *game::TableController::ListToDictionary(Shipped().constantegg);
    tables.IsInit = true;
    return engine;
}

std::size_t CheckOnce() {
    auto* holder = engine::GameObject::Create("ResourceChecker");
    const auto report = holder->AddComponent<game::ResourceChecker>()->CheckSkin();
    engine::DestroyImmediate(holder);
    return report.missingInTable.size();
}

void BM_CheckSkinFirst(benchmark::State& state) {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = Ready();
        state.ResumeTiming();
        benchmark::DoNotOptimize(CheckOnce());
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    engine::Log::SetSink({});
}
BENCHMARK(BM_CheckSkinFirst)->Unit(benchmark::kMillisecond);

void BM_CheckSkinAgain(benchmark::State& state) {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    auto engine = Ready();
    benchmark::DoNotOptimize(CheckOnce());
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckOnce());
    engine.reset();
    engine::Log::SetSink({});
}
BENCHMARK(BM_CheckSkinAgain)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
