/*
 * Each frame Advance takes every layer in index order through the same steps: at most one
 * triggered transition, then the added time, then transitions at clip ends, then the pose, so a
 * later layer overwrites what an earlier one wrote to the same property. State changes go through
 * Enter, which runs the hooks. Hooks may call back into the animator, so code that calls Enter
 * holds its own pointer to the controller or looks at controller_ and layers_ again afterwards.
 * EnsureLayers builds the per-layer data on first use, and TargetOf fills its object cache as
 * poses are applied.
 */
#include "engine/anim/Animator.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/render/SpriteRenderer.hpp"

#include <algorithm>
#include <cmath>

namespace atl::engine {

namespace {

// See AnimationState.cpp: a summed frame time this close to a clip's end is on it.
constexpr float kEpsilon = 1e-5f;
// Hooks that enter states that run hooks that enter states...: a cycle, not a design.
constexpr int kMaxEnterDepth = 8;
// Ends a chain of exits that uses up no time, such as states with zero-length clips leading to
// each other. Time still left over stays in the layer and is handled in the next frame.
constexpr int kMaxTransitionsPerFrame = 16;

Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
Color Lerp(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// Needs keys sorted by time. Of several keys at the same time it picks the last; a time before the
// first key, or an empty list, gives 0.
template <class Key>
std::size_t LastAtOrBefore(const std::vector<Key>& keys, float time) {
    const auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    return it == keys.begin() ? 0 : static_cast<std::size_t>(it - keys.begin()) - 1;
}

template <class T>
T Sample(const std::vector<ClipCurves::Key<T>>& keys, float time) {
    const std::size_t i = LastAtOrBefore(keys, time);
    const auto& k = keys[i];
    // The first value holds before its key and the last one after its key. Otherwise the next key
    // is strictly later, so the division below is never by zero: value 0 at 1 s and 10 at 3 s,
    // read at 1.5 s, gives 0.5 / 2 = 0.25 and so 2.5.
    if (time <= k.time || i + 1 == keys.size() || k.curve == CurveType::Stepped) return k.value;
    const auto& n = keys[i + 1];
    return Lerp(k.value, n.value, (time - k.time) / (n.time - k.time));
}

float CycleLength(const AnimatorState& state) {
    if (!state.clip) return 1;
    return state.clip->length > 0 ? state.clip->length : 0;
}

} // namespace

// Clearing layers_ is what makes EnsureLayers start over, since it compares only layer counts.
// Exit hooks of the old states do not run, and triggers already set remain set.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    layers_.clear();
    targets_.clear();
}

void Animator::SetTrigger(std::string_view name) { triggers_.emplace(name); }

void Animator::ResetTrigger(std::string_view name) {
    if (auto it = triggers_.find(name); it != triggers_.end()) triggers_.erase(it);
}

bool Animator::IsTriggerSet(std::string_view name) const { return triggers_.contains(name); }

void Animator::EnsureLayers() {
    if (!controller_) return;
    const std::shared_ptr<const AnimatorController> controller = controller_;
    const auto& layers = controller->layers();
    if (layers_.size() == layers.size()) return;
    // All layers get their slots before any hook runs, because an entry hook may play a state on a
    // layer further on. Such a layer no longer has a negative state and is not entered again
    // below.
    layers_.assign(layers.size(), LayerRun{});
    targets_.assign(layers.size(), {});
    for (std::size_t i = 0; i < layers.size(); ++i) {
        targets_[i].resize(layers[i].states.size());
        for (std::size_t s = 0; s < layers[i].states.size(); ++s) {
            const auto& clip = layers[i].states[s].clip;
            targets_[i][s].resize(clip ? clip->curves.size() : 0);
        }
    }
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (controller_ != controller) return;  // a hook replaced the controller
        if (!layers[i].states.empty() && layers_[i].state < 0) Enter(static_cast<int>(i), 0, 0);
    }
}

// The name and tag are views into the controller's strings, so the result must not outlive the
// controller.
AnimatorStateInfo Animator::InfoOf(int layer, int state, float time) const {
    const AnimatorState& s = controller_->layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
    AnimatorStateInfo info;
    info.name = s.name;
    info.tag = s.tag;
    info.loop = s.loop;
    info.length = CycleLength(s);
    // A clip without length counts as finished, which also avoids dividing by zero.
    info.normalizedTime = info.length > 0 ? time / info.length : 1;
    return info;
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    if (!controller_ || layer < 0 || static_cast<std::size_t>(layer) >= controller_->layers().size()) return {};
    if (controller_->layers()[static_cast<std::size_t>(layer)].states.empty()) return {};
    if (static_cast<std::size_t>(layer) >= layers_.size() || layers_[static_cast<std::size_t>(layer)].state < 0) {
        return InfoOf(layer, 0, 0);
    }
    const LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    return InfoOf(layer, run.state, run.time);
}

bool Animator::IsInState(std::string_view stateName, int layer) const { return GetCurrentStateInfo(layer).name == stateName; }

// Switches the layer, then runs the old state's exit hooks, the new state's entry hooks and the
// listeners, in that order. The new state is stored first, so a hook that asks for the current
// state already sees the new one. The pose is left to the caller.
void Animator::Enter(int layer, int state, float time) {
    const auto li = static_cast<std::size_t>(layer);
    // Keep the controller alive through the hooks, whatever they do.
    const std::shared_ptr<const AnimatorController> controller = controller_;
    const AnimatorLayer& l = controller->layers()[li];
    LayerRun& run = layers_[li];
    const int previous = run.state;
    const float previousTime = run.time;
    run.state = state;
    run.time = std::max(0.0f, time);
    // Eight nested entries run their hooks; the ninth still changes the state but runs none, which
    // ends the recursion.
    if (enterDepth_ >= kMaxEnterDepth) {
        Log::Warning("animator on " + gameObject().name() + ": state hooks keep entering states; " +
                     l.states[static_cast<std::size_t>(state)].name + " entered without its hooks");
        return;
    }
    ++enterDepth_;
    if (previous >= 0) {
        const AnimatorStateInfo before = InfoOf(layer, previous, previousTime);
        for (const auto& hook : l.states[static_cast<std::size_t>(previous)].hooks) hook->OnStateExit(*this, before, layer);
    }
    // A hook may have moved the layer on already, or replaced the controller.
    if (controller_ == controller && layers_.size() > li && layers_[li].state == state) {
        // The time is read again because an exit hook may have played this same state from another
        // position.
        const AnimatorStateInfo info = InfoOf(layer, state, layers_[li].time);
        for (const auto& hook : l.states[static_cast<std::size_t>(state)].hooks) {
            hook->OnStateEnter(*this, info, layer);
            // Once a hook has moved the layer on, the nested Enter has already run this state's
            // exit hooks, so its remaining entry hooks must not follow.
            if (controller_ != controller || layers_.size() <= li || layers_[li].state != state) break;
        }
        if (controller_ == controller && layers_.size() > li && layers_[li].state == state) onStateEnter.Invoke(info, layer);
    }
    --enterDepth_;
}

bool Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!controller_ || layer < 0 || static_cast<std::size_t>(layer) >= controller_->layers().size()) {
        Log::Warning("animator: no layer " + std::to_string(layer) + " to play " + std::string(stateName) + " on");
        return false;
    }
    EnsureLayers();
    const auto& l = controller_->layers()[static_cast<std::size_t>(layer)];
    const int state = l.FindState(stateName);
    if (state < 0) {
        Log::Warning("animator: layer " + l.name + " has no state " + std::string(stateName));
        return false;
    }
    // Cycles become seconds here: 0.5 of a 2 s clip starts at 1 s. A negative start is raised to 0
    // in Enter.
    Enter(layer, state, normalizedTime * CycleLength(l.states[static_cast<std::size_t>(state)]));
    // Shows the new state without waiting for the next Update. The hooks may have chosen another
    // state, and then that one is posed.
    if (controller_ && static_cast<std::size_t>(layer) < layers_.size()) ApplyPose(layer);
    return true;
}

void Animator::Update() { Advance(Time::deltaTime()); }

void Animator::Advance(float deltaTime) {
    if (!controller_) return;
    EnsureLayers();
    const std::shared_ptr<const AnimatorController> controller = controller_;
    for (std::size_t li = 0; li < controller->layers().size(); ++li) {
        if (controller_ != controller || li >= layers_.size()) return;  // a hook changed the controller
        const AnimatorLayer& l = controller->layers()[li];
        if (layers_[li].state < 0) continue;
        const int layer = static_cast<int>(li);

        // Triggers first: one triggered transition per layer and frame.
        for (const AnimatorTransition& t : l.transitions) {
            // The list order decides between transitions whose triggers are both set.
            if (t.trigger.empty() || !triggers_.contains(t.trigger)) continue;
            if (!t.from.empty() && t.from != l.states[static_cast<std::size_t>(layers_[li].state)].name) continue;
            const int to = l.FindState(t.to);
            if (to < 0) continue;
            // Reset before the hooks run, so a hook can set the same trigger again for later use.
            // Triggers are shared by the layers, so the lowest layer that can use one takes it
            // from those above.
            ResetTrigger(t.trigger);
            Enter(layer, to, 0);
            break;
        }
        if (controller_ != controller || li >= layers_.size()) return;

        {
            LayerRun& run = layers_[li];
            // A state just entered by a trigger also receives this frame's time, at its own speed.
            run.time += deltaTime * speed_ * l.states[static_cast<std::size_t>(run.state)].speed;
        }
        // Clip ends, carrying the time past the end into the next state.
        for (int n = 0; n < kMaxTransitionsPerFrame; ++n) {
            if (controller_ != controller || li >= layers_.size()) return;
            // Looked up anew on each pass, since the hooks run by Enter can change both the state
            // and the vector.
            const LayerRun& run = layers_[li];
            const AnimatorState& current = l.states[static_cast<std::size_t>(run.state)];
            const AnimatorTransition* exit = nullptr;
            for (const AnimatorTransition& t : l.transitions) {
                if (t.trigger.empty() && t.from == current.name && l.FindState(t.to) >= 0) {
                    exit = &t;
                    break;
                }
            }
            if (!exit) break;
            // Time is not wrapped, so an exitTime of 2 lets a looping clip run twice. With a 0.5 s
            // clip, exitTime 1 and 0.6 s on the clock, the next state starts at 0.1 s.
            const float at = exit->exitTime * CycleLength(current);
            if (run.time < at - kEpsilon) break;
            // Leave the clip's pose as it stands at the exit: what the next
            // state does not key keeps the end value, not that of the last frame.
            const float over = run.time - at;
            // The exit hooks get this time too, so they read the exit point and not the overshoot.
            layers_[li].time = at;
            ApplyPose(layer);
            Enter(layer, l.FindState(exit->to), over);
        }
        if (controller_ == controller && li < layers_.size()) ApplyPose(layer);
    }
}

// Follows the curve's path through child names, starting at the animator's own object, which an
// empty path means. The outcome is kept per state and curve even when nothing was found, so the
// warning comes once and a child added later is not picked up.
GameObject* Animator::TargetOf(int layer, int state, std::size_t curve) {
    Target& target = targets_[static_cast<std::size_t>(layer)][static_cast<std::size_t>(state)][curve];
    if (!target.resolved) {
        target.resolved = true;
        const auto& clip = controller_->layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)].clip;
        std::string_view path = clip->curves[curve].path;
        Transform* t = &transform();
        while (t && !path.empty()) {
            const std::size_t slash = path.find('/');
            // For "body/arm" this finds "body" and then "arm"; without a slash the whole rest is
            // one name.
            t = t->Find(path.substr(0, slash));
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        }
        if (!t) Log::Warning("animator on " + gameObject().name() + ": no object at " + clip->curves[curve].path);
        target.object = t ? &t->gameObject() : nullptr;
    }
    return target.object.Get();
}

// The layer must have entered a state. Properties the clip does not key, and everything in a state
// without a clip, keep the values they had.
void Animator::ApplyPose(int layer) {
    const LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    const AnimatorState& state =
        controller_->layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(run.state)];
    if (!state.clip) return;
    const float length = state.clip->length;
    float time = run.time;
    // Zero length must not reach fmod, which would return NaN. At 2.3 s a looping 1 s clip is read
    // at 0.3 s.
    if (state.loop && length > 0) {
        time = std::fmod(time, length);
    } else {
        time = std::min(time, length);
    }
    for (std::size_t c = 0; c < state.clip->curves.size(); ++c) {
        GameObject* target = TargetOf(layer, run.state, c);
        if (!target) continue;
        const ClipCurves& curves = state.clip->curves[c];
        Transform& t = target->transform();
        if (!curves.position.empty()) t.SetLocalPosition(Sample(curves.position, time));
        if (!curves.scale.empty()) t.SetLocalScale(Sample(curves.scale, time));
        if (!curves.rotation.empty()) t.SetLocalRotationZ(Sample(curves.rotation, time));
        if (curves.color.empty() && curves.sprite.empty()) continue;
        auto* sr = target->GetComponent<SpriteRenderer>();
        if (!sr) continue;
        if (!curves.color.empty()) sr->SetColor(Sample(curves.color, time));
        if (!curves.sprite.empty()) {
            const auto& key = curves.sprite[LastAtOrBefore(curves.sprite, time)];
            // Before the first key the lookup still returns index 0, so the time is compared
            // again: the sprite stays as it was until that key is reached, while the other curves
            // take their first value early.
            if (time >= key.time && sr->sprite() != key.sprite) sr->SetSprite(key.sprite);
        }
    }
}

} // namespace atl::engine
