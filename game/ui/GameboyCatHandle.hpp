#pragma once

#include "engine/core/Component.hpp"
#include "engine/physics/Collision2D.hpp"

#include <functional>

namespace atl::game {

/// On the mini-game's cat: reports the physics contacts of its body. A body
/// tagged "Gameboy" that starts touching it runs `OnCollide` (when set);
/// every contact writes the debug line "On collide <other object's name>".
/// The game's own block and seed tests do not go through physics: the
/// template decides what, if anything, listens here.
class GameboyCatHandle : public engine::Component, public engine::ICollisionHandler2D {
public:
    /// The tag of the bodies that count.
    static constexpr std::string_view CollideTag = "Gameboy";

    std::function<void()> OnCollide;

    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
};

} // namespace atl::game
