/*
 * Drives the robot with two timers and a small state machine. At each decision Update picks a food
 * tile, an amber animal or a stroll, stores the target in the fields and starts the Move coroutine
 * through Walk. Move sets the agent's destination at the end of the frame and stores an arrival
 * step; a later Update sees that the agent has arrived and runs that step, which hands the target
 * to SceneController for collecting.
 */
#include "game/world/RobotObject.hpp"

#include "engine/anim/SkeletonAnimation.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "game/world/SceneController.hpp"
#include "game/world/TileBuilder.hpp"

#include <vector>

namespace atl::game {

using engine::Vec3;

void RobotObject::Start() {
    timeCounter = 0;
    randomwalkCounter = 0;
    agent = gameObject().GetComponent<engine::NavMeshAgent>();
    if (auto* a = agent.Get()) {
        // The agent may change the position but not the orientation, because turning towards the
        // path or aligning with the mesh would tilt the flat picture.
        a->SetUpdateRotation(false);
        a->SetUpdateUpAxis(false);
    }
    if (!skeletonAnimation.Get()) skeletonAnimation = gameObject().GetComponentInChildren<engine::SkeletonAnimation>(true);
    SwitchSate(RobotState::None);
}

void RobotObject::Update() {
    const float dt = engine::Time::deltaTime();
    timeCounter += dt;
    randomwalkCounter += dt;
    if (timeCounter >= static_cast<float>(GlobalDefine::robotUpdateTime)) {
        auto* scene = SceneController::TryGet();
        const std::size_t f = scene ? scene->LiveFoodIndicators() : 0;
        const std::size_t a = scene ? scene->LiveAmberIndicators() : 0;
        if (f > 0 && a > 0) {
            // The integer Range excludes its upper bound, so this draws 0 or 1: an even choice
            // when both kinds of bubble are ready.
            if (engine::Random::Range(0, 2) == 1) AutoCollectAmber();
            else AutoCollectFood();
        } else if (f > 0) {
            AutoCollectFood();
        } else if (a > 0) {
            // The stroll timer restarts after a stroll and not after a collection, so time spent
            // collecting counts towards the next stroll.
            AutoCollectAmber();
        } else if (randomwalkCounter >= static_cast<float>(GlobalDefine::robotRandomWalkTime)) {
            RandomWalk();
            randomwalkCounter = 0;
        }
        timeCounter = 0;
    }
    if (_state == RobotState::Move) {
        auto* a = agent.Get();
        // While a path is still being computed the remaining distance says nothing about arrival,
        // hence the pathPending test. Without an agent the walk counts as finished at once.
        if (!a || (a->remainingDistance() < 0.01f && !a->pathPending())) {
            if (callbackAfterMove) {
                // The step is taken out of the field before it runs, so it fires once per walk and
                // a new step stored during the call would survive.
                auto step = std::move(callbackAfterMove);
                callbackAfterMove = nullptr;
                step(isFood, targetTile.Get(), targetAnimal);
            }
            SwitchSate(RobotState::None);
        }
    }
    Vec3 p = transform().localPosition();
    p.z = p.y;
    transform().SetLocalPosition(p);
}

void RobotObject::SwitchSate(RobotState state) {
    if (auto* skeleton = skeletonAnimation.Get(); skeleton && skeleton->valid()) {
        const char* name = state == RobotState::Move ? "move" : "idle";
        // Setting the animation that is already playing would restart its loop, so a repeated
        // state leaves the track alone.
        if (skeleton->currentAnimationName(0) != name) skeleton->SetAnimation(0, name, true);
    }
    _state = state;
}

// Position and callback are taken by value because the coroutine outlives the caller's arguments.
// The state becomes Move after the destination is set, so the arrival test does not run for this
// walk before the agent has its goal.
engine::Coroutine RobotObject::Move(Vec3 pos, ArrivalStep callback) {
    co_await engine::WaitForEndOfFrame();
    if (auto* a = agent.Get()) a->SetDestination(pos);
    SwitchSate(RobotState::Move);
    callbackAfterMove = std::move(callback);
}

void RobotObject::Walk(Vec3 pos) {
    engine::Ref<RobotObject> self(this);
    StartCoroutine(Move(pos, [self](bool food, TileBuilder* tile, const std::shared_ptr<AnimalData>& animal) {
        if (auto* robot = self.Get()) robot->CallAfterMove(food, tile, animal);
    }));
}

void RobotObject::AutoCollectFood() {
    auto* scene = SceneController::TryGet();
    if (!scene) return;
    std::vector<TileBuilder*> tiles = scene->LiveFoodTiles();
    if (tiles.empty()) return;
    TileBuilder* tile = tiles[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(tiles.size())))];
    targetTile = tile;
    targetAnimal = nullptr;
    isFood = true;
    const Vec3 p = tile->transform().position();
    Walk({p.x, p.y, 0});
}

void RobotObject::AutoCollectAmber() {
    auto* scene = SceneController::TryGet();
    if (!scene) return;
    auto animals = scene->LiveAmberAnimals();
    if (animals.empty()) return;
    const auto& [record, bubble] = animals[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(animals.size())))];
    // The shared pointer keeps the record alive during the walk. The goal is where the bubble is
    // now; the animal may wander off, but collection goes by record, not by place.
    targetAnimal = record;
    targetTile = nullptr;
    isFood = false;
    const Vec3 p = bubble->transform().position();
    Walk({p.x, p.y, 0});
}

void RobotObject::RandomWalk() {
    auto* scene = SceneController::TryGet();
    const engine::Vec2 p = scene ? scene->GetRandomPointOnIsland() : engine::Vec2{0, 0};
    // With both targets empty CallAfterMove does nothing on arrival, whatever value isFood kept
    // from an earlier walk.
    targetTile = nullptr;
    targetAnimal = nullptr;
    Walk({p.x, p.y, 0});
}

void RobotObject::CallAfterMove(bool food, TileBuilder* tile, const std::shared_ptr<AnimalData>& animal) {
    auto* scene = SceneController::TryGet();
    if (!scene) return;
    if (food && tile) scene->OnClickFoodIndicator(tile);
    else if (!food && animal) scene->OnClickAmberIndicator(animal);
}

} // namespace atl::game
