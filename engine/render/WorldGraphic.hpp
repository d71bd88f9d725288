#pragma once

#include "engine/core/Component.hpp"

#include <cstddef>

namespace atl::engine {

class Camera;
class Renderer;

/// Something drawn in the world that is more than one picture (a skeleton's
/// attachments). It sorts with the sprites as one item, by `sortingOrder`
/// then its object's z, and draws all its pictures at that place (at equal
/// order and depth, after the sprites). Never part of the kept background
/// layer.
class WorldGraphic : public Component {
public:
    [[nodiscard]] int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    /// False skips the graphic this frame (nothing to show).
    [[nodiscard]] virtual bool HasContent() const { return true; }
    /// Draws through `renderer` as `camera` sees it, back to front; returns
    /// the number of pictures drawn.
    virtual std::size_t DrawWorld(Renderer& renderer, const Camera& camera) = 0;

private:
    int sortingOrder_ = 0;
};

} // namespace atl::engine
