#include "engine/ui/UiRenderPass.hpp"

#include "engine/core/Engine.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/RectTransform.hpp"

#include <algorithm>

namespace atl::engine {

namespace {

struct LayoutCache {
    const Engine* engine = nullptr;
    std::uint64_t version = 0;
    std::vector<UiLayoutEntry> entries;
    std::uint64_t builds = 0;
};

LayoutCache& Cache() {
    static LayoutCache cache;
    return cache;
}

void Visit(GameObject& object, const RectTransform::Placement& placement, float canvasScale,
           std::optional<Rect> clip, std::vector<UiLayoutEntry>& out) {
    if (!object.activeInHierarchy()) return;
    const Rect drawn = placement.Drawn();
    const Rect screen{drawn.x * canvasScale, drawn.y * canvasScale, drawn.width * canvasScale,
                      drawn.height * canvasScale};
    if (auto* mask = object.GetComponent<RectMask>(); mask && mask->enabled()) {
        clip = clip ? Intersect(*clip, screen) : screen;
    }
    for (const auto& c : object.components()) {
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled() && g->IsAlive()) {
            out.push_back({g, screen, canvasScale * placement.scale.y, clip});
        }
    }
    Transform& t = object.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.GetChild(i).gameObject();
        const auto* rt = child.GetComponent<RectTransform>();
        Visit(child, rt ? rt->PlaceIn(placement) : placement, canvasScale, clip, out);
    }
}

void Build(Engine& engine, std::vector<UiLayoutEntry>& out) {
    out.clear();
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
        Visit(c->gameObject(), root, c->scaleFactor(), std::nullopt, out);
    }
}

} // namespace

const std::vector<UiLayoutEntry>& UiLayout(Engine& engine) {
    LayoutCache& cache = Cache();
    const std::uint64_t version = Transform::structureVersion();
    if (cache.engine != &engine || cache.version != version) {
        Build(engine, cache.entries);
        cache.engine = &engine;
        cache.version = version;
        ++cache.builds;
    }
    return cache.entries;
}

std::uint64_t UiLayoutBuilds() { return Cache().builds; }

void ForEachGraphicInDrawingOrder(Engine& engine, const std::function<void(Graphic&, const Rect&, float)>& visit) {
    // A copy: a visitor may change the interface (and so the kept layout).
    const std::vector<UiLayoutEntry> entries = UiLayout(engine);
    for (const UiLayoutEntry& e : entries) {
        if (Graphic* g = e.graphic.Get()) visit(*g, e.screenRect, e.scale);
    }
}

void UiRenderPass::Draw(Renderer& renderer) {
    const std::vector<UiLayoutEntry>& entries = UiLayout(engine_);
    std::optional<Rect> applied;
    bool pushed = false;
    // By index on the kept layout: drawing does not change the interface.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const UiLayoutEntry& e = entries[i];
        Graphic* g = e.graphic.Get();
        if (!g) continue;
        if (e.clip != applied) {
            if (pushed) renderer.PopClipRect();
            pushed = e.clip.has_value();
            if (pushed) renderer.PushClipRect(*e.clip);
            applied = e.clip;
        }
        g->Draw(renderer, e.screenRect, e.scale);
    }
    if (pushed) renderer.PopClipRect();
}

} // namespace atl::engine
