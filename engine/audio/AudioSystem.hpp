#pragma once

#include "engine/core/EngineSystem.hpp"
#include "engine/core/Resources.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace atl::engine {

enum class AudioOutput {
    /// Open the sound device when there is one (SDL_mixer); silent otherwise.
    Device,
    /// Never touch a sound device (headless runs, tests).
    None,
};

/// The sound backend: opens SDL_mixer on the sound device and lends its mixing
/// channels to playing `AudioSource`s. Without a device (none asked for, none
/// found, or `SDL_AUDIODRIVER=dummy` reaching nothing) everything still runs;
/// the sources keep their state on their own. Main loop only; one per process.
class AudioSystem final : public EngineSystem {
public:
    explicit AudioSystem(AudioOutput output);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// The installed audio system, or null.
    [[nodiscard]] static AudioSystem* Current();
    /// True while a sound device is open.
    [[nodiscard]] bool hasDevice() const { return device_; }

    /// Seconds of sound in `clip` (decoded length with a device, else read from
    /// the file's headers); nothing when unknown.
    [[nodiscard]] std::optional<double> ClipLength(const AudioClip& clip);

    /// Starts `clip` on a free channel; the channel, or −1 when nothing can be
    /// heard (no device, no free channel, a file SDL_mixer cannot read).
    [[nodiscard]] int Play(const AudioClip& clip, bool loop, float volume);
    void Stop(int channel);
    void Pause(int channel);
    void Resume(int channel);
    /// `volume` 0…1.
    void SetVolume(int channel, float volume);
    /// False once the channel's sound has played to its end (or was stopped).
    [[nodiscard]] bool IsChannelPlaying(int channel) const;
    [[nodiscard]] bool IsChannelPaused(int channel) const;

private:
    struct ChunkEntry {
        Mix_Chunk* chunk = nullptr;  // null: SDL_mixer could not read the file
        std::optional<double> length;
    };
    ChunkEntry& Chunk(const AudioClip& clip);
    [[nodiscard]] bool Owned(int channel) const;

    bool device_ = false;
    std::map<std::string, ChunkEntry> chunks_;
    std::map<std::string, std::optional<double>> headerLengths_;
    std::vector<bool> owned_;  // channels lent to a source until it stops
};

} // namespace atl::engine
