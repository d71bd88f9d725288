// Frame cost of the world's effects: flying icons in flight and the sound
// effect calls, headless (no sound device, no drawing).

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Paths.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Screen.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/audio/AudioController.hpp"
#include "game/effects/ResourceEffect.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

using namespace atl;

struct World {
    World() {
        engine::Paths::SetDataDirOverride(std::filesystem::temp_directory_path() /
                                          ("atoll-bench-effects-" + std::to_string(::getpid())));
        engine::Screen::SetSize(1280, 720);
        engine.AddSystem(std::make_unique<engine::AudioSystem>(engine::AudioOutput::None));
        game::RegisterEffectTemplates(engine.resources());
        (void)game::GameContext::Of(engine).MakeCrossScene<game::AudioController>();
        auto* canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::RectTransform>();
        effect = game::ResourceEffect::Create(canvas->transform());
        engine.Step(0.0f);
    }
    ~World() { std::filesystem::remove_all(engine::Paths::DataDir()); }
    engine::Engine engine;
    game::ResourceEffect* effect = nullptr;
};

// One frame of game logic while `range(0)` icons fly (a gain of 5 is the
// island's usual; 50 is a burst of claims). Every flight runs from its start
// to its end: new ones are launched, untimed, when the last have landed.
void BM_FrameWithIconsInFlight(benchmark::State& state) {
    World world;
    engine::Random::InitState(7);
    const int icons = static_cast<int>(state.range(0));
    for (auto _ : state) {
        if (world.effect->flightsInProgress() == 0) {
            state.PauseTiming();
            world.effect->PlayFoodEffect(icons, engine::Vec3{400, 300, 0});
            (void)game::AudioController::Get().TakePlayedEffects();
            state.ResumeTiming();
        }
        world.engine.Step(1.0f / 60);
    }
}
BENCHMARK(BM_FrameWithIconsInFlight)->Arg(5)->Arg(50)->Unit(benchmark::kMicrosecond);

// One sound effect asked for (clip lookup, channel swap, bookkeeping).
void BM_PlaySE(benchmark::State& state) {
    World world;
    auto& audio = game::AudioController::Get();
    int i = 0;
    for (auto _ : state) {
        audio.PlaySE(static_cast<game::SoundEffect>(1 + (i++ % 10)));
        if (audio.playedEffects().size() >= game::AudioController::kPlayedEffectsKept) {
            state.PauseTiming();
            (void)audio.TakePlayedEffects();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_PlaySE);

} // namespace

BENCHMARK_MAIN();
