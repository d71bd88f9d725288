#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/render/Rect.hpp"

namespace atl::engine {

class Renderer;
class RectTransform;

/// A visible user-interface element: something drawn in its object's
/// rectangle. `raycastTarget` makes it catch pointers (buttons, the
/// pointer-over-interface query).
class Graphic : public Component {
public:
    [[nodiscard]] Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    [[nodiscard]] bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool target) {
        raycastTarget_ = target;
        TouchStructure();
    }

    /// The colour a button's state multiplies in (white: none).
    [[nodiscard]] Color stateTint() const { return stateTint_; }
    void SetStateTint(Color c) { stateTint_ = c; }

    [[nodiscard]] RectTransform* rectTransform() const;

    /// The alpha of the canvas groups above it, set by the interface pass
    /// before each draw (1 outside any group).
    [[nodiscard]] float inheritedAlpha() const { return inheritedAlpha_; }
    void SetInheritedAlpha(float a) { inheritedAlpha_ = a; }

    /// Draws itself in `screenRect` (pixels); `scale` is screen pixels per
    /// canvas unit.
    virtual void Draw(Renderer& renderer, const Rect& screenRect, float scale) = 0;

protected:
    /// color × stateTint, its alpha × the canvas groups' alpha.
    [[nodiscard]] Color DrawColor() const {
        return {color_.r * stateTint_.r, color_.g * stateTint_.g, color_.b * stateTint_.b,
                color_.a * stateTint_.a * inheritedAlpha_};
    }

private:
    Color color_{};
    Color stateTint_{};
    bool raycastTarget_ = true;
    float inheritedAlpha_ = 1;
};

} // namespace atl::engine
