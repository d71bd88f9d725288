#pragma once

#include "engine/anim/SkeletonData.hpp"
#include "engine/core/Signal.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace atl::engine {

class Skeleton;

/// One animation played (or waiting to play) on a track.
class TrackEntry {
public:
    /// `animation` belongs to `data`, which the entry keeps alive.
    TrackEntry(std::shared_ptr<const SkeletonData> data, const Animation& animation, int track, bool loop)
        : data_(std::move(data)), animation_(&animation), track_(track), loop_(loop) {}

    [[nodiscard]] const Animation& animation() const { return *animation_; }
    [[nodiscard]] int trackIndex() const { return track_; }
    [[nodiscard]] bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    /// Seconds played so far (not wrapped by loops).
    [[nodiscard]] float trackTime() const { return static_cast<float>(trackTime_); }
    /// Plays from `seconds` on (a random start puts copies out of step).
    void SetTrackTime(float seconds) { trackTime_ = seconds < 0 ? 0 : seconds; }
    /// Time within the animation: wrapped when looping, held at the end when not.
    [[nodiscard]] float animationTime() const;
    /// Seconds before this entry starts. For an entry queued behind another,
    /// counted from the start of the one before it.
    [[nodiscard]] float delay() const { return delay_; }
    [[nodiscard]] bool started() const { return started_; }
    /// A played-once entry that reached its end (it keeps showing its last pose).
    [[nodiscard]] bool IsComplete() const { return !loop_ && started_ && completed_; }
    /// Speed of this entry (1: as keyed).
    [[nodiscard]] float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale; }

    /// The entry started playing.
    Signal<TrackEntry&> onStart;
    /// The entry reached the end of its animation: once when played once,
    /// at the end of every loop when looping.
    Signal<TrackEntry&> onComplete;
    /// The entry was replaced or cleared (it is never applied again).
    Signal<TrackEntry&> onEnd;
    /// The animation passed one of its events.
    Signal<TrackEntry&, const EventData&> onEvent;

private:
    friend class AnimationState;
    std::shared_ptr<const SkeletonData> data_;
    const Animation* animation_;
    int track_;
    bool loop_;
    bool started_ = false;
    bool fresh_ = true;       // nothing played yet: a key at time 0 still lies ahead
    bool completed_ = false;  // a played-once entry sent its completion
    // Double: a loop that runs for hours still advances by whole frame times.
    double trackTime_ = 0;
    float delay_ = 0;
    float timeScale_ = 1;
};

/// Tracks of animations on one skeleton. Track 0 is the base; a higher track
/// overrides the bone values it keys. Each track plays one entry and holds a
/// queue of entries that follow it. Notifications are sent after the whole
/// update, in the order they happened; handlers may set or clear animations.
class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

    /// Plays `name` on `track` at once, replacing what plays there and
    /// dropping what was queued. Null, with a warning, when the skeleton has
    /// no such animation (the track is left as it was).
    std::shared_ptr<TrackEntry> SetAnimation(int track, std::string_view name, bool loop);
    /// Queues `name` on `track`. With a `delay` above 0 it starts that many
    /// seconds after the entry before it started (after now, on an empty
    /// track); with 0 or less it starts when the entry before it ends (its
    /// current loop, when looping) plus `delay`. Null, with a warning, when
    /// the skeleton has no such animation.
    std::shared_ptr<TrackEntry> AddAnimation(int track, std::string_view name, bool loop, float delay);
    /// Stops what plays on `track` and drops its queue; the pose stays.
    void ClearTrack(int track);
    void ClearTracks();

    /// The entry playing (or waiting to start) on `track`, or null.
    [[nodiscard]] TrackEntry* GetCurrent(int track) const;
    [[nodiscard]] std::size_t trackCount() const { return tracks_.size(); }

    /// Advances every track by `deltaTime` seconds and sends the notifications.
    void Update(float deltaTime);
    /// Poses `skeleton`: bones from the setup pose plus every track in
    /// order; attachment keys switch slots.
    void Apply(Skeleton& skeleton) const;

    /// Any entry of any track completed (see TrackEntry::onComplete).
    Signal<TrackEntry&> onComplete;
    Signal<TrackEntry&> onStart;
    Signal<TrackEntry&> onEnd;
    Signal<TrackEntry&, const EventData&> onEvent;

private:
    struct Track {
        std::shared_ptr<TrackEntry> current;
        std::vector<std::shared_ptr<TrackEntry>> queue;
        // Where Apply found each timeline's time among its keys last time; a
        // stale hint (another entry) only costs a search. Kept across
        // entries, so switching animations allocates nothing here.
        mutable std::vector<std::uint32_t> keyHints;
    };
    enum class Kind { Start, Complete, End, Event };
    struct Pending {
        std::shared_ptr<TrackEntry> entry;
        Kind kind;
        const EventData* event;
    };

    Track& TrackAt(int track);
    void Begin(Track& track, std::shared_ptr<TrackEntry> entry);
    void Advance(TrackEntry& entry, double from, double to, const std::shared_ptr<TrackEntry>& owner);
    void UpdateTrack(Track& track, float deltaTime);
    void Dispatch();

    std::shared_ptr<const SkeletonData> data_;
    std::vector<Track> tracks_;
    std::vector<Pending> pending_;
    std::vector<Pending> batch_;  // the notifications being sent
    bool dispatching_ = false;
};

} // namespace atl::engine
