/*
 * Combines the settings of the enabled groups from an object up to the root, by product for alpha
 * and by logical and for interaction.
 */
#include "engine/ui/CanvasGroup.hpp"

#include "engine/core/Transform.hpp"

namespace atl::engine {

namespace {
template <class F>
void ForEachGroup(const GameObject& object, F&& f) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            if (!g || !g->isActiveAndEnabled()) continue;
            f(*g);
            // Checked after the call, so the group that cuts the chain still counts: 0.5 below a
            // parent of 0.5 gives 0.5, not 0.25.
            if (g->ignoreParentGroups()) return;
        }
    }
}
} // namespace

float CanvasGroup::AlphaOf(const GameObject& object) {
    float a = 1;
    ForEachGroup(object, [&](const CanvasGroup& g) { a *= g.alpha(); });
    return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { allowed = allowed && g.interactable(); });
    return allowed;
}

} // namespace atl::engine
