#pragma once

#include "game/ui/UISkeletonGraphic.hpp"

namespace atl::game {

/// The mini-game's cat: its skeleton drawn in its rectangle, running while
/// `animating` and holding the pose it shows otherwise (the end of a game
/// stops it mid-stride).
class GameboyCatAnimator : public UISkeletonGraphic {
public:
    /// The skeleton of the cat and the animation it runs.
    static constexpr std::string_view SkeletonPath = "Gameboy/Cat";
    static constexpr std::string_view RunAnimation = "run";

    bool animating = true;

protected:
    void Update() override {
        if (animating) UISkeletonGraphic::Update();
    }
};

} // namespace atl::game
