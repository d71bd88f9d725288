// Frame time of the software renderer at 1280×720: 2,000 sprites and 200
// labels, with and without scaling, the labels alone, and an island whose
// ground sits in the kept background layer. Run with
//   atoll_bench_render --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
// and read the medians.

#include "engine/core/Engine.hpp"
#include "engine/core/Resources.hpp"
#include "engine/core/Screen.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SdlRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiRenderPass.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

using namespace atl::engine;

namespace {

// Builds a fresh engine and scene for each benchmark run, fills it with sprites and labels, and
// times Engine::Step, one step per iteration. Scene holds the engine together with pointers to the
// render system and the moving sprites. Run takes one untimed step before its loop, while the
// island case has a loop of its own because it also shifts sprites before each step. The benchmark
// argument is cast straight to this enum, so the order of the enumerators must match the Arg
// values at the registration.
enum class Scaling { None, SomeSvg, SomePng };

// The engine is the first member, so it exists before the constructor body creates objects and is
// destroyed last. The raw pointers own nothing and are good only while the scene lives.
struct Scene {
    Engine engine;
    RenderSystem* render = nullptr;
    std::vector<SpriteRenderer*> moving;

    explicit Scene() {
        Screen::SetSize(1280, 720);
        auto sdl = SdlRenderer::Create({.target = SdlTarget::Surface, .width = 1280, .height = 720});
        render = &engine.AddSystem(std::make_unique<RenderSystem>(engine, std::move(sdl)));
        render->AddPass(std::make_unique<UiRenderPass>(engine));
        auto* cam = GameObject::Create("Main Camera");
        cam->AddComponent<Camera>()->SetOrthographicSize(3.6f);  // 100 px per unit: pictures at their own size
    }

    // Needs at least one picture, because the index is taken modulo the list's size. The generator
    // comes by reference, so a second call continues its sequence instead of repeating the first
    // positions.
    void Sprites(int count, const std::vector<std::shared_ptr<const Texture>>& pictures, Scaling scaling, bool isStatic,
                 std::mt19937& rng) {
        // The ranges match the camera's view at 100 px per unit: 1280 px is 12.8 units, so ±6.4,
        // and 720 px is 7.2 units, so ±3.6.
        std::uniform_real_distribution<float> x(-6.4f, 6.4f);
        std::uniform_real_distribution<float> y(-3.6f, 3.6f);
        for (int i = 0; i < count; ++i) {
            auto* go = GameObject::Create("sprite");
            const float py = y(rng);
            // The height is used again as z, so sprites at different heights also lie at different
            // depths.
            go->transform().SetPosition({x(rng), py, py});
            auto* sr = go->AddComponent<SpriteRenderer>(pictures[static_cast<std::size_t>(i) % pictures.size()]);
            sr->SetStatic(isStatic);
            // A third of them drawn at another size than the picture's.
            if (scaling != Scaling::None && i % 3 == 0) go->transform().SetLocalScale({1.5f, 1.5f, 1});
            if (!isStatic) moving.push_back(sr);
        }
    }

    void Labels(int count) {
        auto* canvasObject = GameObject::Create("Canvas");
        canvasObject->AddComponent<Canvas>();
        for (int i = 0; i < count; ++i) {
            auto* go = GameObject::Create("label", &canvasObject->transform());
            auto* rt = go->AddComponent<RectTransform>();
            rt->SetAnchors({0, 0}, {0, 0});
            rt->SetPivot({0, 0});
            rt->SetSizeDelta({160, 30});
            // Eight labels of 160 fill a width of 1280. Label 10 lands in column 2, row 1, at
            // (320, 28); the last of 200 is in row 24, at y 672.
            rt->SetAnchoredPosition({static_cast<float>(i % 8) * 160, static_cast<float>(i / 8) * 28});
            auto* t = go->AddComponent<Text>("Amber " + std::to_string(1000 + i));
            t->SetFontSize(20);
            t->SetColor({1, 1, 1, 1});
        }
    }
};

std::vector<std::shared_ptr<const Texture>> SvgPictures() {
    return {Resources::Load<Texture>("UI/Amber"), Resources::Load<Texture>("UI/Food"),
            Resources::Load<Texture>("UI/Seed"), Resources::Load<Texture>("TileIcon/Default")};
}

/// The same pictures as PNG files (pixels that can only be scaled, not re-rasterised).
std::vector<std::shared_ptr<const Texture>> PngPictures() {
    const auto dir = std::filesystem::temp_directory_path() / "atoll_bench_render";
    std::filesystem::create_directories(dir);
    std::vector<std::shared_ptr<const Texture>> out;
    for (const auto& svg : SvgPictures()) {
        // The name is the number of pictures made so far, 0.png onwards, so a later run overwrites
        // the same files.
        const auto file = dir / (std::to_string(out.size()) + ".png");
        if (SDL_Surface* s = IMG_Load(svg->file.string().c_str())) {
            IMG_SavePNG(s, file.string().c_str());
            SDL_FreeSurface(s);
        }
        out.push_back(std::make_shared<const Texture>(Texture{svg->path + "-png", file}));
    }
    return out;
}

void Run(benchmark::State& state, Scene& scene) {
    scene.engine.Step(1.0f / 60);  // load pictures, render label textures
    for (auto _ : state) scene.engine.Step(1.0f / 60);
    state.counters["sprites"] = static_cast<double>(scene.render->spritesDrawn());
}

void BM_Sprites2000Labels200(benchmark::State& state) {
    const auto scaling = static_cast<Scaling>(state.range(0));
    Scene scene;
    // The fixed seed gives all three scaling cases the same positions, so their times differ by
    // scaling and picture kind alone.
    std::mt19937 rng(7);
    scene.Sprites(2000, scaling == Scaling::SomePng ? PngPictures() : SvgPictures(), scaling, false, rng);
    scene.Labels(200);
    Run(state, scene);
}
BENCHMARK(BM_Sprites2000Labels200)
    ->ArgName("scaling")  // 0 none, 1 a third scaled (SVG), 2 a third scaled (PNG)
    ->Arg(0)->Arg(1)->Arg(2)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Labels200(benchmark::State& state) {
    Scene scene;
    scene.Labels(200);
    Run(state, scene);
}
BENCHMARK(BM_Labels200)->Unit(benchmark::kMillisecond)->UseRealTime();

/// An island: 2,000 static ground pictures in the kept layer, 100 things
/// moving every frame over it, 200 labels.
void BM_IslandWithBackgroundLayer(benchmark::State& state) {
    Scene scene;
    std::mt19937 rng(7);
    scene.Sprites(2000, SvgPictures(), Scaling::None, true, rng);
    scene.Sprites(100, SvgPictures(), Scaling::None, false, rng);
    scene.Labels(200);
    scene.engine.Step(1.0f / 60);
    float t = 0;
    for (auto _ : state) {
        t += 0.01f;
        // Moving the sprites is part of the timed work.
        for (SpriteRenderer* sr : scene.moving) {
            Vec3 p = sr->transform().position();
            // The steps add up to a slow sway: about 314 frames carry a sprite 2 units (200 px) to
            // the right, and the next 314 bring it back.
            p.x += std::sin(t) * 0.01f;
            sr->transform().SetPosition(p);
        }
        scene.engine.Step(1.0f / 60);
    }
    // A total for the scene, including the untimed step, not a figure per frame; if it grew with
    // the iterations, the layer would not be being kept.
    state.counters["rebuilds"] = static_cast<double>(scene.render->backgroundBuilds());
}
BENCHMARK(BM_IslandWithBackgroundLayer)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
