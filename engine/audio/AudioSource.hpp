#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Resources.hpp"

#include <cstdint>
#include <memory>
#include <optional>

namespace atl::engine {

enum class AudioSourceState { Stopped, Playing, Paused };

/// Plays one clip at a time, heard through the audio system's device when
/// there is one. Its state (playing, paused, stopped, position, volume) is
/// kept here, so it reads the same with no sound device at all: a clip that
/// is not looping stops after its length of game time (or when the device has
/// played it out).
class AudioSource final : public Component {
public:
    [[nodiscard]] const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    /// Sets the clip to play next; a playing or paused clip stops.
    void SetClip(std::shared_ptr<const AudioClip> clip);

    [[nodiscard]] bool loop() const { return loop_; }
    /// Takes effect at the next `Play`.
    void SetLoop(bool loop) { loop_ = loop; }

    /// 0…1.
    [[nodiscard]] float volume() const { return volume_; }
    /// Clamped to 0…1 (anything not a number counts as 0); applies at once.
    void SetVolume(float volume);

    /// Plays the clip as soon as the source is enabled.
    [[nodiscard]] bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

    /// Plays the clip from its start (also when it was playing or paused);
    /// with no clip nothing plays.
    void Play();
    /// Holds a playing clip where it is.
    void Pause();
    /// Goes on from where `Pause` held it.
    void UnPause();
    /// Stops and goes back to the start.
    void Stop();

    /// Playing: not paused, not stopped, not played out.
    [[nodiscard]] bool isPlaying() const { return state_ == AudioSourceState::Playing; }
    [[nodiscard]] AudioSourceState state() const { return state_; }
    /// Seconds played of the clip (game time).
    [[nodiscard]] double time() const { return time_; }

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ReleaseChannel();

    std::shared_ptr<const AudioClip> clip_;
    bool loop_ = false;
    float volume_ = 1;
    bool playOnAwake_ = false;
    AudioSourceState state_ = AudioSourceState::Stopped;
    double time_ = 0;
    std::uint64_t startFrame_ = 0;
    int channel_ = -1;
    std::optional<double> clipLength_;  // seconds; unknown plays until stopped
};

} // namespace atl::engine
