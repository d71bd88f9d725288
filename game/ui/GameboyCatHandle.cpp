/*
 * Passes physics contacts on: a debug line for each, and the callback for the matching tag.
 */
#include "game/ui/GameboyCatHandle.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"

namespace atl::game {

void GameboyCatHandle::OnCollisionEnter2D(const engine::Collision2D& collision) {
    engine::Log::Debug("On collide " + (collision.gameObject ? collision.gameObject->name() : std::string()));
    // Calling an empty std::function throws, hence the test.
    if (collision.CompareTag(CollideTag) && OnCollide) OnCollide();
}

} // namespace atl::game
