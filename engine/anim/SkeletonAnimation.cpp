/*
 * Drives a skeleton through the frame: Update advances the tracks' time, LateUpdate applies the
 * tracks and recomputes the world transforms, and DrawWorld draws the resulting pose.
 * SetSkeletonData makes and drops the skeleton and its animation state together, so a check of one
 * covers the other. With no skeleton, these steps do nothing.
 */
#include "engine/anim/SkeletonAnimation.hpp"

#include "engine/anim/SkeletonDrawing.hpp"
#include "engine/anim/SkeletonJson.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"

namespace atl::engine {

void SkeletonAnimation::SetSkeletonData(std::shared_ptr<const SkeletonData> data) {
    skeleton_.reset();
    state_.reset();
    if (!data) return;
    // Copies the pointer, because the next line moves it away.
    skeleton_.emplace(data);
    state_.emplace(std::move(data));
}

bool SkeletonAnimation::LoadSkeleton(std::string_view path) {
    auto data = SkeletonJson::Load(path);
    if (!data) return false;
    SetSkeletonData(std::move(data));
    return true;
}

std::shared_ptr<TrackEntry> SkeletonAnimation::SetAnimation(int track, std::string_view name, bool loop) {
    if (!state_) {
        Log::Warning("skeleton animation: no skeleton to play " + std::string(name) + " on");
        return nullptr;
    }
    return state_->SetAnimation(track, name, loop);
}

std::shared_ptr<TrackEntry> SkeletonAnimation::AddAnimation(int track, std::string_view name, bool loop, float delay) {
    if (!state_) {
        Log::Warning("skeleton animation: no skeleton to play " + std::string(name) + " on");
        return nullptr;
    }
    return state_->AddAnimation(track, name, loop, delay);
}

void SkeletonAnimation::ClearTrack(int track) {
    if (state_) state_->ClearTrack(track);
}

TrackEntry* SkeletonAnimation::Play(std::string_view name, bool loop, int track) {
    if (state_) {
        // Names are compared, so a different animation falls through to SetAnimation, as does an
        // empty track.
        if (TrackEntry* current = state_->GetCurrent(track); current && current->animation().name == name) {
            current->SetLoop(loop);
            return current;
        }
    }
    return SetAnimation(track, name, loop).get();
}

std::string_view SkeletonAnimation::currentAnimationName(int track) const {
    if (!state_) return {};
    const TrackEntry* entry = state_->GetCurrent(track);
    return entry ? std::string_view(entry->animation().name) : std::string_view{};
}

void SkeletonAnimation::UpdatePose() {
    if (!skeleton_) return;
    // Apply must come first: the world transforms are computed from the local values it sets.
    state_->Apply(*skeleton_);
    skeleton_->UpdateWorldTransform();
}

void SkeletonAnimation::Update() {
    // The scale acts on the time step, so at 0.5 a frame of 0.02 s advances the tracks by 0.01 s.
    if (state_) state_->Update(Time::deltaTime() * timeScale_);
}

void SkeletonAnimation::LateUpdate() { UpdatePose(); }

std::size_t SkeletonAnimation::DrawWorld(Renderer& renderer, const Camera& camera) {
    if (!skeleton_) return 0;
    return DrawSkeleton(renderer, camera, *skeleton_, transform(), color_);
}

} // namespace atl::engine
