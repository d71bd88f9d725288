/*
 * Turns a child count into a grid of equal cells and places the children in it. Grid settles
 * columns and rows, Sizes reports the room that grid needs on one axis, and ApplyLayout aligns the
 * block of cells inside the padding and gives each child its cell through PlaceChild. A flexible
 * grid takes its columns from the current width, so the height Sizes reports depends on the width
 * at the time of the call.
 */
#include "engine/ui/GridLayoutGroup.hpp"

#include "engine/ui/RectTransform.hpp"

#include <algorithm>
#include <cmath>

namespace atl::engine {

std::pair<int, int> GridLayoutGroup::Grid(int count) const {
    if (count <= 0) return {0, 0};
    int columns = 1;
    switch (constraint_) {
    case Constraint::FixedColumnCount: columns = constraintCount_; break;
    // Rounds up: 5 children in 2 rows need 3 columns.
    case Constraint::FixedRowCount: columns = (count + constraintCount_ - 1) / constraintCount_; break;
    case Constraint::Flexible: {
        // One extra gap is added because n cells have only n - 1 gaps: 320 units with cells of 100
        // and gaps of 10 give 330 / 110 = 3 columns. The 0.001 keeps an exact fit from losing a
        // column to rounding.
        const float room = OwnSize().x - padding().horizontal() + spacing_.x;
        const float pitch = cellSize_.x + spacing_.x;
        columns = pitch > 0 ? static_cast<int>(std::floor((room + 0.001f) / pitch)) : count;
        break;
    }
    }
    columns = std::clamp(columns, 1, count);
    int rows = (count + columns - 1) / columns;
    if (constraint_ == Constraint::FixedRowCount) rows = std::min(rows, constraintCount_);
    return {columns, rows};
}

LayoutSizes GridLayoutGroup::Sizes(int axis) const {
    const int count = static_cast<int>(LayoutChildren().size());
    const auto [columns, rows] = Grid(count);
    const int n = axis == 0 ? columns : rows;
    const float cell = axis == 0 ? cellSize_.x : cellSize_.y;
    const float gap = axis == 0 ? spacing_.x : spacing_.y;
    const float pad = axis == 0 ? padding().horizontal() : padding().vertical();
    const float need = pad + static_cast<float>(n) * cell + static_cast<float>(std::max(0, n - 1)) * gap;
    // A flexible grid can fold down to one column.
    const float min = axis == 0 && constraint_ == Constraint::Flexible && count > 0 ? pad + cell : need;
    return {min, need, 0};
}

void GridLayoutGroup::ApplyLayout() {
    const auto children = LayoutChildren();
    const int count = static_cast<int>(children.size());
    // Grid gives zero columns for no children, and the divisions below need at least one.
    if (count == 0) return;
    const auto [columns, rows] = Grid(count);
    // Filled column by column: each column holds `rows` children.
    const int perLine = std::max(rows, 1);
    // The block is measured by the lines really filled: 4 children under a fixed 3 columns make 2
    // rows, and filling downwards then uses only 2 columns.
    const int usedColumns = startAxis_ == Axis::Horizontal ? columns : (count + perLine - 1) / perLine;
    const int usedRows = startAxis_ == Axis::Horizontal ? (count + columns - 1) / columns : std::min(perLine, count);
    const Vec2 block{static_cast<float>(usedColumns) * cellSize_.x + static_cast<float>(usedColumns - 1) * spacing_.x,
                     static_cast<float>(usedRows) * cellSize_.y + static_cast<float>(usedRows - 1) * spacing_.y};
    const Vec2 own = OwnSize();
    const RectOffset pad = padding();
    const Vec2 room{own.x - pad.horizontal(), own.y - pad.vertical()};
    const float fx = static_cast<float>(HorizontalIndex(childAlignment())) * 0.5f;
    const float fy = static_cast<float>(VerticalIndex(childAlignment())) * 0.5f;
    const Vec2 origin{pad.left + (room.x - block.x) * fx, pad.top + (room.y - block.y) * fy};
    for (int i = 0; i < count; ++i) {
        int column = 0;
        int row = 0;
        if (startAxis_ == Axis::Horizontal) {
            column = i % columns;
            row = i / columns;
        } else {
            row = i % perLine;
            column = i / perLine;
        }
        const Vec2 offset{origin.x + static_cast<float>(column) * (cellSize_.x + spacing_.x),
                          origin.y + static_cast<float>(row) * (cellSize_.y + spacing_.y)};
        PlaceChild(*children[static_cast<std::size_t>(i)].rect, offset, cellSize_);
    }
}

} // namespace atl::engine
