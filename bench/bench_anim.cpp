// Skeletal animation: 100 skeletons of 20 bones (the sample critter) posed
// for one frame, and the same skeletons posed and drawn by the software
// renderer at 1280×720, steady and from their first frame. Run with
//   atoll_bench_anim --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
// and read the medians.

#include "engine/anim/SkeletonAnimation.hpp"
#include "engine/anim/SkeletonJson.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Screen.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SdlRenderer.hpp"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace atl::engine;

namespace {

struct Herd {
    Engine engine;
    RenderSystem* render = nullptr;
    std::vector<SkeletonAnimation*> skeletons;

    enum Mix { Mixed = 0, WalkOnly = 1, WalkUnflipped = 2 };

    explicit Herd(bool draw, Mix mix = Mixed, int count = 100) {
        Screen::SetSize(1280, 720);
        if (draw) {
            auto sdl = SdlRenderer::Create({.target = SdlTarget::Surface, .width = 1280, .height = 720});
            render = &engine.AddSystem(std::make_unique<RenderSystem>(engine, std::move(sdl)));
            GameObject::Create("Main Camera")->AddComponent<Camera>()->SetOrthographicSize(3.6f);
        }
        auto data = SkeletonJson::Load("Skeleton/Critter");
        auto look = std::make_shared<Skin>("custom-slime");
        look->AddSkin(*data->FindSkin("Head/round"));
        look->AddSkin(*data->FindSkin("Foot/paw"));
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> x(-6.0f, 6.0f);
        std::uniform_real_distribution<float> y(-3.2f, 3.0f);
        std::uniform_real_distribution<float> phase(0.0f, 1.0f);
        for (int i = 0; i < count; ++i) {
            auto* go = GameObject::Create("critter");
            const float py = y(rng);
            go->transform().SetPosition({x(rng), py, py});
            if (i % 2 && mix != WalkUnflipped) go->transform().SetLocalScale({-1, 1, 1});  // half face right
            auto* anim = go->AddComponent<SkeletonAnimation>(data);
            anim->skeleton().SetSkin(look);
            anim->skeleton().SetSlotsToSetupPose();
            // Half walk, half rest, out of step with each other.
            anim->SetAnimation(0, i % 2 || mix != Mixed ? "move" : "idle", true)->SetTrackTime(phase(rng));
            skeletons.push_back(anim);
        }
    }
};

/// The frame's animation work alone: advance the tracks, pose the bones.
void BM_Pose100Skeletons20Bones(benchmark::State& state) {
    Herd herd(false);
    for (auto _ : state) {
        for (SkeletonAnimation* s : herd.skeletons) {
            s->state().Update(1.0f / 60);
            s->UpdatePose();
        }
        benchmark::DoNotOptimize(herd.skeletons.back()->skeleton().bones().back().worldX);
    }
    state.counters["bones"] = static_cast<double>(herd.skeletons.size() * herd.skeletons[0]->skeleton().bones().size());
}
BENCHMARK(BM_Pose100Skeletons20Bones)->Unit(benchmark::kMicrosecond);

/// The same through the engine's frame (Update and LateUpdate of 100 components), nothing drawn.
void BM_EngineFrame100Skeletons(benchmark::State& state) {
    Herd herd(false);
    herd.engine.Step(1.0f / 60);
    for (auto _ : state) herd.engine.Step(1.0f / 60);
}
BENCHMARK(BM_EngineFrame100Skeletons)->Unit(benchmark::kMicrosecond);

/// Posed and drawn (19 pictures each; 20 skeletons is a full island) in software at 1280×720, after 30
/// frames (the pictures the poses need are rasterised by then).
void BM_PoseAndDraw100Skeletons(benchmark::State& state) {
    Herd herd(true, static_cast<Herd::Mix>(state.range(0)), static_cast<int>(state.range(1)));
    auto& sdl = static_cast<SdlRenderer&>(herd.render->renderer());
    for (int i = 0; i < 30; ++i) herd.engine.Step(1.0f / 60);
    const auto rasters = sdl.svgRasters();
    std::int64_t frames = 0;
    for (auto _ : state) {
        herd.engine.Step(1.0f / 60);
        ++frames;
    }
    state.counters["pictures"] = static_cast<double>(herd.render->spritesDrawn());
    state.counters["rasters/frame"] = static_cast<double>(sdl.svgRasters() - rasters) / static_cast<double>(frames);
    state.counters["copied"] = sdl.lastFrameCounts().copies;
    state.counters["filtered"] = sdl.lastFrameCounts().filtered;
    state.counters["turned_copies"] = sdl.lastFrameCounts().turnedCopies;
    state.counters["turned_MB"] = static_cast<double>(sdl.turnedBytes()) / (1 << 20);
    state.counters["filtered_px"] = static_cast<double>(sdl.lastFrameCounts().filteredPixels);
}
BENCHMARK(BM_PoseAndDraw100Skeletons)
    // mix: 0 half walk and half rest (its breathing scales the body), half mirrored;
    //      1 all walk, half mirrored; 2 all walk, none mirrored. count: skeletons.
    ->ArgNames({"mix", "count"})
    ->Args({0, 100})->Args({1, 100})->Args({2, 100})->Args({0, 20})->Args({1, 20})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

/// The first frame of a new scene: read the skeleton, rasterise its pictures, pose, draw.
void BM_FirstFrame100Skeletons(benchmark::State& state) {
    for (auto _ : state) {
        Herd herd(true);
        herd.engine.Step(1.0f / 60);
        benchmark::DoNotOptimize(herd.render->spritesDrawn());
    }
}
BENCHMARK(BM_FirstFrame100Skeletons)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
