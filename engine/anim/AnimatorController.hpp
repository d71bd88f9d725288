#pragma once

#include "engine/anim/AnimationClip.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace atl::engine {

class Animator;
struct AnimatorStateInfo;

/// Code run when an animator enters or leaves a state it is attached to. One
/// hook object serves every animator that uses the controller: keep what
/// belongs to one object on that object.
class AnimatorStateHook {
public:
    virtual ~AnimatorStateHook() = default;
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
};

struct AnimatorState {
    std::string name;
    /// A second name that hooks and game code may read (often the name of a
    /// related state).
    std::string tag;
    /// Null: a state that only waits (time still runs, 1 s per cycle).
    std::shared_ptr<const AnimationClip> clip;
    bool loop = false;
    float speed = 1;
    std::vector<std::shared_ptr<AnimatorStateHook>> hooks;
};

/// From `from` (empty: from any state) to `to`: when `trigger` is set, or,
/// without a trigger, when the state reaches `exitTime` (in cycles: 1 is the
/// end of its clip).
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::string trigger;
    float exitTime = 1;
};

struct AnimatorLayer {
    std::string name;
    /// The first state is where the layer starts.
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    AnimatorState& AddState(AnimatorState state) {
        states.push_back(std::move(state));
        return states.back();
    }
    /// A state with a clip (or none); set its tag and hooks on the result.
    AnimatorState& AddState(std::string stateName, std::shared_ptr<const AnimationClip> clip = {}, bool loop = false) {
        AnimatorState state;
        state.name = std::move(stateName);
        state.clip = std::move(clip);
        state.loop = loop;
        return AddState(std::move(state));
    }
    void AddTransition(AnimatorTransition transition) { transitions.push_back(std::move(transition)); }
    /// Without a trigger: at `exitTime` cycles of `from`.
    void AddTransition(std::string from, std::string to, std::string trigger = {}, float exitTime = 1) {
        AnimatorTransition t;
        t.from = std::move(from);
        t.to = std::move(to);
        t.trigger = std::move(trigger);
        t.exitTime = exitTime;
        transitions.push_back(std::move(t));
    }
    /// -1 when there is none.
    [[nodiscard]] int FindState(std::string_view stateName) const;
};

/// The states and transitions of an animator, shared by every object made
/// from one template. Built in code; not changed once in use.
class AnimatorController {
public:
    AnimatorLayer& AddLayer(std::string name) {
        layers_.push_back(AnimatorLayer{.name = std::move(name), .states = {}, .transitions = {}});
        return layers_.back();
    }
    [[nodiscard]] const std::vector<AnimatorLayer>& layers() const { return layers_; }
    [[nodiscard]] std::vector<AnimatorLayer>& layers() { return layers_; }

    /// Empty when every transition names existing states, else one line per
    /// fault (for a template's own test).
    [[nodiscard]] std::vector<std::string> Validate() const;

private:
    std::vector<AnimatorLayer> layers_;
};

} // namespace atl::engine
