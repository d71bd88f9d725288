/*
 * Sizes and arranges interface elements in two ordered passes. Both entry points gather the
 * fitters and groups the engine finds, drop those outside the requested subtree or canvases, and
 * hand the rest to one shared routine. That routine sorts by depth and finishes all fitting before
 * any group lays out.
 */
#include "engine/ui/LayoutRebuilder.hpp"

#include "engine/core/Engine.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/ContentSizeFitter.hpp"
#include "engine/ui/LayoutGroup.hpp"
#include "engine/ui/RectTransform.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace atl::engine {

namespace {

// Counts ancestors: a transform without a parent has depth 0, and a child is always one deeper
// than its parent.
int Depth(const Component& c) {
    int d = 0;
    for (const Transform* t = c.transform().parent(); t; t = t->parent()) ++d;
    return d;
}

void Run(std::vector<ContentSizeFitter*> fitters, std::vector<LayoutGroup*> groups) {
    std::vector<std::pair<int, ContentSizeFitter*>> f;
    f.reserve(fitters.size());
    for (auto* c : fitters) f.emplace_back(Depth(*c), c);
    // Fitters at depths 3, 1, 2 run as 3, 2, 1; groups at those depths run as 1, 2, 3. Equal
    // depths keep the order they were found in.
    std::stable_sort(f.begin(), f.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [depth, c] : f) c->ApplyFit();

    std::vector<std::pair<int, LayoutGroup*>> g;
    g.reserve(groups.size());
    for (auto* c : groups) g.emplace_back(Depth(*c), c);
    std::stable_sort(g.begin(), g.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [depth, c] : g) c->ApplyLayout();
}

} // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
    // From the registry of components, kept to those at or below the root.
    auto below = [&root](const Component* c) {
        // Starts at the component's own transform, so one sitting on the root itself is kept.
        for (const Transform* t = &c->transform(); t; t = t->parent()) {
            if (t == &root.transform()) return true;
        }
        return false;
    };
    Engine& engine = Engine::Current();
    auto fitters = engine.FindObjectsOfType<ContentSizeFitter>();
    auto groups = engine.FindObjectsOfType<LayoutGroup>();
    std::erase_if(fitters, [&](const ContentSizeFitter* c) { return !below(c); });
    std::erase_if(groups, [&](const LayoutGroup* c) { return !below(c); });
    Run(std::move(fitters), std::move(groups));
}

void LayoutRebuilder::RunLayoutPhase(Engine& engine, std::span<Canvas* const> canvases) {
    auto fitters = engine.FindObjectsOfType<ContentSizeFitter>();
    auto groups = engine.FindObjectsOfType<LayoutGroup>();
    if (fitters.empty() && groups.empty()) return;
    auto inside = [canvases](const Component* c) {
        // An empty canvas list matches nothing, which leaves Run with no work.
        for (const Transform* t = &c->transform(); t; t = t->parent()) {
            for (const Canvas* canvas : canvases) {
                if (t == &canvas->transform()) return true;
            }
        }
        return false;
    };
    std::erase_if(fitters, [&](const ContentSizeFitter* c) { return !inside(c); });
    std::erase_if(groups, [&](const LayoutGroup* c) { return !inside(c); });
    Run(std::move(fitters), std::move(groups));
}

} // namespace atl::engine
