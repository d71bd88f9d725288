#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Coroutine.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "records/player/AnimalData.hpp"

#include <cstdint>
#include <functional>
#include <memory>

namespace atl::engine {
class NavMeshAgent;
class SkeletonAnimation;
} // namespace atl::engine

namespace atl::game {

class TileBuilder;

enum class RobotState : std::int32_t { None = 0, Move = 1 };

/// The robot: every few seconds it walks to a ready food or amber bubble and
/// collects it on arrival, or strolls to a random tile when nothing has been
/// ready for a while.
class RobotObject final : public engine::Component {
public:
    using ArrivalStep = std::function<void(bool isFood, TileBuilder* tile, const std::shared_ptr<AnimalData>& animal)>;

    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::SkeletonAnimation> skeletonAnimation;
    float timeCounter = 0;
    float randomwalkCounter = 0;
    ArrivalStep callbackAfterMove;
    RobotState _state = RobotState::None;
    engine::Ref<TileBuilder> targetTile;
    std::shared_ptr<AnimalData> targetAnimal;
    bool isFood = false;

    void SwitchSate(RobotState state);
    [[nodiscard]] engine::Coroutine Move(engine::Vec3 pos, ArrivalStep callback);
    void AutoCollectFood();
    void AutoCollectAmber();
    void RandomWalk();
    void CallAfterMove(bool food, TileBuilder* tile, const std::shared_ptr<AnimalData>& animal);

protected:
    void Start() override;
    void Update() override;

private:
    void Walk(engine::Vec3 pos);
};

[[nodiscard]] inline const char* RobotStateName(RobotState state) {
    return state == RobotState::Move ? "Move" : "None";
}

} // namespace atl::game
