#include "engine/ui/LayoutGroup.hpp"

#include "engine/ui/LayoutElement.hpp"
#include "engine/ui/RectTransform.hpp"

#include <algorithm>

namespace atl::engine {

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    const Transform& t = transform();
    out.reserve(t.childCount());
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.GetChild(i).gameObject();
        if (!child.activeSelf()) continue;
        auto* rt = child.GetComponent<RectTransform>();
        if (!rt) continue;
        if (const auto* e = child.GetComponent<LayoutElement>(); e && e->enabled() && e->ignoreLayout()) continue;
        out.push_back(rt);
    }
    return out;
}

Vec2 LayoutGroup::OwnSize() const {
    const auto* rt = gameObject().GetComponent<RectTransform>();
    return rt ? rt->rect().size() : Vec2{};
}

void LayoutGroup::PlaceChild(RectTransform& child, Vec2 offset, Vec2 size) const {
    const Vec2 corner{0, 1};
    if (child.anchorMin() != corner || child.anchorMax() != corner) child.SetAnchors(corner, corner);
    if (child.sizeDelta() != size) child.SetSizeDelta(size);
    const Vec2 p = child.pivot();
    const Vec2 position{offset.x + p.x * size.x, -offset.y - (1 - p.y) * size.y};
    if (child.anchoredPosition() != position) child.SetAnchoredPosition(position);
}

LayoutSizes ChildLayoutSizes(const RectTransform& child, int axis, bool controlSize) {
    if (!controlSize) {
        const Vec2 s = child.rect().size();
        const float v = axis == 0 ? s.x : s.y;
        return {v, v, 0};
    }
    LayoutSizes out;
    if (const auto* group = child.gameObject().GetComponent<LayoutGroup>(); group && group->enabled()) {
        out = group->Sizes(axis);
    }
    if (const auto* e = child.gameObject().GetComponent<LayoutElement>(); e && e->enabled()) {
        if (e->min(axis) >= 0) out.min = e->min(axis);
        if (e->preferred(axis) >= 0) out.preferred = e->preferred(axis);
        if (e->flexible(axis) >= 0) out.flexible = e->flexible(axis);
    }
    out.preferred = std::max(out.preferred, out.min);
    return out;
}

} // namespace atl::engine
