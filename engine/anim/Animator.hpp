#pragma once

#include "engine/anim/AnimationState.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/core/Signal.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace atl::engine {

class GameObject;

/// Where a layer of an animator stands.
struct AnimatorStateInfo {
    std::string_view name;
    std::string_view tag;
    /// Seconds of one cycle (the clip's length; 1 without a clip).
    float length = 1;
    /// Cycles played: 0.5 halfway through, past 1 after the end.
    float normalizedTime = 0;
    bool loop = false;
};

/// Plays the states of an animator controller on its object: enters each
/// layer's first state in the first Update, advances time, follows the
/// transitions (triggers first, then clip ends, carrying the time left over
/// into the next state), calls the state hooks and applies the clip's keys
/// to the object and its children.
class Animator : public Component {
public:
    /// Runs before ordinary scripts, so they read this frame's pose.
    static constexpr int ExecutionOrder = -100;

    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller) : controller_(std::move(controller)) {}

    void SetController(std::shared_ptr<const AnimatorController> controller);
    [[nodiscard]] const AnimatorController* controller() const { return controller_.get(); }

    /// Sets a trigger; it stays set until a transition uses it.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    [[nodiscard]] bool IsTriggerSet(std::string_view name) const;

    /// Enters state `stateName` of `layer` at once (its entry hooks run),
    /// at `normalizedTime` cycles (0: the start). False, with a warning, when
    /// there is no such state.
    bool Play(std::string_view stateName, int layer = 0, float normalizedTime = 0);

    /// The state a layer is in; a layer not entered yet reads as its first
    /// state at time 0.
    [[nodiscard]] AnimatorStateInfo GetCurrentStateInfo(int layer = 0) const;
    [[nodiscard]] bool IsInState(std::string_view stateName, int layer = 0) const;

    /// Speed of every layer (1: as keyed; 0 pauses).
    [[nodiscard]] float speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }

    /// Advances by `deltaTime` seconds now (Update does it with the frame time).
    void Advance(float deltaTime);

    /// Any hook-free listener of state entries: (state, layer).
    Signal<const AnimatorStateInfo&, int> onStateEnter;

protected:
    void Update() override;

private:
    struct LayerRun {
        int state = -1;
        float time = 0;  // seconds into the state, not wrapped
    };
    struct Target {
        Ref<GameObject> object;
        bool resolved = false;
    };

    void EnsureLayers();
    void Enter(int layer, int state, float time);
    void ApplyPose(int layer);
    [[nodiscard]] AnimatorStateInfo InfoOf(int layer, int state, float time) const;
    GameObject* TargetOf(int layer, int state, std::size_t curve);

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<LayerRun> layers_;
    std::set<std::string, std::less<>> triggers_;
    // Targets of clip curves, by (layer, state, curve), found once.
    std::vector<std::vector<std::vector<Target>>> targets_;
    float speed_ = 1;
    int enterDepth_ = 0;
};

} // namespace atl::engine
