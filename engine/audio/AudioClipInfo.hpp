#pragma once

#include <filesystem>
#include <optional>

namespace atl::engine {

/// Reads how long a sound file plays from its headers alone, so sources keep
/// time with no sound device to decode for them.
class AudioClipInfo {
public:
    AudioClipInfo() = delete;
    /// Seconds of sound in a WAV (PCM) or Ogg Vorbis/Opus file; nothing when
    /// the file is missing, of another kind or damaged.
    [[nodiscard]] static std::optional<double> Length(const std::filesystem::path& file);
};

} // namespace atl::engine
