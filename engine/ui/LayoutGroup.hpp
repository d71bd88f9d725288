#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/render/Font.hpp"

#include <vector>

namespace atl::engine {

class RectTransform;

/// Space kept free inside a rectangle's edges, in canvas units.
struct RectOffset {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
    constexpr bool operator==(const RectOffset&) const = default;
    [[nodiscard]] constexpr float horizontal() const { return left + right; }
    [[nodiscard]] constexpr float vertical() const { return top + bottom; }
};

/// What a rectangle needs on one axis, in canvas units.
struct LayoutSizes {
    float min = 0;
    float preferred = 0;
    float flexible = 0;
};

/// Places the active children of its object (those with a `RectTransform`
/// and no `LayoutElement` that ignores layout), in sibling order, inside its
/// rectangle less `padding`. Children are anchored to the group's upper-left
/// corner; their pivots are kept. Runs in the interface's layout phase
/// whenever something in the interface changed, and on
/// `LayoutRebuilder::ForceRebuildLayoutImmediate`.
class LayoutGroup : public Component {
public:
    [[nodiscard]] RectOffset padding() const { return padding_; }
    void SetPadding(RectOffset p) { Set(padding_, p); }
    /// Where the children sit when they do not fill the rectangle.
    [[nodiscard]] TextAnchor childAlignment() const { return childAlignment_; }
    void SetChildAlignment(TextAnchor a) { Set(childAlignment_, a); }

    /// What the group needs on `axis` (0 width, 1 height) to hold its children.
    [[nodiscard]] virtual LayoutSizes Sizes(int axis) const = 0;
    /// Sets the children's anchors, positions and (where it controls them) sizes.
    virtual void ApplyLayout() = 0;

    /// A child it places, with what it says about its size.
    struct Child {
        RectTransform* rect = nullptr;
        const class LayoutElement* element = nullptr;
        const LayoutGroup* group = nullptr;
        const class Text* text = nullptr;
    };
    /// The children it places, in sibling order (each object's components
    /// looked at once).
    [[nodiscard]] std::vector<Child> LayoutChildren() const;

protected:
    template <class T>
    void Set(T& field, T value) {
        if (field == value) return;
        field = value;
        TouchStructure();
    }
    void OnEnable() override { TouchStructure(); }
    void OnDisable() override { TouchStructure(); }

    /// Puts `child` with its upper-left corner at `offset` from the group's
    /// upper-left corner (x right, y down) with `size`; only changes what differs.
    void PlaceChild(RectTransform& child, Vec2 offset, Vec2 size) const;
    /// The group's own rectangle size (canvas units).
    [[nodiscard]] Vec2 OwnSize() const;

private:
    RectOffset padding_{};
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
};

/// What a child asks of a group on `axis`: its `LayoutElement`'s values where
/// set, else a nested group's needs, else its label's text (one line as wide
/// as the text, as tall as the text wrapped at the label's width; with best
/// fit, at its largest size), else nothing. When `controlSize` is off
/// the child's current size is both its minimum and preferred size.
[[nodiscard]] LayoutSizes ChildLayoutSizes(const RectTransform& child, int axis, bool controlSize);
/// The same for a child already looked at.
[[nodiscard]] LayoutSizes ChildLayoutSizes(const LayoutGroup::Child& child, int axis, bool controlSize);

} // namespace atl::engine
