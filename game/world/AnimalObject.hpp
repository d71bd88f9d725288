#pragma once

#include "engine/anim/AnimationState.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "records/player/AnimalData.hpp"
#include "records/tables/AnimalMoveType.hpp"
#include "game/world/AnimalState.hpp"

#include <memory>
#include <optional>
#include <string>

namespace atl::engine {
class NavMeshAgent;
class SkeletonAnimation;
} // namespace atl::engine

namespace atl::game {

/// An animal on the island: idles, every 10 seconds wanders towards a random
/// tile (flying species glide above the ground), faces where it walks,
/// reacts to taps, and wears the look assembled from its DNA parts.
class AnimalObject final : public engine::Component {
public:
    /// The name of the skin assembled for a custom look.
    static constexpr const char* kCustomSkinName = "custom-slime";

    std::string UUID;
    AnimalMoveType animalMoveType = AnimalMoveType::Land;
    engine::Ref<engine::NavMeshAgent> agent;
    AnimalState currentState = AnimalState::None;
    float idleTimer = 0;
    engine::Ref<engine::SkeletonAnimation> skeletonAnimation;
    float ShiftY = 0;
    engine::Vec2 Destination;
    std::shared_ptr<AnimalData> CacheAnimalData;
    bool HasFoot = true;
    float Scale = 1;

    void Init(std::shared_ptr<AnimalData> data);
    void AnimalReaction();
    void OnEndOfAnimation(engine::TrackEntry& entry);
    void RandomAnimalAction();
    void Flip(bool isLeft);
    void SetCustomSkin();
    void PlayBornAnimation();
    [[nodiscard]] engine::Coroutine BornAnimation();

    /// The picture: the skeleton's object, a child of this one (or this one).
    [[nodiscard]] engine::Transform* Picture() const;

protected:
    void Start() override;
    void Update() override;

private:
    void ApplyScale(float sign);
    void FaceVelocity(engine::Vec2 direction);
    void PlayLoop(const char* name);

    std::optional<engine::Signal<engine::TrackEntry&>::ListenerId> endListener_;
    float facing_ = 1; // 1: art faces left (unflipped), -1: mirrored
};

} // namespace atl::game
