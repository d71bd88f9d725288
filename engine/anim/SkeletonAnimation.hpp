#pragma once

#include "engine/anim/AnimationState.hpp"
#include "engine/anim/Skeleton.hpp"
#include "engine/core/Math.hpp"
#include "engine/render/WorldGraphic.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace atl::engine {

/// A skeleton on a game object, animated by tracks and drawn in the world at
/// the object's place (mirrored by a negative x scale). Time advances in
/// Update; the pose is computed in LateUpdate, so animations set during
/// Update show in the same frame.
class SkeletonAnimation : public WorldGraphic {
public:
    SkeletonAnimation() = default;
    explicit SkeletonAnimation(std::shared_ptr<const SkeletonData> data) { SetSkeletonData(std::move(data)); }

    /// Replaces the skeleton (setup pose, no animation); null removes it.
    void SetSkeletonData(std::shared_ptr<const SkeletonData> data);
    /// Loads the skeleton file at resource path `path`; false (logged) when it
    /// is missing or faulty.
    bool LoadSkeleton(std::string_view path);

    [[nodiscard]] bool valid() const { return skeleton_.has_value(); }
    /// Valid only when `valid()`.
    [[nodiscard]] Skeleton& skeleton() { return *skeleton_; }
    [[nodiscard]] const Skeleton& skeleton() const { return *skeleton_; }
    [[nodiscard]] AnimationState& state() { return *state_; }
    [[nodiscard]] const SkeletonData* skeletonData() const { return skeleton_ ? &skeleton_->data() : nullptr; }

    // The track calls, for the common case.
    std::shared_ptr<TrackEntry> SetAnimation(int track, std::string_view name, bool loop);
    std::shared_ptr<TrackEntry> AddAnimation(int track, std::string_view name, bool loop, float delay);
    void ClearTrack(int track);
    /// Plays `name` on `track` unless it already plays there, in which case
    /// only its looping changes: a script may ask for its walk every frame
    /// without restarting it. Null when there is no such animation.
    TrackEntry* Play(std::string_view name, bool loop, int track = 0);
    /// Name of the animation on `track`, empty when none plays.
    [[nodiscard]] std::string_view currentAnimationName(int track = 0) const;

    /// Speed of every track (1: as keyed; 0 pauses).
    [[nodiscard]] float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale; }
    /// Multiplies the colours of every attachment.
    [[nodiscard]] Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }

    /// Poses the skeleton from the tracks now (done every LateUpdate).
    void UpdatePose();

    [[nodiscard]] bool HasContent() const override { return skeleton_.has_value(); }
    std::size_t DrawWorld(Renderer& renderer, const Camera& camera) override;

protected:
    void Update() override;
    void LateUpdate() override;

private:
    std::optional<Skeleton> skeleton_;
    std::optional<AnimationState> state_;
    float timeScale_ = 1;
    Color color_{};
};

} // namespace atl::engine
