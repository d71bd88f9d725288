#pragma once

namespace atl::json {
class JsonBuilder;
}
namespace atl::engine {
class StateDump;
}

namespace atl::game {

/// Registers the `audio` dump section (see WriteAudioSection).
void RegisterAudioDump(engine::StateDump& dump);

/// Writes the dump's "audio" section: the switches, the music channel (clip,
/// state, volume, fade) and the effects played since the last dump (which it
/// then forgets). Writes nothing while there is no controller (it never makes
/// one).
void WriteAudioSection(json::JsonBuilder& out);

} // namespace atl::game
