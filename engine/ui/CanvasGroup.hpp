#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"

namespace atl::engine {

/// Settings shared by an object and everything below it: a fade (`alpha`
/// multiplies the colour alpha of every graphic below, groups inside groups
/// multiply), whether the widgets below take input (`interactable`), and
/// whether the graphics below catch pointers at all (`blocksRaycasts`; when
/// false pointers pass through to what is beneath, the world included).
/// `ignoreParentGroups` starts a fresh chain: the groups above it no longer
/// count for it and its children.
class CanvasGroup : public Component {
public:
    /// 0 (invisible) … 1 (as drawn). Changing it costs no layout.
    [[nodiscard]] float alpha() const { return alpha_; }
    void SetAlpha(float a) { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
    [[nodiscard]] bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    [[nodiscard]] bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool on) {
        blocksRaycasts_ = on;
        TouchStructure();
    }
    [[nodiscard]] bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool on) {
        ignoreParentGroups_ = on;
        TouchStructure();
    }

    /// The alpha of `object` as drawn: the product of the enabled groups on
    /// it and above it, up to one that ignores its parents.
    [[nodiscard]] static float AlphaOf(const GameObject& object);
    /// Whether widgets on `object` may take input: no enabled group on it or
    /// above it (up to one that ignores its parents) says otherwise.
    [[nodiscard]] static bool AllowsInteraction(const GameObject& object);

protected:
    void OnEnable() override { TouchStructure(); }
    void OnDisable() override { TouchStructure(); }

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

} // namespace atl::engine
