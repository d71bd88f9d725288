#include "game/ui/GameboyGround.hpp"

#include <cmath>

namespace atl::game {

void GameboyGround::Cover() {
    const auto* own = gameObject().GetComponent<engine::RectTransform>();
    if (!own || tileWidth <= 0) return;
    // The view's left edge in the ground's own frame.
    const float left = viewLeft - own->anchoredPosition().x;
    const auto first = static_cast<long long>(std::floor(left / tileWidth));
    if (first == first_) return;  // nothing to move: no layout churn
    first_ = first;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        engine::RectTransform* tile = tiles[i].Get();
        if (!tile) continue;
        const engine::Vec2 at = tile->anchoredPosition();
        tile->SetAnchoredPosition({static_cast<float>(first + static_cast<long long>(i)) * tileWidth, at.y});
    }
}

} // namespace atl::game
