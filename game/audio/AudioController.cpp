/*
 * Runs the game's sound through two channels, one for music and one for effects, each switched by
 * a flag stored in the preferences. A music change is a chain of coroutines: `ChangeAudio` starts
 * `FadeOut`, which swaps the clip once the volume reaches zero and then awaits `FadeIn`. The fades
 * look the channel up again after every wait and count themselves, so that others can see what is
 * running. Effects skip the fades and are logged in a bounded list until somebody takes it.
 */
#include "game/audio/AudioController.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Prefs.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace atl::game {

namespace {

// Indexed by the value of `SoundEffect`, so the order must match the enumeration: value 4 reads
// "Jump". A name is also part of the clip's resource path, so renaming one changes what is loaded.
constexpr std::array<std::string_view, 11> kEffectNames{
    "None", "OpenUIButtonSE", "CloseUISE", "GainSeed", "Jump",    "GameOver",
    "Win",  "GainReward",     "Bling",     "Born",     "Levelup",
};

constexpr std::string_view kMusicPref = "BGM";
constexpr std::string_view kEffectPref = "SE";

engine::AudioSource* MakeChannel(engine::Transform& parent, const char* name, bool loop) {
    auto* object = engine::GameObject::Create(name, &parent);
    auto* source = object->AddComponent<engine::AudioSource>();
    source->SetLoop(loop);
    return source;
}

} // namespace

std::string_view SoundEffectName(SoundEffect se) {
    const auto index = static_cast<std::size_t>(se);
    // A negative value becomes a huge index in the cast, so it ends up at "None" as well.
    return index < kEffectNames.size() ? kEffectNames[index] : kEffectNames[0];
}

std::optional<SoundEffect> SoundEffectFromName(std::string_view name) {
    for (std::size_t i = 0; i < kEffectNames.size(); ++i) {
        if (kEffectNames[i] == name) return static_cast<SoundEffect>(i);
    }
    return std::nullopt;
}

void AudioController::OnSingletonAwake() {
    if (!BackgroundMusic) BackgroundMusic = MakeChannel(transform(), "BackgroundMusic", true);
    if (!SoundEffect) SoundEffect = MakeChannel(transform(), "SoundEffect", false);
    // The switches as the player left them; a missing key keeps the switch on.
    if (engine::Prefs::HasKey(kMusicPref)) IsBGMOn = engine::Prefs::GetInt(kMusicPref) == 1;
    if (engine::Prefs::HasKey(kEffectPref)) IsSEOn = engine::Prefs::GetInt(kEffectPref) == 1;
}

void AudioController::Start() {
    // A music channel the scene left empty starts on the main theme, rising
    // from silence rather than cutting in at full volume.
    engine::AudioSource* music = BackgroundMusic.Get();
    // With the volume at 0 the fade-out has nothing to lower, and only the fade-in is heard.
    if (music && !music->clip()) {
        music->SetVolume(0);
        Init();
    }
}

void AudioController::Init() {
    ChangeAudio(Audio::MainTheme);
}

void AudioController::ChangeAudio(Audio tagetAudio) {
    auto clip = MainTheme ? MainTheme : GetAudioClip(tagetAudio);
    StartCoroutine(FadeOut(std::move(clip)));
}

std::shared_ptr<const engine::AudioClip> AudioController::GetAudioClip(Audio tagetAudio) {
    if (tagetAudio == Audio::MainTheme)
        return engine::Resources::Load<engine::AudioClip>(AudioPath + "MainScene");
    return nullptr;
}

float AudioController::FadeStep(float span) const {
    // A fade of no length (or a nonsense one) completes in one step.
    if (!(FadeTime > 0)) return 1;
    // For a span of 0.8, a `FadeTime` of 2 and a frame of 0.1 s the step is 0.04, so the fade
    // takes about 20 frames.
    return span * engine::Time::deltaTime() / FadeTime;
}

engine::Coroutine AudioController::FadeOut(std::shared_ptr<const engine::AudioClip> next) {
    ++fadesOut_;
    engine::AudioSource* music = BackgroundMusic.Get();
    // Read once, before the loop: steps in proportion to the starting volume make a fade last
    // `FadeTime` from any volume. Taking the current volume each frame would shrink the steps as
    // it falls.
    const float startVolume = music ? music->volume() : 0;
    while ((music = BackgroundMusic.Get()) && music->volume() > 0) {
        music->SetVolume(music->volume() - FadeStep(startVolume));
        co_await engine::NextFrame();
    }
    // Lowered before the early exit, so a channel that vanished during the fade does not leave the
    // count raised.
    --fadesOut_;
    if (!(music = BackgroundMusic.Get())) co_return;
    music->SetClip(std::move(next));
    // With the music off, the clip is still set and the volume still climbs, so `SwitchMusic` can
    // later start it at once.
    if (IsBGMOn) music->Play();
    co_await FadeIn();
}

engine::Coroutine AudioController::FadeIn() {
    ++fadesIn_;
    // The channel holds at most 1: a higher target would never be reached.
    const float target = std::clamp(std::isnan(TargetVolume) ? 0.0f : TargetVolume, 0.0f, 1.0f);
    engine::AudioSource* music = nullptr;
    while ((music = BackgroundMusic.Get()) && music->volume() < target) {
        music->SetVolume(music->volume() + FadeStep(1));
        co_await engine::NextFrame();
    }
    --fadesIn_;
}

void AudioController::PlaySE(game::SoundEffect se) {
    engine::AudioSource* channel = SoundEffect.Get();
    bool started = false;
    if (channel) {
        channel->SetClip(
            engine::Resources::Load<engine::AudioClip>(AudioPath + std::string(SoundEffectName(se))));
        // The clip is set even while effects are off, which is why switching them on plays the
        // latest one asked for.
        if (IsSEOn) {
            channel->Play();
            started = channel->isPlaying();
        }
    }
    // At 64 kept entries, the 65th call drops the first and raises `droppedEffects_` to 1.
    if (played_.size() >= kPlayedEffectsKept) {
        played_.erase(played_.begin());
        ++droppedEffects_;
    }
    played_.push_back({se, started, engine::Time::time()});
}

void AudioController::SetToTeaser(bool isPlayTeaser) {
    engine::AudioSource* music = BackgroundMusic.Get();
    if (!music) return;
    if (isPlayTeaser) {
        music->Pause();
    } else if (IsBGMOn) {
        // A paused channel is resumed where it stood; one in another state is started with `Play`.
        if (music->state() == engine::AudioSourceState::Paused)
            music->UnPause();
        else
            music->Play();
    }
}

void AudioController::SwitchMusic() {
    IsBGMOn = !IsBGMOn;
    engine::Prefs::SetInt(kMusicPref, IsBGMOn ? 1 : 0);
    engine::Prefs::Save();
    if (engine::AudioSource* music = BackgroundMusic.Get()) {
        if (IsBGMOn)
            music->Play();
        else
            music->Stop();
    }
}

void AudioController::SwitchSE() {
    IsSEOn = !IsSEOn;
    engine::Prefs::SetInt(kEffectPref, IsSEOn ? 1 : 0);
    engine::Prefs::Save();
    if (engine::AudioSource* channel = SoundEffect.Get()) {
        if (IsSEOn)
            channel->Play();
        else
            channel->Stop();
    }
}

std::vector<AudioController::PlayedEffect> AudioController::TakePlayedEffects() {
    // Resets the count along with the list, so read `droppedEffects` before calling this.
    droppedEffects_ = 0;
    return std::exchange(played_, {});
}

} // namespace atl::game
