// The island of a late game (50 tiles, 100 animals, the robot, the egg, every
// bubble, 10 trash), built by the world's own scene code over a player
// controller with no game server: one frame of game logic, one frame drawn
// in software at 1280×720 (its counters: pictures copied pixel for pixel,
// filtered through a turn or stretch and the pixels those covered, drawn by
// SDL, new rasters a frame), and the frames after a tile moves.
//
//     atoll_bench_island [benchmark flags]
//     atoll_bench_island --screenshot=FILE [--close | --ortho=SIZE]   # a picture of it
//
// The robot's and the bubbles' taps reach a gateway that was never started,
// so they answer at once with "not initialised"; nothing changes the records.

#include "engine/anim/SkeletonAnimation.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Screen.hpp"
#include "engine/physics/PhysicsSystem2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SdlRenderer.hpp"
#include "game/effects/ResourceEffect.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "game/player/PlayerController.hpp"
#include "game/tables/TableController.hpp"
#include "game/world/MapBuilder.hpp"
#include "game/world/SceneController.hpp"
#include "game/world/TileBuilder.hpp"
#include "game/world/WorldSetup.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

using namespace atl;
using engine::Engine;

namespace {
// Every allocation in the process, so a frame's share can be reported.
std::atomic<std::uint64_t> g_allocations{0};
} // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr float kFrame = 1.0f / 60;

struct Island {
    Engine engine;
    engine::RenderSystem* render = nullptr;
    game::SceneController* scene = nullptr;

    explicit Island(bool draw, float orthoSize = 8.6f) {
        engine::Screen::SetSize(1280, 720);
        engine::Random::InitState(11);
        engine.AddSystem(std::make_unique<engine::PhysicsSystem2D>(engine));
        if (draw) {
            auto sdl = engine::SdlRenderer::Create({.target = engine::SdlTarget::Surface, .width = 1280, .height = 720});
            render = &engine.AddSystem(std::make_unique<engine::RenderSystem>(engine, std::move(sdl)));
        }
        auto& context = game::GameContext::Of(engine);
        context.MakeCrossScene<game::RTDBConnection>();
        context.MakeCrossScene<game::TableController>();
        auto& player = context.MakeCrossScene<game::PlayerController>();
        game::RegisterWorldTemplates(engine);
        game::RegisterEffectTemplates(engine.resources());  // as the game does: flying icons ready
        Fill(player);
        game::BuildWorldScene();
        scene = &game::SceneController::Get();
        engine::Camera::main()->SetOrthographicSize(orthoSize);
        scene->MapInit();
        // Past the pop-in and the first animal pass, with every bubble shown.
        for (int i = 0; i < 5 * 60; ++i) engine.Step(kFrame);
    }

    static void Fill(game::PlayerController& player) {
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(player.GameTime().time_since_epoch()).count();
        auto& tiles = player.PlayerMapData->TileDatas;
        // Eight columns of six, and two more beside the nest's column.
        const int kinds[] = {1, 1, 6, 4, 1, 2, 5, 1, 6, 1, 3, 1};
        int n = 0;
        auto add = [&](int x, int y) {
            auto tile = std::make_shared<game::TileData>();
            tile->id = "tile" + std::to_string(n);
            tile->tileid = kinds[n % 12];
            tile->viewindex = n % 2;
            tile->coorx = x;
            tile->coory = y;
            tile->isgeneratingfood = n % 3 == 0;
            tile->waitfoodtime = 10;
            tile->startfoodtime = now - 100;
            tile->TileObjects->push_back({1 + n % 2, {0.5f * static_cast<float>(n % 3 - 1), 0.4f}});
            if (n % 2) tile->TileObjects->push_back({2, {-0.6f, -0.5f}});
            tiles.push_back(tile);
            ++n;
        };
        for (int x = 7; x < 15; ++x)
            for (int y = 7; y < 13; ++y) add(x, y);
        add(15, 9);
        add(15, 10);
        const int species[] = {2001001, 2001002, 2001003, 2001004, 2002001, 2002002,
                               2002003, 2003001, 2003002, 2004001, 2004002, 2004003};
        for (int i = 0; i < 100; ++i) {
            auto animal = std::make_shared<game::AnimalData>();
            animal->id = "animal" + std::to_string(i);
            animal->animalid = species[i % 12];
            animal->isalive = i != 99;
            animal->isgeneratingamber = i % 4 == 0;
            animal->waitambertime = 10;
            animal->startambertime = now - 100;
            player.PlayerAnimalDatas.push_back(animal);
        }
        player.PlayerEggData = std::make_shared<game::EggData>();
        player.PlayerEggData->eggid = 1003;
        player.PlayerEggData->starttime = now - 1000;
        player.PlayerEggData->waittime = 10;
        auto& trashTable = game::TableController::Get().TrashTable;
        for (int id = 1; id <= 10; ++id) {
            game::TrashTableData kind;
            kind.id = id;
            kind.conditiontime = 3;
            trashTable.TryAdd(id, kind);
            player.TrashData[id] = 0;
        }
    }
};

void BM_IslandLogicFrame(benchmark::State& state) {
    Island island(false);
    const std::uint64_t allocationsBefore = g_allocations.load();
    for (auto _ : state) island.engine.Step(kFrame);
    // Paths planned and animations switched allocate; a steady frame should not.
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - allocationsBefore) / static_cast<double>(state.iterations());
    state.counters["animals"] = static_cast<double>(island.scene->Animals.size());
    std::size_t skeletons = 0;
    std::size_t bones = 0;
    for (auto* skeleton : engine::FindObjectsOfType<engine::SkeletonAnimation>()) {
        if (!skeleton->valid()) continue;
        ++skeletons;
        bones += skeleton->skeleton().bones().size();
    }
    state.counters["skeletons"] = static_cast<double>(skeletons);
    state.counters["bones"] = static_cast<double>(bones);
    state.counters["bubbles"] =
        static_cast<double>(island.scene->LiveFoodIndicators() + island.scene->LiveAmberIndicators());
}
BENCHMARK(BM_IslandLogicFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

/// Logic and drawing of one frame; the logic's own share is the figure above.
void BM_IslandDrawnFrame(benchmark::State& state) {
    Island island(true);
    auto& sdl = static_cast<engine::SdlRenderer&>(island.render->renderer());
    const auto rasters = sdl.svgRasters();
    std::int64_t frames = 0;
    for (auto _ : state) {
        island.engine.Step(kFrame);
        ++frames;
    }
    const auto& counts = sdl.lastFrameCounts();
    state.counters["copied"] = counts.copies;
    state.counters["filtered"] = counts.filtered;
    state.counters["turned_copies"] = counts.turnedCopies;
    state.counters["filtered_px"] = static_cast<double>(counts.filteredPixels);
    state.counters["by_sdl"] = counts.sdl;
    state.counters["rasters/frame"] = static_cast<double>(sdl.svgRasters() - rasters) / static_cast<double>(std::max<std::int64_t>(frames, 1));
}
BENCHMARK(BM_IslandDrawnFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The first frame drawn in a fresh renderer: every picture rasterised.
void BM_IslandFirstDrawnFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto island = std::make_unique<Island>(false);
        auto sdl = engine::SdlRenderer::Create({.target = engine::SdlTarget::Surface, .width = 1280, .height = 720});
        island->engine.AddSystem(std::make_unique<engine::RenderSystem>(island->engine, std::move(sdl)));
        state.ResumeTiming();
        island->engine.Step(kFrame);
        state.PauseTiming();
        island.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_IslandFirstDrawnFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

/// A tile moves to a free cell and back, as a drag does; each iteration times
/// the frame that rebuilds the mesh (and replans the agents it touched) and
/// the next one. "worst_ms" is the slowest of them.
void BM_IslandTileMoveFrames(benchmark::State& state) {
    Island island(state.range(0) != 0);
    auto* builder = island.scene->MainMapBuilder.Get();
    auto* tile = builder->GetTileBuilder({7, 7});
    double worst = 0;
    bool away = false;
    for (auto _ : state) {
        away = !away;
        tile->SelfTileData->SetCoordinate(away ? game::Vec2Int{6, 9} : game::Vec2Int{7, 7});
        tile->NormalizePosition();
        builder->SetNavMeshDirty();
        for (int i = 0; i < 2; ++i) {
            const auto start = std::chrono::steady_clock::now();
            island.engine.Step(kFrame);
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            worst = std::max(worst, took.count());
        }
    }
    state.counters["worst_ms"] = worst;
}
// Argument 1: drawn (the kept background layer is drawn anew, as a static
// tile moved); 0: the logic alone (the mesh rebuild and the replanning).
BENCHMARK(BM_IslandTileMoveFrames)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

int Screenshot(const char* file, bool close, float ortho) {
    Island island(true, close ? 4.0f : ortho);
    if (close) {
        auto& camera = engine::Camera::main()->transform();
        const auto nest = game::TileBuilder::GetTilePosition(10, 10);
        camera.SetPosition({nest.x, nest.y + 0.5f, camera.position().z});
    }
    island.render->RequestScreenshot(file, island.engine.frameCount() + 2);
    island.engine.Step(kFrame);
    island.engine.Step(kFrame);
    std::printf("%s %s\n", island.render->screenshotWritten() ? "wrote" : "FAILED", file);
    return island.render->screenshotWritten() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    engine::Log::SetSink([](engine::LogLevel level, std::string_view line) {
        if (level != engine::LogLevel::Debug) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    });
    const char* shot = nullptr;
    bool close = false;
    float ortho = 8.6f;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--screenshot=", 13) == 0) shot = argv[i] + 13;
        if (std::strcmp(argv[i], "--close") == 0) close = true;
        if (std::strncmp(argv[i], "--ortho=", 8) == 0) ortho = std::stof(argv[i] + 8);
    }
    if (shot) return Screenshot(shot, close, ortho);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
