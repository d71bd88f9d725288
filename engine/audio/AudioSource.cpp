/*
 * Keeps a clip's state, position and volume in the source and passes changes on to a channel lent
 * by the current audio system, if there is one. Play borrows the channel, Update moves the
 * position by game time and decides when the clip is over, and Stop gives the channel back. A
 * source without a channel holds -1, which the audio system ignores, so silent and heard sources
 * share the same calls.
 */
#include "engine/audio/AudioSource.hpp"

#include "engine/audio/AudioClipInfo.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Time.hpp"

#include <algorithm>
#include <cmath>

namespace atl::engine {

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    if (clip == clip_) return;
    Stop();
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (auto* audio = AudioSystem::Current()) audio->SetVolume(channel_, volume_);
}

void AudioSource::ReleaseChannel() {
    if (channel_ < 0) return;
    if (auto* audio = AudioSystem::Current()) audio->Stop(channel_);
    channel_ = -1;
}

void AudioSource::Play() {
    // The old channel goes back first; overwriting its number below would leave it lent with
    // nobody to return it.
    ReleaseChannel();
    time_ = 0;
    if (!clip_) {
        state_ = AudioSourceState::Stopped;
        return;
    }
    state_ = AudioSourceState::Playing;
    // The frame that starts the clip does not count towards its time.
    startFrame_ = Time::frameCount();
    AudioSystem* audio = AudioSystem::Current();
    clipLength_ = audio ? audio->ClipLength(*clip_) : AudioClipInfo::Length(clip_->file);
    if (audio) channel_ = audio->Play(*clip_, loop_, volume_);
}

void AudioSource::Pause() {
    if (state_ != AudioSourceState::Playing) return;
    state_ = AudioSourceState::Paused;
    if (auto* audio = AudioSystem::Current()) audio->Pause(channel_);
}

void AudioSource::UnPause() {
    if (state_ != AudioSourceState::Paused) return;
    state_ = AudioSourceState::Playing;
    if (auto* audio = AudioSystem::Current()) audio->Resume(channel_);
}

void AudioSource::Stop() {
    ReleaseChannel();
    state_ = AudioSourceState::Stopped;
    time_ = 0;
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::Update() {
    if (state_ != AudioSourceState::Playing || !clip_) return;
    if (Time::frameCount() != startFrame_) time_ += Time::deltaTime();

    AudioSystem* audio = AudioSystem::Current();
    // False also when a device exists but Play got no channel; the clip then ends by game time.
    const bool heard = channel_ >= 0 && audio;
    // A heard sound ends when the device has played it out, not by our count.
    if (heard && !audio->IsChannelPlaying(channel_)) {
        Stop();
        return;
    }
    if (!clipLength_ || *clipLength_ <= 0) return;  // unknown length: plays until stopped
    if (time_ < *clipLength_) return;
    if (loop_) {
        // Keeps the overshoot so loops do not drift: a 2.5 s clip at 2.6 s goes on from 0.1 s.
        time_ = std::fmod(time_, *clipLength_);  // heard or not, a loop starts over
    } else if (!heard) {
        Stop();
    }
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

} // namespace atl::engine
