/*
 * Lays children out in a line along axis_, with 1 - axis_ as the axis across it. Sizes folds the
 * children's sizes into the group's own: sums along the line, maxima across it. ApplyLayout
 * measures the children again, gives each a slot along the line, then sets its size and offset on
 * both axes through PlaceChild. Both apply the same forced-expand rule, so the sizes reported and
 * the sizes used agree.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.hpp"

#include "engine/ui/RectTransform.hpp"

#include <algorithm>

namespace atl::engine {

namespace {
/// 0 at the start of the axis (left, top), 0.5 centred, 1 at the end.
float AlignmentFraction(TextAnchor a, int axis) {
    const int index = axis == 0 ? HorizontalIndex(a) : VerticalIndex(a);
    return static_cast<float>(index) * 0.5f;
}
} // namespace

LayoutSizes HorizontalOrVerticalLayoutGroup::Sizes(int axis) const {
    const RectOffset pad = padding();
    const float padding = axis == 0 ? pad.horizontal() : pad.vertical();
    const auto children = LayoutChildren();
    LayoutSizes total{padding, padding, 0};
    const bool along = axis == axis_;
    for (std::size_t i = 0; i < children.size(); ++i) {
        LayoutSizes c = ChildLayoutSizes(children[i], axis, control_[axis]);
        if (expand_[axis]) c.flexible = std::max(c.flexible, 1.0f);
        if (along) {
            // Gaps come before every child but the first, so n children add n - 1 of them.
            const float gap = i > 0 ? spacing_ : 0;
            total.min += c.min + gap;
            total.preferred += c.preferred + gap;
            total.flexible += c.flexible;
        } else {
            // Padding is added to each child before comparing, since total already starts at the
            // padding.
            total.min = std::max(total.min, c.min + padding);
            total.preferred = std::max(total.preferred, c.preferred + padding);
            total.flexible = std::max(total.flexible, c.flexible);
        }
    }
    return total;
}

void HorizontalOrVerticalLayoutGroup::ApplyLayout() {
    auto children = LayoutChildren();
    if (children.empty()) return;
    // Reversed before measuring, so that sizes and slot share the index of children.
    if (reverse_) std::reverse(children.begin(), children.end());
    const Vec2 own = OwnSize();
    const RectOffset pad = padding();
    const float start[2] = {pad.left, pad.top};
    const float room[2] = {own.x - pad.horizontal(), own.y - pad.vertical()};
    const int along = axis_;
    const int across = 1 - axis_;

    // Along the line: between minimum and preferred sizes as room allows,
    // then the rest shared by flexible weight.
    std::vector<LayoutSizes> sizes(children.size());
    LayoutSizes total;
    for (std::size_t i = 0; i < children.size(); ++i) {
        sizes[i] = ChildLayoutSizes(children[i], along, control_[along]);
        if (expand_[along]) sizes[i].flexible = std::max(sizes[i].flexible, 1.0f);
        total.min += sizes[i].min;
        total.preferred += sizes[i].preferred;
        total.flexible += sizes[i].flexible;
    }
    const float gaps = spacing_ * static_cast<float>(children.size() - 1);
    const float free = room[along] - gaps;
    // Stays 1 when minimum and preferred totals are equal, which avoids dividing by zero. With
    // minimum 100, preferred 300 and 200 free, it is 0.5 and each child gets half of its own
    // growth.
    float lerp = 1;
    if (total.preferred > total.min) lerp = std::clamp((free - total.min) / (total.preferred - total.min), 0.0f, 1.0f);
    float perFlexible = 0;
    // What is left after preferred sizes goes out by weight: 90 units over weights 1 and 2 give 30
    // and 60. With no weights it stays unused and alignment places the line.
    if (free > total.preferred && total.flexible > 0) perFlexible = (free - total.preferred) / total.flexible;

    std::vector<float> slot(children.size());
    float used = gaps;
    for (std::size_t i = 0; i < children.size(); ++i) {
        slot[i] = sizes[i].min + (sizes[i].preferred - sizes[i].min) * lerp + sizes[i].flexible * perFlexible;
        used += slot[i];
    }
    // Children that do not fill the line sit where the alignment says.
    float pos = start[along] + std::max(0.0f, room[along] - used) * AlignmentFraction(childAlignment(), along);

    for (std::size_t i = 0; i < children.size(); ++i) {
        const Child& entry = children[i];
        RectTransform& child = *entry.rect;
        // The child's own size only matters on an axis the group leaves alone.
        Vec2 current{};
        if (!control_[0] || !control_[1]) current = child.rect().size();
        const float currentSize[2] = {current.x, current.y};

        float sizeAlong = control_[along] ? slot[i] : currentSize[along];
        // A child that keeps its own size sits in its slot by the alignment.
        const float inSlot = (slot[i] - sizeAlong) * AlignmentFraction(childAlignment(), along);

        float sizeAcross = currentSize[across];
        if (control_[across]) {
            LayoutSizes c = ChildLayoutSizes(entry, across, true);
            if (expand_[across]) c.flexible = std::max(c.flexible, 1.0f);
            const float most = c.flexible > 0 ? room[across] : c.preferred;
            // The minimum is applied last, so it wins over the room: a child with minimum 80 in a
            // room of 50 stays 80 and overflows.
            sizeAcross = std::max(c.min, std::min(room[across], most));
        }
        const float offAcross =
            start[across] + (room[across] - sizeAcross) * AlignmentFraction(childAlignment(), across);

        Vec2 offset;
        Vec2 size;
        if (along == 0) {
            offset = {pos + inSlot, offAcross};
            size = {sizeAlong, sizeAcross};
        } else {
            offset = {offAcross, pos + inSlot};
            size = {sizeAcross, sizeAlong};
        }
        PlaceChild(child, offset, size);
        // Advances by the slot, not by the child's size, so a child smaller or larger than its
        // slot does not move the ones after it.
        pos += slot[i] + spacing_;
    }
}

} // namespace atl::engine
