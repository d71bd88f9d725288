/*
 * Resizes a rectangle to its children's minimum or preferred size by changing only its size delta.
 */
#include "engine/ui/ContentSizeFitter.hpp"

#include "engine/ui/LayoutElement.hpp"
#include "engine/ui/LayoutGroup.hpp"
#include "engine/ui/RectTransform.hpp"

namespace atl::engine {

void ContentSizeFitter::ApplyFit() {
    auto* rt = gameObject().GetComponent<RectTransform>();
    if (!rt) return;
    const Rect current = rt->rect();
    Vec2 delta = rt->sizeDelta();
    for (int axis = 0; axis < 2; ++axis) {
        if (fit_[axis] == FitMode::Unconstrained) continue;
        const LayoutSizes s = ChildLayoutSizes(*rt, axis, true);
        const float target = fit_[axis] == FitMode::MinSize ? s.min : s.preferred;
        // Stretched anchors make the size differ from the delta: at width 300 and delta -20, a
        // target of 350 gives delta 30.
        const float size = axis == 0 ? current.width : current.height;
        // The anchors' span stays; only the size delta makes up the difference.
        (axis == 0 ? delta.x : delta.y) += target - size;
    }
    if (delta != rt->sizeDelta()) rt->SetSizeDelta(delta);
}

} // namespace atl::engine
