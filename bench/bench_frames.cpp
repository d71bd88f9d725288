// Whole frames as the player gets them, on the software renderer at
// 1280×720: the loading scene as the game builds it (its first frame in a
// fresh renderer, and the frames after), and an island (a few
// hundred static ground pictures in the kept layer, animals moving over it,
// a few labels) under a still, a panning and a zooming camera. Run with
//   atoll_bench_frames --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
// and read the medians.

#include "engine/core/Engine.hpp"
#include "engine/core/Resources.hpp"
#include "engine/core/Screen.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SdlRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiRenderPass.hpp"
#include "game/flow/FlowScenes.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

using namespace atl;
using namespace atl::engine;

namespace {

struct Frames {
    Engine engine;
    RenderSystem* render = nullptr;

    Frames() {
        Screen::SetSize(1280, 720);
        engine.AddSystem(std::make_unique<EventSystem>(engine));
        auto sdl = SdlRenderer::Create({.target = SdlTarget::Surface, .width = 1280, .height = 720});
        render = &engine.AddSystem(std::make_unique<RenderSystem>(engine, std::move(sdl)));
        render->AddPass(std::make_unique<UiRenderPass>(engine));
    }
};

void BM_LoadingSceneFrame(benchmark::State& state) {
    Frames frames;
    game::RegisterFlowScenes(frames.engine);
    frames.engine.LoadScene(game::kLoadingScenePath);
    frames.engine.Step(1.0f / 60);  // texts rendered once
    for (auto _ : state) frames.engine.Step(1.0f / 60);
}
BENCHMARK(BM_LoadingSceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The first frame of the loading scene in a fresh renderer: the scene built,
/// its texts rendered and its pictures made, then drawn.
void BM_LoadingSceneFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto frames = std::make_unique<Frames>();
        game::RegisterFlowScenes(frames->engine);
        state.ResumeTiming();
        frames->engine.LoadScene(game::kLoadingScenePath);
        frames->engine.Step(1.0f / 60);
        state.PauseTiming();
        frames.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadingSceneFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

enum class CameraMove { Still, Pan, Zoom };

/// Builds the island and returns the camera.
Camera* BuildIsland(std::vector<Transform*>& animals) {
    auto* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<Camera>();
    camera->SetOrthographicSize(3.6f);
    const std::shared_ptr<const Texture> tiles[] = {Resources::Load<Texture>("Image/Tile/Grass"),
                                                    Resources::Load<Texture>("Image/Tile/Field")};
    const std::shared_ptr<const Texture> things[] = {Resources::Load<Texture>("Image/Trash/Default"),
                                                     Resources::Load<Texture>("Image/Egg/Default"),
                                                     Resources::Load<Texture>("Image/Robot/Default")};
    std::mt19937 rng(11);
    // 9 × 9 tiles, 2.2 × 1.6 units apart, drawn at 0.6 of their size.
    for (int row = 0; row < 9; ++row) {
        for (int col = 0; col < 9; ++col) {
            auto* tile = GameObject::Create("tile");
            const float y = (static_cast<float>(row) - 4) * 1.6f;
            tile->transform().SetPosition({(static_cast<float>(col) - 4) * 2.2f + (row % 2) * 1.1f, y, y});
            tile->transform().SetLocalScale({0.6f, 0.6f, 1});
            auto* sr = tile->AddComponent<SpriteRenderer>(tiles[(row * 9 + col) % 2]);
            sr->SetStatic(true);
        }
    }
    // 220 decorations on the ground.
    std::uniform_real_distribution<float> x(-10, 10);
    std::uniform_real_distribution<float> y(-7, 7);
    for (int i = 0; i < 220; ++i) {
        auto* d = GameObject::Create("decoration");
        const float py = y(rng);
        d->transform().SetPosition({x(rng), py, py});
        d->transform().SetLocalScale({0.4f, 0.4f, 1});
        auto* sr = d->AddComponent<SpriteRenderer>(things[i % 3]);
        sr->SetStatic(true);
        sr->SetSortingOrder(1);
    }
    // 30 animals walking.
    const auto animal = Resources::Load<Texture>("Image/Animal/Default");
    for (int i = 0; i < 30; ++i) {
        auto* a = GameObject::Create("animal");
        const float py = y(rng);
        a->transform().SetPosition({x(rng), py, py});
        a->transform().SetLocalScale({0.5f, 0.5f, 1});
        a->AddComponent<SpriteRenderer>(animal)->SetSortingOrder(2);
        animals.push_back(&a->transform());
    }
    // A few counters on top.
    auto* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();
    for (int i = 0; i < 6; ++i) {
        auto* go = GameObject::Create("counter", &canvasObject->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetAnchors({0, 1}, {0, 1});
        rt->SetPivot({0, 1});
        rt->SetSizeDelta({200, 40});
        rt->SetAnchoredPosition({20 + static_cast<float>(i) * 210, -20});
        auto* t = go->AddComponent<Text>("Amber " + std::to_string(1000 + i));
        t->SetFontSize(24);
        t->SetColor({1, 1, 1, 1});
    }
    return camera;
}

void BM_IslandFrame(benchmark::State& state) {
    const auto move = static_cast<CameraMove>(state.range(0));
    Frames frames;
    std::vector<Transform*> animals;
    Camera* camera = BuildIsland(animals);
    frames.engine.Step(1.0f / 60);
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60;
        for (std::size_t i = 0; i < animals.size(); ++i) {
            Vec3 p = animals[i]->position();
            p.x += std::sin(t + static_cast<float>(i)) * 0.02f;
            animals[i]->SetPosition(p);
        }
        if (move == CameraMove::Pan) {
            // A drag across the island: about 6 px to the side and 3 up per frame.
            camera->transform().SetPosition({std::sin(t * 0.5f) * 4.0f, std::sin(t * 0.3f) * 2.0f, -10});
        } else if (move == CameraMove::Zoom) {
            camera->SetOrthographicSize(3.6f + std::sin(t) * 0.8f);
        }
        frames.engine.Step(1.0f / 60);
    }
    state.counters["rebuilds"] = static_cast<double>(frames.render->backgroundBuilds());
    state.counters["sprites"] = static_cast<double>(frames.render->spritesDrawn());
}
BENCHMARK(BM_IslandFrame)
    ->ArgName("camera")  // 0 still, 1 panning, 2 zooming
    ->Arg(0)->Arg(1)->Arg(2)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
