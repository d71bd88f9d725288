#pragma once

#include "engine/anim/AnimatorController.hpp"

namespace atl::game {

/// On entering its state, plays again, on the same layer, the state named by
/// the entered state's tag, from a random point of its cycle: copies of one
/// looping animation run out of step.
///
///   layer.AddState("Start").tag = "Pulse";
///   layer.states.back().hooks.push_back(std::make_shared<RandomOffset>());
class RandomOffset final : public engine::AnimatorStateHook {
public:
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
};

/// On entering its state, destroys the object that carries the animator: a
/// one-shot effect removes itself when its animation reaches the final state.
class OnEnterDestroy final : public engine::AnimatorStateHook {
public:
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
};

} // namespace atl::game
