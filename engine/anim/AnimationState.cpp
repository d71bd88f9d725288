#include "engine/anim/AnimationState.hpp"

#include "engine/anim/Skeleton.hpp"
#include "engine/core/Log.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace atl::engine {

namespace {

// Frame times add up in float: 0.1 s ten times is not exactly 1 s. A time
// this close to a boundary (an end, a loop, a queued start) counts as on it,
// so an animation of 0.5 s completes in the fifth 0.1 s frame, not the sixth.
constexpr float kEpsilon = 1e-5f;

template <class Key>
std::size_t SegmentIndex(const std::vector<Key>& keys, float time) {
    // Index of the last key at or before `time` (0 when time is before every key).
    const auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    return it == keys.begin() ? 0 : static_cast<std::size_t>(it - keys.begin()) - 1;
}

// The same, starting from the index found in the frame before: time moves on
// by less than a key most frames, so this is a step or two instead of a
// search. A hint past `time` (a loop wrapped, another animation) searches.
template <class Key>
std::size_t SegmentIndex(const std::vector<Key>& keys, float time, std::uint32_t& hint) {
    std::size_t i = hint;
    if (i >= keys.size() || !(keys[i].time <= time)) {
        i = SegmentIndex(keys, time);
    } else {
        while (i + 1 < keys.size() && keys[i + 1].time <= time) ++i;
    }
    hint = static_cast<std::uint32_t>(i);
    return i;
}

float SampleAngle(const std::vector<RotateKey>& keys, float time, std::uint32_t& hint) {
    const std::size_t i = SegmentIndex(keys, time, hint);
    const RotateKey& k = keys[i];
    if (time <= k.time || i + 1 == keys.size() || k.curve == CurveType::Stepped) return k.angle;
    const RotateKey& n = keys[i + 1];
    const float t = (time - k.time) / (n.time - k.time);
    return k.angle + (n.angle - k.angle) * t;
}

void SamplePair(const std::vector<PairKey>& keys, float time, float& x, float& y, std::uint32_t& hint) {
    const std::size_t i = SegmentIndex(keys, time, hint);
    const PairKey& k = keys[i];
    if (time <= k.time || i + 1 == keys.size() || k.curve == CurveType::Stepped) {
        x = k.x;
        y = k.y;
        return;
    }
    const PairKey& n = keys[i + 1];
    const float t = (time - k.time) / (n.time - k.time);
    x = k.x + (n.x - k.x) * t;
    y = k.y + (n.y - k.y) * t;
}

} // namespace

float TrackEntry::animationTime() const {
    const double d = animation_->duration;
    if (!loop_ || d <= 0) return static_cast<float>(std::min(trackTime_, d));
    return static_cast<float>(std::fmod(trackTime_, d));
}

AnimationState::Track& AnimationState::TrackAt(int track) {
    assert(track >= 0 && "track indices start at 0");
    if (static_cast<std::size_t>(track) >= tracks_.size()) tracks_.resize(static_cast<std::size_t>(track) + 1);
    return tracks_[static_cast<std::size_t>(track)];
}

TrackEntry* AnimationState::GetCurrent(int track) const {
    if (track < 0 || static_cast<std::size_t>(track) >= tracks_.size()) return nullptr;
    return tracks_[static_cast<std::size_t>(track)].current.get();
}

void AnimationState::Begin(Track& track, std::shared_ptr<TrackEntry> entry) {
    entry->started_ = true;
    entry->fresh_ = true;
    entry->delay_ = 0;
    entry->trackTime_ = 0;
    pending_.push_back({entry, Kind::Start, nullptr});
    track.current = std::move(entry);
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
    const Animation* animation = data_->FindAnimation(name);
    if (!animation) {
        Log::Warning("skeleton " + data_->name + ": no animation named " + std::string(name));
        return nullptr;
    }
    Track& t = TrackAt(track);
    if (t.current && t.current->started_) pending_.push_back({t.current, Kind::End, nullptr});
    t.queue.clear();
    auto entry = std::make_shared<TrackEntry>(data_, *animation, track, loop);
    Begin(t, entry);
    Dispatch();
    return entry;
}

std::shared_ptr<TrackEntry> AnimationState::AddAnimation(int track, std::string_view name, bool loop, float delay) {
    const Animation* animation = data_->FindAnimation(name);
    if (!animation) {
        Log::Warning("skeleton " + data_->name + ": no animation named " + std::string(name));
        return nullptr;
    }
    Track& t = TrackAt(track);
    auto entry = std::make_shared<TrackEntry>(data_, *animation, track, loop);
    if (!t.current) {
        // Nothing to follow: wait `delay` seconds from now.
        entry->delay_ = std::max(0.0f, delay);
        if (entry->delay_ <= 0) {
            Begin(t, entry);
            Dispatch();
        } else {
            t.current = entry;
        }
        return entry;
    }
    if (delay <= 0) {
        const TrackEntry& before = t.queue.empty() ? *t.current : *t.queue.back();
        const float d = before.animation_->duration;
        float end = d;
        if (before.loop_ && d > 0 && t.queue.empty() && before.started_) {
            // The end of the loop now playing.
            end = d * static_cast<float>(std::max(1.0, std::ceil(before.trackTime_ / d - kEpsilon)));
        }
        delay = std::max(0.0f, end + delay);
    }
    entry->delay_ = delay;
    t.queue.push_back(entry);
    return entry;
}

void AnimationState::ClearTrack(int track) {
    if (track < 0 || static_cast<std::size_t>(track) >= tracks_.size()) return;
    Track& t = tracks_[static_cast<std::size_t>(track)];
    if (t.current && t.current->started_) pending_.push_back({t.current, Kind::End, nullptr});
    t.current.reset();
    t.queue.clear();
    Dispatch();
}

void AnimationState::ClearTracks() {
    for (std::size_t i = 0; i < tracks_.size(); ++i) ClearTrack(static_cast<int>(i));
}

void AnimationState::Advance(TrackEntry& entry, double from, double to, const std::shared_ptr<TrackEntry>& owner) {
    const Animation& a = *entry.animation_;
    const double d = a.duration;
    const bool fromStart = entry.fresh_;
    entry.fresh_ = false;
    entry.trackTime_ = to;
    // Events in (from, to], and at `from` itself when nothing was played yet.
    auto inRange = [&](double t) { return (t > from || (fromStart && t >= from)) && t <= to; };
    if (entry.loop_ && d > 0) {
        const auto first = static_cast<long>(std::floor(from / d));
        const auto last = static_cast<long>(std::floor(to / d));
        for (long k = std::max(0L, first); k <= last; ++k) {
            const double base = static_cast<double>(k) * d;
            for (const EventKey& e : a.events) {
                if (inRange(base + e.time)) pending_.push_back({owner, Kind::Event, &e.event});
            }
            const double end = base + d;
            if (end > from && end <= to) pending_.push_back({owner, Kind::Complete, nullptr});
        }
        return;
    }
    for (const EventKey& e : a.events) {
        if (inRange(e.time)) pending_.push_back({owner, Kind::Event, &e.event});
    }
    if (!entry.completed_ && to >= d) {
        entry.completed_ = true;
        pending_.push_back({owner, Kind::Complete, nullptr});
    }
}

void AnimationState::UpdateTrack(Track& track, float deltaTime) {
    float remaining = std::max(0.0f, deltaTime);
    while (track.current) {
        // No handler runs before Dispatch, so the track keeps its entry until
        // Begin replaces it, after which the loop starts over: a reference
        // saves two atomic count changes per skeleton and frame.
        const std::shared_ptr<TrackEntry>& entry = track.current;
        if (!entry->started_) {
            if (entry->delay_ > remaining + kEpsilon) {
                entry->delay_ -= remaining;
                return;
            }
            remaining = std::max(0.0f, remaining - entry->delay_);
            Begin(track, entry);
        }
        const double scale = entry->timeScale_;
        const double from = entry->trackTime_;
        double to = from + remaining * scale;
        // Land exactly on the end or a loop boundary when the sum is a hair off.
        const double d = entry->animation_->duration;
        if (d > 0) {
            const double k = std::round(to / d);
            if (k >= 1 && std::fabs(to - k * d) < kEpsilon && (entry->loop_ || k == 1)) to = k * d;
        }
        if (!track.queue.empty()) {
            const std::shared_ptr<TrackEntry> next = track.queue.front();
            const double startAt = next->delay_;
            if (to >= startAt - kEpsilon) {
                const double until = std::max(from, startAt);
                Advance(*entry, from, until, entry);
                const double used = scale > 0 ? (until - from) / scale : 0;
                remaining = static_cast<float>(std::max(0.0, remaining - used));
                pending_.push_back({entry, Kind::End, nullptr});
                track.queue.erase(track.queue.begin());
                Begin(track, next);
                continue;
            }
        }
        Advance(*entry, from, to, entry);
        return;
    }
}

void AnimationState::Update(float deltaTime) {
    for (Track& track : tracks_) UpdateTrack(track, deltaTime);
    Dispatch();
}

void AnimationState::Dispatch() {
    if (dispatching_) return;  // the outer loop sends what handlers cause
    dispatching_ = true;
    while (!pending_.empty()) {
        // Swapped, not moved: both lists keep their room, so a frame with
        // notifications allocates nothing. Handlers add to pending_ only.
        batch_.swap(pending_);
        for (const Pending& p : batch_) {
            TrackEntry& e = *p.entry;
            switch (p.kind) {
            case Kind::Start:
                e.onStart.Invoke(e);
                onStart.Invoke(e);
                break;
            case Kind::Complete:
                e.onComplete.Invoke(e);
                onComplete.Invoke(e);
                break;
            case Kind::End:
                e.onEnd.Invoke(e);
                onEnd.Invoke(e);
                break;
            case Kind::Event:
                e.onEvent.Invoke(e, *p.event);
                onEvent.Invoke(e, *p.event);
                break;
            }
        }
        batch_.clear();
    }
    dispatching_ = false;
}

void AnimationState::Apply(Skeleton& skeleton) const {
    skeleton.SetBonesToSetupPose();
    std::vector<Bone>& bones = skeleton.bones();
    const auto& setup = skeleton.setupPose();
    for (const Track& track : tracks_) {
        const TrackEntry* entry = track.current.get();
        if (!entry || !entry->started_) continue;
        const float time = entry->animationTime();
        const Animation& a = *entry->animation_;
        // Three hints per bone timeline (rotate, translate, scale), one per slot timeline.
        const std::size_t hintCount = 3 * a.bones.size() + a.slots.size();
        if (track.keyHints.size() < hintCount) track.keyHints.resize(hintCount, 0);
        std::uint32_t* hint = track.keyHints.data();
        for (const BoneTimeline& timeline : a.bones) {
            Bone& b = bones[static_cast<std::size_t>(timeline.bone)];
            const Skeleton::LocalPose& s = setup[static_cast<std::size_t>(timeline.bone)];
            if (!timeline.rotate.empty()) b.rotation = s.rotation + SampleAngle(timeline.rotate, time, hint[0]);
            float x = 0;
            float y = 0;
            if (!timeline.translate.empty()) {
                SamplePair(timeline.translate, time, x, y, hint[1]);
                b.x = s.x + x;
                b.y = s.y + y;
            }
            if (!timeline.scale.empty()) {
                SamplePair(timeline.scale, time, x, y, hint[2]);
                b.scaleX = s.scaleX * x;
                b.scaleY = s.scaleY * y;
            }
            hint += 3;
        }
        for (const SlotTimeline& timeline : a.slots) {
            const auto& keys = timeline.attachment;
            std::uint32_t& slotHint = *hint++;
            if (keys.empty() || time < keys.front().time) continue;  // before its first key the slot keeps what it shows
            const AttachmentKey& key = keys[SegmentIndex(keys, time, slotHint)];
            const Slot& slot = skeleton.slots()[static_cast<std::size_t>(timeline.slot)];
            if (slot.attachment ? slot.attachment->name == key.name : key.name.empty()) continue;
            skeleton.SetSlotAttachment(timeline.slot, key.name);
        }
    }
}

} // namespace atl::engine
