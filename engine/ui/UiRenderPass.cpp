/*
 * Works out where the graphics of the canvases go on the screen, keeps the result and draws from
 * it. When the engine or the structure version differs from the kept one, UiLayout runs the layout
 * phase, then Build sorts the outer canvases and Visit walks their trees. Entries and groups live
 * in one shared cache, so references to them describe the current layout until the next rebuild,
 * and the groups must be read after UiLayout has run. Draw adds the group alphas, which can change
 * without a rebuild, and hands the clips to the renderer.
 */
#include "engine/ui/UiRenderPass.hpp"

#include "engine/core/Engine.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/LayoutRebuilder.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/RectTransform.hpp"

#include <algorithm>

namespace atl::engine {

namespace {

// One layout is kept for the whole process, so calls that alternate between two engines rebuild it
// each time. The null engine makes the first call build.
struct LayoutCache {
    const Engine* engine = nullptr;
    std::uint64_t version = 0;
    std::vector<UiLayoutEntry> entries;
    std::vector<UiLayoutGroup> groups;
    std::uint64_t builds = 0;
};

LayoutCache& Cache() {
    static LayoutCache cache;
    return cache;
}

// Passed by value down the tree: what an object's masks and groups change reaches its children but
// not its siblings.
struct VisitState {
    std::optional<Rect> clip;
    int group = -1;
    bool blocksRaycasts = true;
};

void Visit(GameObject& object, const Component* ownRect, const RectTransform::Placement& placement, float canvasScale,
           VisitState state, std::vector<UiLayoutEntry>& out, std::vector<UiLayoutGroup>& groups) {
    if (!object.activeInHierarchy()) return;
    const Rect drawn = placement.Drawn();
    // Canvas units become pixels here: a drawn width of 100 at a canvas scale of 1.5 covers 150
    // pixels.
    const Rect screen{drawn.x * canvasScale, drawn.y * canvasScale, drawn.width * canvasScale,
                      drawn.height * canvasScale};
    // One look at each component: masks and groups first (they apply to the
    // object's own graphics), then the graphics in component order.
    bool visible = true;
    // Entries from this index on belong to this object. They get their clip and group after the
    // loop, since a mask or group may follow the graphic in component order.
    const std::size_t first = out.size();
    for (const auto& c : object.components()) {
        Component* comp = c.get();
        if (comp == ownRect) continue;  // the most common component, known already
        if (auto* g = dynamic_cast<Graphic*>(comp)) {
            if (g->enabled() && g->IsAlive()) out.push_back({g, screen, canvasScale * placement.scale.y, {}, -1, true, true});
        } else if (auto* group = dynamic_cast<CanvasGroup*>(comp)) {
            if (!group->enabled() || !group->IsAlive()) continue;
            // Ignoring the parents starts a fresh chain. Otherwise a single group that lets
            // pointers through decides for everything below it in the chain.
            if (group->ignoreParentGroups()) state.blocksRaycasts = true;
            state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts();
            // The parent is the group in force before this one, so its index is smaller than this
            // group's own; Draw relies on that order.
            groups.push_back({group, group->ignoreParentGroups() ? -1 : state.group});
            state.group = static_cast<int>(groups.size()) - 1;
        } else if (auto* mask = dynamic_cast<RectMask*>(comp)) {
            if (!mask->enabled() || !mask->IsAlive()) continue;
            // Along one axis, a mask from 50 to 150 inside one from 0 to 100 leaves 50 to 100.
            state.clip = state.clip ? Intersect(*state.clip, screen) : screen;
            // This hides the object's own graphics; its children are still drawn.
            if (auto* m = dynamic_cast<Mask*>(mask)) visible = visible && m->showMaskGraphic();
        }
    }
    for (std::size_t i = first; i < out.size(); ++i) {
        out[i].clip = state.clip;
        out[i].group = state.group;
        out[i].blocksRaycasts = state.blocksRaycasts;
        out[i].visible = visible;
    }
    Transform& t = object.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.GetChild(i).gameObject();
        const auto* rt = child.GetComponent<RectTransform>();
        // A child without a RectTransform takes over its parent's placement, so rectangles further
        // down still have one to be placed in.
        Visit(child, rt, rt ? rt->PlaceIn(placement) : placement, canvasScale, state, out, groups);
    }
}

void Build(Engine& engine, std::vector<UiLayoutEntry>& out, std::vector<UiLayoutGroup>& groups) {
    out.clear();
    groups.clear();
    std::vector<Canvas*> canvases;
    for (Canvas* c : engine.FindObjectsOfType<Canvas>()) {
        // A canvas inside another canvas is drawn as part of the outer one.
        bool nested = false;
        for (Transform* t = c->transform().parent(); t && !nested; t = t->parent()) {
            nested = t->gameObject().GetComponent<Canvas>() != nullptr;
        }
        if (!nested) canvases.push_back(c);
    }
    // Stable, so canvases with equal sorting order stay in the order they were found.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    for (Canvas* c : canvases) {
        RectTransform::Placement root;
        const Vec2 size = c->size();
        root.local = {0, 0, size.x, size.y};
        Visit(c->gameObject(), c->gameObject().GetComponent<RectTransform>(), root, c->scaleFactor(), {}, out, groups);
    }
}

} // namespace

const std::vector<UiLayoutEntry>& UiLayout(Engine& engine) {
    LayoutCache& cache = Cache();
    if (cache.engine != &engine || cache.version != Transform::structureVersion()) {
        // Layout groups and size fitters place their children first; what
        // they move is then placed with everything else.
        LayoutRebuilder::RunLayoutPhase(engine);
        Build(engine, cache.entries, cache.groups);
        cache.engine = &engine;
        // Read after the layout phase, so changes made by that phase do not cause another build:
        // if the version goes from 7 to 9 during it, 9 is stored and the next call uses the kept
        // lists.
        cache.version = Transform::structureVersion();
        ++cache.builds;
    }
    return cache.entries;
}

const std::vector<UiLayoutGroup>& UiLayoutGroups(Engine& engine) {
    (void)UiLayout(engine);
    // The call above may have rebuilt the groups, so they are read after it.
    return Cache().groups;
}

std::uint64_t UiLayoutBuilds() { return Cache().builds; }

void ForEachGraphicInDrawingOrder(Engine& engine, const std::function<void(Graphic&, const Rect&, float)>& visit) {
    // A copy: a visitor may change the interface (and so the kept layout).
    const std::vector<UiLayoutEntry> entries = UiLayout(engine);
    for (const UiLayoutEntry& e : entries) {
        // A graphic that an earlier visit destroyed is skipped.
        if (Graphic* g = e.graphic.Get()) visit(*g, e.screenRect, e.scale);
    }
}

void UiRenderPass::Draw(Renderer& renderer) {
    const std::vector<UiLayoutEntry>& entries = UiLayout(engine_);
    // Group alphas change without a new layout: multiply them out once a frame.
    const std::vector<UiLayoutGroup>& groups = Cache().groups;
    alphas_.resize(groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const CanvasGroup* g = groups[i].group.Get();
        // A group gone or disabled since the layout counts as 1 and still passes on the alpha
        // above it: 0.5, then a disabled group, then 0.5 gives 0.25.
        const float own = g && g->enabled() ? g->alpha() : 1.0f;
        // Parents come before their children in the list.
        alphas_[i] = groups[i].parent >= 0 ? own * alphas_[static_cast<std::size_t>(groups[i].parent)] : own;
    }
    std::optional<Rect> applied;
    bool pushed = false;
    // By index on the kept layout: drawing does not change the interface.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const UiLayoutEntry& e = entries[i];
        Graphic* g = e.graphic.Get();
        if (!g || !e.visible) continue;
        const float alpha = e.group >= 0 ? alphas_[static_cast<std::size_t>(e.group)] : 1.0f;
        if (alpha <= 0) continue;
        // A clip already holds the overlap of its masks, so one at a time is enough. Entries with
        // the same clip in a row share one push, and an entry without a clip pops it.
        if (e.clip != applied) {
            if (pushed) renderer.PopClipRect();
            pushed = e.clip.has_value();
            if (pushed) renderer.PushClipRect(*e.clip);
            applied = e.clip;
        }
        g->SetInheritedAlpha(alpha);
        g->Draw(renderer, e.screenRect, e.scale);
    }
    // The last clip may still be pushed; leaving it would cut off whatever is drawn next.
    if (pushed) renderer.PopClipRect();
}

} // namespace atl::engine
