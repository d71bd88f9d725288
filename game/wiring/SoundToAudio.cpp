// Sound effects by name reach the audio controller, which the main scene's
// load makes (no music while signing in) and which then outlives the scene.

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "game/audio/AudioController.hpp"
#include "game/common/GameContext.hpp"
#include "game/flow/FlowScenes.hpp"
#include "game/player/PlayerPorts.hpp"
#include "game/wiring/WireGame.hpp"

#include <string>

namespace atl::game {
namespace {

class SoundToAudio final : public SoundPort {
public:
    void PlaySE(std::string_view name) override {
        const auto se = SoundEffectFromName(name);
        if (!se) {
            engine::Log::Warning("AudioController: no sound effect named '" + std::string(name) + "'");
            return;
        }
        if (AudioController* audio = AudioController::TryGet()) audio->PlaySE(*se);
    }
};

} // namespace

void WireSoundToAudio(engine::Engine& engine) {
    GameContext::Of(engine).Fill<SoundPort>(std::make_unique<SoundToAudio>());
    engine.AddSceneLoadedHook([](engine::Scene& scene) {
        // The island's music: the controller starts the theme when it wakes.
        if (scene.path() == kMainScenePath) (void)GameContext::Current().MakeCrossScene<AudioController>();
    });
}

} // namespace atl::game
