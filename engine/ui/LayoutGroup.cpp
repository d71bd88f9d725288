/*
 * Gathers the children a layout group arranges, works out the sizes each one asks for on one axis,
 * and writes the resulting place into its rectangle. LayoutChildren sorts a child's components
 * into a Child record, ChildLayoutSizes turns that record into minimum, preferred and flexible
 * sizes, and PlaceChild applies an offset and size. A nested group answers through its own Sizes.
 * Layout is in canvas units, while text is measured at the canvas scale and divided back.
 */
#include "engine/ui/LayoutGroup.hpp"

#include "engine/core/Engine.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/LayoutElement.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/RectTransform.hpp"

#include <algorithm>
#include <cmath>

namespace atl::engine {

namespace {

/// The size a label's text needs (canvas units), measured by the running
/// renderer; zero without one.
LayoutSizes TextSizes(const Text& text, const RectTransform& rect, int axis) {
    Engine* engine = Engine::TryCurrent();
    RenderSystem* render = engine ? engine->GetSystem<RenderSystem>() : nullptr;
    if (!render || text.text().empty()) return {};
    const Canvas* canvas = rect.canvas();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    // The scale divides the measurement below, so zero must not get through.
    if (scale <= 0) return {};
    TextFormat format;
    format.font = text.font();
    format.style = text.fontStyle();
    const int size = text.resizeTextForBestFit() ? text.resizeTextMaxSize() : text.fontSize();
    format.size = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
    format.lineSpacing = text.lineSpacing();
    // Width is measured unwrapped. Height wraps at the rectangle's current width, so a child's
    // width must be set before its height is asked for.
    format.wrap = axis == 1 && text.horizontalOverflow() == HorizontalWrapMode::Wrap;
    const float wrapWidth = format.wrap ? rect.rect().width * scale : 0;
    const TextMetrics m = render->renderer().MeasureText(text.text(), format, wrapWidth);
    // Whole canvas units upwards: a label sized to its text must not cut it.
    const float need = std::ceil((axis == 0 ? m.width : m.height) / scale);
    // A measured width of 101 at scale 2 is 50.5 units and becomes 51.
    return {0, need, 0};
}

} // namespace

std::vector<LayoutGroup::Child> LayoutGroup::LayoutChildren() const {
    std::vector<Child> out;
    const Transform& t = transform();
    out.reserve(t.childCount());
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        GameObject& object = t.GetChild(i).gameObject();
        if (!object.activeSelf()) continue;
        Child child;
        bool ignored = false;
        // One pass takes the first rectangle and the first enabled component of each other kind; a
        // disabled one is passed over and the search goes on.
        for (const auto& c : object.components()) {
            Component* comp = c.get();
            if (!child.rect) {
                if (auto* rt = dynamic_cast<RectTransform*>(comp)) {
                    child.rect = rt;
                    continue;
                }
            }
            if (!child.element) {
                if (auto* e = dynamic_cast<LayoutElement*>(comp)) {
                    if (e->enabled()) {
                        child.element = e;
                        ignored = e->ignoreLayout();
                    }
                    continue;
                }
            }
            if (!child.group) {
                if (auto* g = dynamic_cast<LayoutGroup*>(comp)) {
                    if (g->enabled()) child.group = g;
                    continue;
                }
            }
            if (!child.text) {
                if (auto* t = dynamic_cast<Text*>(comp); t && t->enabled()) child.text = t;
            }
        }
        if (child.rect && !ignored) out.push_back(child);
    }
    return out;
}

Vec2 LayoutGroup::OwnSize() const {
    const auto* rt = gameObject().GetComponent<RectTransform>();
    return rt ? rt->rect().size() : Vec2{};
}

// The offset runs right and down from the group's top left corner, while anchored positions grow
// upwards, hence the negated y. Offset (10, 20), size (100, 40) and a centred pivot give (60,
// -40). Values that already match are not written again.
void LayoutGroup::PlaceChild(RectTransform& child, Vec2 offset, Vec2 size) const {
    const Vec2 corner{0, 1};
    if (child.anchorMin() != corner || child.anchorMax() != corner) child.SetAnchors(corner, corner);
    if (child.sizeDelta() != size) child.SetSizeDelta(size);
    const Vec2 p = child.pivot();
    const Vec2 position{offset.x + p.x * size.x, -offset.y - (1 - p.y) * size.y};
    if (child.anchoredPosition() != position) child.SetAnchoredPosition(position);
}

LayoutSizes ChildLayoutSizes(const LayoutGroup::Child& child, int axis, bool controlSize) {
    // An uncontrolled child keeps its current size as both minimum and preferred, whatever its
    // element or group says.
    if (!controlSize) {
        const Vec2 s = child.rect->rect().size();
        const float v = axis == 0 ? s.x : s.y;
        return {v, v, 0};
    }
    LayoutSizes out;
    if (child.group) out = child.group->Sizes(axis);
    else if (child.text) out = TextSizes(*child.text, *child.rect, axis);
    // Each value of the element overrides separately, and zero counts as set.
    if (const LayoutElement* e = child.element) {
        if (e->min(axis) >= 0) out.min = e->min(axis);
        if (e->preferred(axis) >= 0) out.preferred = e->preferred(axis);
        if (e->flexible(axis) >= 0) out.flexible = e->flexible(axis);
    }
    // A minimum of 50 over a preferred 30 gives a preferred 50.
    out.preferred = std::max(out.preferred, out.min);
    return out;
}

// Does not look at ignoreLayout or the active state, which LayoutChildren filters on.
LayoutSizes ChildLayoutSizes(const RectTransform& child, int axis, bool controlSize) {
    LayoutGroup::Child c;
    c.rect = const_cast<RectTransform*>(&child);
    if (const auto* g = child.gameObject().GetComponent<LayoutGroup>(); g && g->enabled()) c.group = g;
    if (const auto* e = child.gameObject().GetComponent<LayoutElement>(); e && e->enabled()) c.element = e;
    if (const auto* t = child.gameObject().GetComponent<Text>(); t && t->enabled()) c.text = t;
    return ChildLayoutSizes(c, axis, controlSize);
}

} // namespace atl::engine
