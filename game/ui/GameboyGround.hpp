#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/RectTransform.hpp"

#include <vector>

namespace atl::game {

/// The ground under the mini-game's course, on the object that scrolls
/// (`GroundRoot`): a few lengths of the same picture laid end to end, moved
/// on as the ground scrolls so that they always cover the view. Only the
/// picture moves; the course does not depend on it.
class GameboyGround : public engine::Component {
public:
    /// The lengths, each `tileWidth` wide with its pivot at its left edge.
    std::vector<engine::Ref<engine::RectTransform>> tiles;
    float tileWidth = 160;
    /// The view's left edge in the frame the scrolling object moves in.
    float viewLeft = -320;

    /// Lays the lengths from the one under the view's left edge on.
    void Cover();

protected:
    void LateUpdate() override { Cover(); }

private:
    long long first_ = -1'000'000;
};

} // namespace atl::game
