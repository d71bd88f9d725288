/*
 * Writes the sound controller's state as one JSON object, through a callback registered with the
 * state dump. Writing is not a pure read: it takes the controller's list of played effects, so a
 * second dump right after the first lists none of them again.
 */
#include "game/audio/AudioDump.hpp"

#include "engine/core/Engine.hpp"
#include "engine/json/JsonBuilder.hpp"
#include "engine/script/EngineDumpSections.hpp"
#include "engine/script/StateDump.hpp"
#include "game/audio/AudioController.hpp"

#include <string_view>

namespace atl::game {
namespace {

/// The running controller, never created here.
AudioController* FindAudio() { return AudioController::TryGet(); }

std::string_view StateName(engine::AudioSourceState state) {
    switch (state) {
    case engine::AudioSourceState::Playing:
        return "Playing";
    case engine::AudioSourceState::Paused:
        return "Paused";
    // Leaves the switch to share the final return, which also covers a value outside the
    // enumeration.
    case engine::AudioSourceState::Stopped:
        break;
    }
    return "Stopped";
}

void WriteChannel(json::JsonBuilder& out, std::string_view key, const engine::AudioSource* channel) {
    // An unset or destroyed channel keeps its key with a null value, so the section has the same
    // keys either way.
    if (!channel) {
        out.Field(key, nullptr);
        return;
    }
    out.Object(key, [&] {
        out.Field("clip", channel->clip() ? &channel->clip()->path : nullptr);
        out.Field("state", StateName(channel->state()));
        out.Field("volume", channel->volume());
        out.Field("loop", channel->loop());
    });
}

} // namespace

void WriteAudioSection(json::JsonBuilder& out) {
    AudioController* found = FindAudio();
    if (!found) return;
    AudioController& audio = *found;
    out.Object([&] {
        out.Field("bgmOn", audio.IsBGMOn);
        out.Field("seOn", audio.IsSEOn);
        WriteChannel(out, "music", audio.BackgroundMusic.Get());
        // Both counts can be above zero when a new change starts during a fade-in; "out" wins
        // then, for example with 1 and 1.
        out.Field("fade", audio.fadesOut() > 0 ? "out" : audio.fadesIn() > 0 ? "in" : "none");
        out.Field("targetVolume", audio.TargetVolume);
        WriteChannel(out, "effectChannel", audio.SoundEffect.Get());
        // Must stay ahead of the effects below: `TakePlayedEffects` sets this count back to zero.
        out.Field("effectsDropped", audio.droppedEffects());
        out.Sequence("effects", audio.TakePlayedEffects(), [](json::JsonBuilder& out, const auto& played) {
            out.Object([&] {
                out.Field("name", SoundEffectName(played.effect));
                out.Field("started", played.started);
                out.Field("time", played.time);
            });
        });
    });
}

void RegisterAudioDump(engine::StateDump& dump) { dump.Register("audio", engine::DumpRank::Audio, WriteAudioSection); }

} // namespace atl::game
