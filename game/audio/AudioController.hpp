#pragma once

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Coroutine.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Resources.hpp"
#include "game/common/Singleton.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace atl::engine {
class Engine;
}

namespace atl::game {

/// Music pieces the controller can fade to.
enum class Audio { None = 0, MainTheme = 1 };

/// The sound effects; a member's name is also its clip's resource name under
/// "Audio/" ("Audio/Jump").
enum class SoundEffect {
    None = 0,
    OpenUIButtonSE = 1,
    CloseUISE = 2,
    GainSeed = 3,
    Jump = 4,
    GameOver = 5,
    Win = 6,
    GainReward = 7,
    Bling = 8,
    Born = 9,
    Levelup = 10,
};

/// "Jump" for SoundEffect::Jump; "None" for a value outside the enumeration.
[[nodiscard]] std::string_view SoundEffectName(SoundEffect se);
/// The member of this exact name, or nothing.
[[nodiscard]] std::optional<SoundEffect> SoundEffectFromName(std::string_view name);

/// The game's sound: one music channel that fades out and the next clip in
/// when the music changes, and one effect channel for named effects. Keeps
/// the player's two switches in the stored preferences ("BGM", "SE": 1 on,
/// 0 off, missing means on). One instance, created on first access and kept
/// across scene changes. Main loop only.
///
///   AudioController::Get().PlaySE(SoundEffect::Jump);
///   if (auto* audio = AudioController::TryGet()) audio->SwitchMusic();
class AudioController final : public Singleton<AudioController> {
public:
    /// Resource folder of every clip.
    static inline const std::string AudioPath = "Audio/";

    /// The music channel; made as a child "BackgroundMusic" when none is set
    /// before the controller wakes.
    engine::Ref<engine::AudioSource> BackgroundMusic;
    /// The main theme; when unset, "Audio/MainScene" is loaded.
    std::shared_ptr<const engine::AudioClip> MainTheme;
    /// The effect channel; made as a child "SoundEffect" when none is set.
    engine::Ref<engine::AudioSource> SoundEffect;
    /// The volume a fade-in climbs to (0…1: the channel holds no more).
    float TargetVolume = 1;
    /// Seconds of one fade.
    float FadeTime = 2;
    /// The music switch (read by the settings screen).
    bool IsBGMOn = true;
    /// The effect switch (read by the settings screen).
    bool IsSEOn = true;

    /// Fades to the main theme.
    void Init();
    /// Fades the music out, then `tagetAudio`'s clip in (no clip: silence).
    void ChangeAudio(Audio tagetAudio);
    /// The clip of a music value: "Audio/MainScene" for MainTheme, else null.
    [[nodiscard]] static std::shared_ptr<const engine::AudioClip> GetAudioClip(Audio tagetAudio);
    /// Puts the effect's clip ("Audio/" + its name) on the effect channel and
    /// plays it when effects are on; it replaces the effect playing. A missing
    /// clip plays nothing.
    void PlaySE(game::SoundEffect se);
    /// Pauses the music while a teaser plays (true) and resumes it after
    /// (false, when the music is on).
    void SetToTeaser(bool isPlayTeaser);
    /// Flips the music switch, stores it under "BGM", plays or stops the music.
    void SwitchMusic();
    /// Flips the effect switch, stores it under "SE"; on replays the last
    /// effect, off stops it.
    void SwitchSE();

    /// One call of PlaySE, as the dump lists it.
    struct PlayedEffect {
        game::SoundEffect effect = game::SoundEffect::None;
        bool started = false; // false: effects off, or no clip
        double time = 0;      // game seconds
    };
    /// Effects asked for since the last `TakePlayedEffects` (the newest
    /// kPlayedEffectsKept of them).
    [[nodiscard]] const std::vector<PlayedEffect>& playedEffects() const { return played_; }
    std::vector<PlayedEffect> TakePlayedEffects();
    static constexpr std::size_t kPlayedEffectsKept = 64;
    /// Effects asked for since the last `TakePlayedEffects` that the kept
    /// list has let go (the oldest first).
    [[nodiscard]] std::uint64_t droppedEffects() const { return droppedEffects_; }
    /// Fades running now.
    [[nodiscard]] int fadesOut() const { return fadesOut_; }
    [[nodiscard]] int fadesIn() const { return fadesIn_; }

protected:
    void OnSingletonAwake() override;
    void Start() override;

private:
    engine::Coroutine FadeOut(std::shared_ptr<const engine::AudioClip> next);
    engine::Coroutine FadeIn();
    /// Volume change for one frame of a fade of `span`.
    [[nodiscard]] float FadeStep(float span) const;

    std::vector<PlayedEffect> played_;
    std::uint64_t droppedEffects_ = 0;
    int fadesOut_ = 0;
    int fadesIn_ = 0;
};


} // namespace atl::game
