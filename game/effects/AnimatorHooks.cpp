/*
 * Two hooks run when an animator enters a state: one jumps on to the state named in the tag, the
 * other destroys the animator's object.
 */
#include "game/effects/AnimatorHooks.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"

#include <string>

namespace atl::game {

void RandomOffset::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state,
                                int layer) {
    // A state tagged with its own name would enter itself for ever.
    if (state.tag.empty() || state.tag == state.name) {
        engine::Log::Warning("RandomOffset: state '" + std::string(state.name) +
                             "' names no other state in its tag");
        return;
    }
    // Each entry draws its own start point, so copies entered in the same frame need not stay in
    // step.
    animator.Play(state.tag, layer, engine::Random::value());
}

void OnEnterDestroy::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    engine::Destroy(&animator.gameObject());
}

} // namespace atl::game
