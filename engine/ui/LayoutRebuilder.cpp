#include "engine/ui/LayoutRebuilder.hpp"

#include "engine/core/Engine.hpp"
#include "engine/ui/ContentSizeFitter.hpp"
#include "engine/ui/LayoutGroup.hpp"
#include "engine/ui/RectTransform.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace atl::engine {

namespace {

int Depth(const Component& c) {
    int d = 0;
    for (const Transform* t = c.transform().parent(); t; t = t->parent()) ++d;
    return d;
}

void Run(std::vector<ContentSizeFitter*> fitters, std::vector<LayoutGroup*> groups) {
    std::vector<std::pair<int, ContentSizeFitter*>> f;
    f.reserve(fitters.size());
    for (auto* c : fitters) f.emplace_back(Depth(*c), c);
    std::stable_sort(f.begin(), f.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [depth, c] : f) c->ApplyFit();

    std::vector<std::pair<int, LayoutGroup*>> g;
    g.reserve(groups.size());
    for (auto* c : groups) g.emplace_back(Depth(*c), c);
    std::stable_sort(g.begin(), g.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [depth, c] : g) c->ApplyLayout();
}

void Collect(GameObject& object, std::vector<ContentSizeFitter*>& fitters, std::vector<LayoutGroup*>& groups) {
    if (!object.activeSelf()) return;
    for (const auto& c : object.components()) {
        if (!c->enabled()) continue;
        if (auto* f = dynamic_cast<ContentSizeFitter*>(c.get())) fitters.push_back(f);
        else if (auto* g = dynamic_cast<LayoutGroup*>(c.get())) groups.push_back(g);
    }
    Transform& t = object.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) Collect(t.GetChild(i).gameObject(), fitters, groups);
}

} // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
    std::vector<ContentSizeFitter*> fitters;
    std::vector<LayoutGroup*> groups;
    Collect(root.gameObject(), fitters, groups);
    Run(std::move(fitters), std::move(groups));
}

void LayoutRebuilder::RunLayoutPhase(Engine& engine) {
    auto fitters = engine.FindObjectsOfType<ContentSizeFitter>();
    auto groups = engine.FindObjectsOfType<LayoutGroup>();
    if (fitters.empty() && groups.empty()) return;
    Run(std::move(fitters), std::move(groups));
}

} // namespace atl::engine
