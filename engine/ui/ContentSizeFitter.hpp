#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"

namespace atl::engine {

/// Sizes its own rectangle to what its content needs (the layout group on
/// the same object): a scroll list's content grows with its entries. On each
/// axis: left alone, the minimum, or the preferred size. The rectangle grows
/// away from its pivot (a content pivoted at its top grows downwards).
class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    [[nodiscard]] FitMode horizontalFit() const { return fit_[0]; }
    void SetHorizontalFit(FitMode m) { Set(0, m); }
    [[nodiscard]] FitMode verticalFit() const { return fit_[1]; }
    void SetVerticalFit(FitMode m) { Set(1, m); }

    /// Sets the rectangle's size now (the layout phase calls it).
    void ApplyFit();

protected:
    void OnEnable() override { TouchStructure(); }
    void OnDisable() override { TouchStructure(); }

private:
    void Set(int axis, FitMode m) {
        if (fit_[axis] == m) return;
        fit_[axis] = m;
        TouchStructure();
    }
    FitMode fit_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

} // namespace atl::engine
