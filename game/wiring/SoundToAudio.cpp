// Sound effects by name reach the audio controller.

#include "engine/core/Log.hpp"
#include "game/audio/AudioController.hpp"
#include "game/common/GameContext.hpp"
#include "game/player/PlayerPorts.hpp"
#include "game/wiring/WireGame.hpp"

#include <string>

namespace atl::game {
namespace {

// Turns a sound's name into the audio controller's own value.
class SoundToAudio final : public SoundPort {
public:
    void PlaySE(std::string_view name) override {
        const auto se = SoundEffectFromName(name);
        // The name is checked before the controller is looked up, so an unknown name is logged
        // even without audio, while a known one is then dropped silently.
        if (!se) {
            engine::Log::Warning("AudioController: no sound effect named '" + std::string(name) + "'");
            return;
        }
        if (AudioController* audio = AudioController::TryGet()) audio->PlaySE(*se);
    }
};

} // namespace

void WireSoundToAudio(GameContext& context) { context.Fill<SoundPort>(std::make_unique<SoundToAudio>()); }

} // namespace atl::game
