#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"

namespace atl::engine {

/// Clips what its object and everything below it draw to its rectangle (a
/// scroll view's viewport); pointers outside the rectangle do not reach the
/// clipped elements either. Masks inside masks clip to their overlap.
class RectMask : public Component {
protected:
    void OnEnable() override { TouchStructure(); }
    void OnDisable() override { TouchStructure(); }
};

/// A clipping rectangle whose own graphic may be hidden: with
/// `showMaskGraphic` off the graphics on the mask's object are not drawn
/// (they still catch pointers, so a see-through viewport can be dragged),
/// only the children show, clipped to the rectangle.
class Mask : public RectMask {
public:
    [[nodiscard]] bool showMaskGraphic() const { return showMaskGraphic_; }
    void SetShowMaskGraphic(bool show) {
        showMaskGraphic_ = show;
        TouchStructure();
    }

private:
    bool showMaskGraphic_ = true;
};

} // namespace atl::engine
