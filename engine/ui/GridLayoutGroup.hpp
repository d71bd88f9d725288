#pragma once

#include "engine/ui/LayoutGroup.hpp"

namespace atl::engine {

/// Children in cells of `cellSize` (canvas units), `spacing` apart, filled
/// row by row (`startAxis` Horizontal) or column by column, from the upper
/// left. The number of columns is `constraintCount` (FixedColumnCount), or
/// follows from `constraintCount` rows (FixedRowCount), or as many as fit the
/// width (Flexible, at least one). The block of cells is placed by
/// `childAlignment`. Every child is sized to the cell.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    [[nodiscard]] Vec2 cellSize() const { return cellSize_; }
    void SetCellSize(Vec2 s) { Set(cellSize_, s); }
    [[nodiscard]] Vec2 spacing() const { return spacing_; }
    void SetSpacing(Vec2 s) { Set(spacing_, s); }
    [[nodiscard]] Axis startAxis() const { return startAxis_; }
    void SetStartAxis(Axis a) { Set(startAxis_, a); }
    [[nodiscard]] Constraint constraint() const { return constraint_; }
    void SetConstraint(Constraint c) { Set(constraint_, c); }
    [[nodiscard]] int constraintCount() const { return constraintCount_; }
    void SetConstraintCount(int n) { Set(constraintCount_, n < 1 ? 1 : n); }

    /// Columns and rows for `count` children at the current width.
    [[nodiscard]] std::pair<int, int> Grid(int count) const;

    [[nodiscard]] LayoutSizes Sizes(int axis) const override;
    void ApplyLayout() override;

private:
    Vec2 cellSize_{100, 100};
    Vec2 spacing_{};
    Axis startAxis_ = Axis::Horizontal;
    Constraint constraint_ = Constraint::Flexible;
    int constraintCount_ = 2;
};

} // namespace atl::engine
