#include "engine/ui/UiRenderPass.hpp"

#include "engine/core/Engine.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"

#include <algorithm>

namespace atl::engine {

namespace {

void Visit(GameObject& object, const RectTransform::Placement& placement, float canvasScale,
           const std::function<void(Graphic&, const Rect&, float)>& visit) {
    if (!object.activeInHierarchy()) return;
    const Rect drawn = placement.Drawn();
    const Rect screen{drawn.x * canvasScale, drawn.y * canvasScale, drawn.width * canvasScale,
                      drawn.height * canvasScale};
    for (const auto& c : object.components()) {
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled() && g->IsAlive()) {
            visit(*g, screen, canvasScale * placement.scale.y);
        }
    }
    Transform& t = object.transform();
    // By index: a handler may not change the tree while it is walked, but be
    // safe against a shrinking list all the same.
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.GetChild(i).gameObject();
        const auto* rt = child.GetComponent<RectTransform>();
        Visit(child, rt ? rt->PlaceIn(placement) : placement, canvasScale, visit);
    }
}

} // namespace

void ForEachGraphicInDrawingOrder(Engine& engine, const std::function<void(Graphic&, const Rect&, float)>& visit) {
    std::vector<Canvas*> canvases;
    for (Canvas* c : engine.FindObjectsOfType<Canvas>()) {
        // A canvas inside another canvas is drawn as part of the outer one.
        bool nested = false;
        for (Transform* t = c->transform().parent(); t && !nested; t = t->parent()) {
            nested = t->gameObject().GetComponent<Canvas>() != nullptr;
        }
        if (!nested) canvases.push_back(c);
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    for (Canvas* c : canvases) {
        RectTransform::Placement root;
        const Vec2 size = c->size();
        root.local = {0, 0, size.x, size.y};
        Visit(c->gameObject(), root, c->scaleFactor(), visit);
    }
}

void UiRenderPass::Draw(Renderer& renderer) {
    ForEachGraphicInDrawingOrder(engine_, [&](Graphic& g, const Rect& r, float scale) { g.Draw(renderer, r, scale); });
}

} // namespace atl::engine
