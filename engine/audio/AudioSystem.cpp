/*
 * Opens SDL_mixer once, caches each decoded file by path and lends numbered channels to sources.
 * Play finds the file's chunk, takes the first channel not lent and marks it in owned_; Stop
 * clears that mark. The other channel calls check the mark first, so they do nothing for a channel
 * that is not lent. When the device cannot be opened, the object stays installed as the current
 * system and Play answers -1.
 */
#include "engine/audio/AudioSystem.hpp"

#include "engine/audio/AudioClipInfo.hpp"
#include "engine/core/Log.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace atl::engine {

namespace {

AudioSystem* g_current = nullptr;

constexpr int ChannelCount = 32;

// Maps 0…1 onto SDL_mixer's whole steps up to MIX_MAX_VOLUME (128), so 0.5 becomes 64.
int MixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

} // namespace

AudioSystem::AudioSystem(AudioOutput output) {
    assert(!g_current && "one audio system at a time");
    g_current = this;
    if (output == AudioOutput::None) return;

    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("Audio: no sound device (") + SDL_GetError() + "); playing silently");
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning(std::string("Audio: cannot open the sound device (") + Mix_GetError() + "); playing silently");
        // Undoes the steps that succeeded, since the destructor cleans up only when device_ is
        // true.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(ChannelCount);
    owned_.assign(ChannelCount, false);
    device_ = true;
}

AudioSystem::~AudioSystem() {
    if (device_) {
        // -1 halts every channel, so none is still mixing a chunk when the loop below frees it.
        Mix_HaltChannel(-1);
        for (auto& [file, entry] : chunks_) {
            if (entry.chunk) Mix_FreeChunk(entry.chunk);
        }
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (g_current == this) g_current = nullptr;
}

AudioSystem* AudioSystem::Current() { return g_current; }

// A file that fails to load is cached too, with a null chunk, so it is tried and warned about only
// once. The returned reference stays valid as more files are added, because map insertion does not
// move entries.
AudioSystem::ChunkEntry& AudioSystem::Chunk(const AudioClip& clip) {
    const std::string key = clip.file.string();
    auto it = chunks_.find(key);
    if (it != chunks_.end()) return it->second;
    ChunkEntry entry;
    // We close the file ourselves: SDL_mixer 2.6 leaks it when the first bytes cannot be read.
    if (SDL_RWops* file = SDL_RWFromFile(key.c_str(), "rb")) {
        entry.chunk = Mix_LoadWAV_RW(file, 0);
        SDL_RWclose(file);
    }
    if (!entry.chunk) {
        Log::Warning("Audio: cannot read " + clip.path + ": " + Mix_GetError());
    } else {
        int frequency = 0;
        Uint16 format = 0;
        int channels = 0;
        // SDL_mixer converts a chunk to the device's format on loading, so its byte count is
        // measured against the opened format, not the file's. With 16-bit stereo at 44100 Hz a
        // frame is 4 bytes, and 352800 bytes give 2 seconds.
        Mix_QuerySpec(&frequency, &format, &channels);
        const int bytesPerFrame = (SDL_AUDIO_BITSIZE(format) / 8) * channels;
        if (frequency > 0 && bytesPerFrame > 0) {
            entry.length = static_cast<double>(entry.chunk->alen) / (static_cast<double>(frequency) * bytesPerFrame);
        }
    }
    return chunks_.emplace(key, entry).first->second;
}

std::optional<double> AudioSystem::ClipLength(const AudioClip& clip) {
    if (device_) return Chunk(clip).length;
    const std::string key = clip.file.string();
    auto it = headerLengths_.find(key);
    // An unknown length is stored as well, so an unreadable file is not opened again on each Play.
    if (it == headerLengths_.end()) it = headerLengths_.emplace(key, AudioClipInfo::Length(clip.file)).first;
    return it->second;
}

// Keeps -1 away from SDL_mixer, where it means all channels: a silent source's Pause would
// otherwise pause everyone's sound.
bool AudioSystem::Owned(int channel) const {
    return channel >= 0 && channel < static_cast<int>(owned_.size()) && owned_[static_cast<std::size_t>(channel)];
}

int AudioSystem::Play(const AudioClip& clip, bool loop, float volume) {
    if (!device_) return -1;
    ChunkEntry& entry = Chunk(clip);
    if (!entry.chunk) return -1;
    // A channel stays lent until its source lets go of it, even after the
    // sound ended, so no other source can take it from under the first.
    auto free = std::find(owned_.begin(), owned_.end(), false);
    if (free == owned_.end()) {
        Log::Warning("Audio: all " + std::to_string(owned_.size()) + " channels busy; " + clip.path + " stays silent");
        return -1;
    }
    const int channel = static_cast<int>(free - owned_.begin());
    // Set before playback starts, so the sound does not begin at the level left by the channel's
    // last user.
    Mix_Volume(channel, MixVolume(volume));
    // SDL_mixer counts repeats after the first pass: 0 plays once, -1 repeats without end. On
    // failure the channel is not yet marked as lent and stays free.
    if (Mix_PlayChannel(channel, entry.chunk, loop ? -1 : 0) < 0) {
        Log::Warning("Audio: cannot play " + clip.path + ": " + Mix_GetError());
        return -1;
    }
    *free = true;
    return channel;
}

void AudioSystem::Stop(int channel) {
    if (!Owned(channel)) return;
    Mix_HaltChannel(channel);
    owned_[static_cast<std::size_t>(channel)] = false;
}

void AudioSystem::Pause(int channel) {
    if (Owned(channel)) Mix_Pause(channel);
}

void AudioSystem::Resume(int channel) {
    if (Owned(channel)) Mix_Resume(channel);
}

void AudioSystem::SetVolume(int channel, float volume) {
    if (Owned(channel)) Mix_Volume(channel, MixVolume(volume));
}

// SDL_mixer counts a paused channel as playing, so pausing does not look like the end of the
// sound.
bool AudioSystem::IsChannelPlaying(int channel) const { return Owned(channel) && Mix_Playing(channel) != 0; }

bool AudioSystem::IsChannelPaused(int channel) const { return Owned(channel) && Mix_Paused(channel) != 0; }

} // namespace atl::engine
