#pragma once

#include "engine/ui/LayoutGroup.hpp"

namespace atl::engine {

/// Children in one row (axis 0) or one column (axis 1), `spacing` canvas
/// units apart. With `childControlWidth`/`Height` the group sets the
/// children's size on that axis: between their minimum and preferred sizes
/// as room allows, plus a share of what is left by their flexible weights;
/// `childForceExpand*` gives every child a weight of at least 1 (with size
/// control off it widens the child's slot, not the child). Across the line a
/// controlled child is its preferred size (the whole room when it is
/// flexible or forced to expand), never below its minimum.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    [[nodiscard]] float spacing() const { return spacing_; }
    void SetSpacing(float s) { Set(spacing_, s); }
    [[nodiscard]] bool childControlWidth() const { return control_[0]; }
    void SetChildControlWidth(bool on) { Set(control_[0], on); }
    [[nodiscard]] bool childControlHeight() const { return control_[1]; }
    void SetChildControlHeight(bool on) { Set(control_[1], on); }
    [[nodiscard]] bool childForceExpandWidth() const { return expand_[0]; }
    void SetChildForceExpandWidth(bool on) { Set(expand_[0], on); }
    [[nodiscard]] bool childForceExpandHeight() const { return expand_[1]; }
    void SetChildForceExpandHeight(bool on) { Set(expand_[1], on); }
    /// Last child first (right to left, or bottom to top).
    [[nodiscard]] bool reverseArrangement() const { return reverse_; }
    void SetReverseArrangement(bool on) { Set(reverse_, on); }

    [[nodiscard]] LayoutSizes Sizes(int axis) const override;
    void ApplyLayout() override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(int axis) : axis_(axis) {}

private:
    int axis_;
    float spacing_ = 0;
    bool control_[2] = {true, true};
    bool expand_[2] = {true, true};
    bool reverse_ = false;
};

} // namespace atl::engine
