#include "engine/ui/UiRenderPass.hpp"

#include "engine/core/Engine.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/LayoutRebuilder.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/core/Screen.hpp"

#include <algorithm>

namespace atl::engine {

namespace {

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

/// One outermost canvas's share of the layout, as it was last worked out.
struct CanvasLayout {
    Ref<Canvas> canvas;
    std::uint64_t version = 0;
    std::vector<UiLayoutEntry> entries;
    std::vector<UiLayoutGroup> groups;  // parents index into this list
};

/// Lays out one outermost canvas and everything inside it.
void Build(Canvas& c, CanvasLayout& out) {
    out.entries.clear();
    out.groups.clear();
    RectTransform::Placement root;
    const Vec2 size = c.size();
    root.local = {0, 0, size.x, size.y};
    Visit(c.gameObject(), c.gameObject().GetComponent<RectTransform>(), root, c.scaleFactor(), {}, out.entries,
          out.groups);
    out.canvas = Ref<Canvas>(&c);
    out.version = c.transform().subtreeVersion();
}

/// The layout kept per engine: one part per outermost canvas, each worked out
/// again only when something inside that canvas changed (its transform's
/// `subtreeVersion`), and the parts joined in drawing order.
class UiLayoutCache final : public EngineSystem {
public:
    explicit UiLayoutCache(Engine& engine) : engine_(engine) {}

    void Refresh() {
        FindCanvases();
        const bool screenChanged = Screen::width() != screenWidth_ || Screen::height() != screenHeight_;
        bool changed = screenChanged || canvases_.size() != parts_.size();
        for (std::size_t i = 0; i < canvases_.size() && !changed; ++i) {
            changed = parts_[i].canvas.Get() != canvases_[i] || parts_[i].version != canvases_[i]->transform().subtreeVersion();
        }
        if (!changed) return;

        // Keep the parts of canvases that did not change, whatever their new place.
        std::vector<CanvasLayout> kept = std::move(parts_);
        parts_.clear();
        std::vector<Canvas*> stale;
        for (Canvas* c : canvases_) {
            auto it = std::find_if(kept.begin(), kept.end(), [c](const CanvasLayout& p) { return p.canvas.Get() == c; });
            parts_.push_back(it != kept.end() ? std::move(*it) : CanvasLayout{});
            if (screenChanged || it == kept.end() || parts_.back().version != c->transform().subtreeVersion()) {
                stale.push_back(c);
            }
        }
        // Layout groups and size fitters place their children first; what
        // they move is then placed with everything else.
        if (!stale.empty()) LayoutRebuilder::RunLayoutPhase(engine_, stale);
        for (std::size_t i = 0; i < canvases_.size(); ++i) {
            if (std::find(stale.begin(), stale.end(), canvases_[i]) != stale.end()) Build(*canvases_[i], parts_[i]);
        }
        screenWidth_ = Screen::width();
        screenHeight_ = Screen::height();
        Join();
        ++builds_;
    }

    [[nodiscard]] const std::vector<UiLayoutEntry>& entries() const { return entries_; }
    [[nodiscard]] const std::vector<UiLayoutGroup>& groups() const { return groups_; }
    [[nodiscard]] std::uint64_t builds() const { return builds_; }

private:
    /// The outermost canvases by sorting order (then scene order): a canvas
    /// inside another canvas is drawn as part of the outer one.
    void FindCanvases() {
        engine_.FindObjectsOfType(found_);
        canvases_.clear();
        for (Canvas* c : found_) {
            bool nested = false;
            for (Transform* t = c->transform().parent(); t && !nested; t = t->parent()) {
                nested = t->gameObject().GetComponent<Canvas>() != nullptr;
            }
            if (!nested) canvases_.push_back(c);
        }
        std::stable_sort(canvases_.begin(), canvases_.end(),
                         [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    }

    void Join() {
        entries_.clear();
        groups_.clear();
        for (const CanvasLayout& part : parts_) {
            const int offset = static_cast<int>(groups_.size());
            for (UiLayoutGroup g : part.groups) {
                if (g.parent >= 0) g.parent += offset;
                groups_.push_back(std::move(g));
            }
            for (UiLayoutEntry e : part.entries) {
                if (e.group >= 0) e.group += offset;
                entries_.push_back(std::move(e));
            }
        }
    }

    Engine& engine_;
    std::vector<Canvas*> found_;
    std::vector<Canvas*> canvases_;
    std::vector<CanvasLayout> parts_;
    std::vector<UiLayoutEntry> entries_;
    std::vector<UiLayoutGroup> groups_;
    int screenWidth_ = -1;
    int screenHeight_ = -1;
    std::uint64_t builds_ = 0;
};

} // namespace

const std::vector<UiLayoutEntry>& UiLayout(Engine& engine) {
    UiLayoutCache& cache = engine.GetOrAddSystem<UiLayoutCache>();
    cache.Refresh();
    return cache.entries();
}

const std::vector<UiLayoutGroup>& UiLayoutGroups(Engine& engine) {
    UiLayoutCache& cache = engine.GetOrAddSystem<UiLayoutCache>();
    cache.Refresh();
    return cache.groups();
}

std::uint64_t UiLayoutBuilds(Engine& engine) { return engine.GetOrAddSystem<UiLayoutCache>().builds(); }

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
    const std::vector<UiLayoutGroup>& groups = UiLayoutGroups(engine_);
    alphas_.resize(groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const CanvasGroup* g = groups[i].group.Get();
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
        if (e.clip != applied) {
            if (pushed) renderer.PopClipRect();
            pushed = e.clip.has_value();
            if (pushed) renderer.PushClipRect(*e.clip);
            applied = e.clip;
        }
        g->SetInheritedAlpha(alpha);
        g->Draw(renderer, e.screenRect, e.scale);
    }
    if (pushed) renderer.PopClipRect();
}

} // namespace atl::engine
