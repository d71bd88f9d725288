/*
 * Finds states by name and checks that a controller's transitions and clips fit together. Validate
 * collects every fault it finds instead of stopping at the first, and changes nothing.
 */
#include "engine/anim/AnimatorController.hpp"

namespace atl::engine {

// When names repeat, the first state wins and later ones cannot be reached by name.
int AnimatorLayer::FindState(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == stateName) return static_cast<int>(i);
    }
    return -1;
}

std::vector<std::string> AnimatorController::Validate() const {
    std::vector<std::string> faults;
    for (const AnimatorLayer& layer : layers_) {
        if (layer.states.empty()) faults.push_back("layer " + layer.name + ": no state");
        for (const AnimatorTransition& t : layer.transitions) {
            if (!t.from.empty() && layer.FindState(t.from) < 0) {
                faults.push_back("layer " + layer.name + ": transition from unknown state " + t.from);
            }
            if (layer.FindState(t.to) < 0) faults.push_back("layer " + layer.name + ": transition to unknown state " + t.to);
            if (t.from.empty() && t.trigger.empty()) {
                faults.push_back("layer " + layer.name + ": a transition from any state needs a trigger (to " + t.to + ")");
            }
        }
        for (const AnimatorState& s : layer.states) {
            // Playback wraps or stops at the clip's length, so keys beyond it would not be
            // reached. A key exactly at the end is accepted.
            if (s.clip && s.clip->length < s.clip->LastKeyTime()) {
                faults.push_back("layer " + layer.name + ": state " + s.name + ": clip shorter than its last key");
            }
        }
    }
    return faults;
}

} // namespace atl::engine
