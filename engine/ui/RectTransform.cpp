/*
 * Works out where a rectangle lies from its anchors, pivot, size and ancestors. Nothing is cached:
 * each rectangle query climbs to the outermost canvas, then places one rectangle inside another
 * back down to this object. The queries differ only in how they express that final placement.
 */
#include "engine/ui/RectTransform.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Screen.hpp"
#include "engine/ui/Canvas.hpp"

#include <vector>

namespace atl::engine {

void RectTransform::Stretch() {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = {0, 0};
    anchoredPosition_ = {0, 0};
    pivot_ = {0.5f, 0.5f};
    TouchStructure();
}

Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    for (Transform* t = &transform(); t; t = t->parent()) {
        // Later hits overwrite earlier ones, so among nested canvases the outermost wins, the same
        // one ComputePlacement starts from.
        if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
    }
    return found;
}

RectTransform::Placement RectTransform::PlaceIn(const Placement& parent) const {
    const Rect& pr = parent.local;
    const float ax0 = pr.x + anchorMin_.x * pr.width;
    const float ax1 = pr.x + anchorMax_.x * pr.width;
    const float ay0 = pr.y + anchorMin_.y * pr.height;
    const float ay1 = pr.y + anchorMax_.y * pr.height;
    // In a parent 200 wide at x 0, anchors 0 and 1 with size delta −20 give width 180; pivot 0.5
    // lands at 100, the left edge at 10.
    const float w = ax1 - ax0 + sizeDelta_.x;
    const float h = ay1 - ay0 + sizeDelta_.y;
    const float px = ax0 + (ax1 - ax0) * pivot_.x + anchoredPosition_.x;
    const float py = ay0 + (ay1 - ay0) * pivot_.y + anchoredPosition_.y;
    Placement out;
    out.local = {px - w * pivot_.x, py - h * pivot_.y, w, h};
    // The own scale acts about the pivot: canvas = offset + scale × (q + s × (p − q)).
    const Vec3 s = transform().localScale();
    // Keeps the pivot fixed: at 100 with scale 2 and an identity parent, the offset is −100, and
    // −100 + 2 × 100 = 100.
    out.offset = {parent.offset.x + parent.scale.x * px * (1 - s.x), parent.offset.y + parent.scale.y * py * (1 - s.y)};
    out.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    return out;
}

RectTransform::Placement RectTransform::ComputePlacement() const {
    // The chain from the canvas object (the root-most canvas) down to this one.
    std::vector<const Transform*> chain;
    const Transform* rootCanvas = nullptr;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        chain.push_back(t);
        if (t->gameObject().GetComponent<Canvas>()) rootCanvas = t;
    }
    Placement p;
    std::size_t start = chain.size();
    if (rootCanvas) {
        const Canvas* c = rootCanvas->gameObject().GetComponent<Canvas>();
        const Vec2 size = c->size();
        p.local = {0, 0, size.x, size.y};
        while (start > 0 && chain[start - 1] != rootCanvas) --start;
        // For the chain object, panel, canvas, `start` drops from 3 to 2, so the loop places
        // panel, then object. For the canvas itself it reaches 0 and nothing more is placed.
        --start;  // the canvas object itself is the whole canvas
    } else {
        p.local = {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    }
    for (std::size_t i = start; i-- > 0;) {
        // An object without a RectTransform passes its parent's placement on unchanged.
        if (auto* rt = chain[i]->gameObject().GetComponent<RectTransform>()) p = rt->PlaceIn(p);
    }
    return p;
}

Rect RectTransform::rect() const {
    const Placement p = ComputePlacement();
    const Vec2 size = p.local.size();
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Rect RectTransform::canvasRect() const { return ComputePlacement().Drawn(); }

Rect RectTransform::screenRect() const {
    const Rect r = canvasRect();
    const Canvas* c = canvas();
    // Without a canvas the placement started from the screen size in pixels, so no conversion is
    // needed.
    const float k = c ? c->scaleFactor() : 1.0f;
    return {r.x * k, r.y * k, r.width * k, r.height * k};
}

} // namespace atl::engine
