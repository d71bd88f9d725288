#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/GameObject.hpp"

namespace atl::engine {

enum class CanvasScaleMode {
    /// One canvas unit is one screen pixel.
    ConstantPixelSize,
    /// Canvas units follow the reference resolution: the canvas is scaled so
    /// that its width (match 0), its height (match 1) or a blend of the two
    /// fits the screen.
    ScaleWithScreenSize,
};

/// Root of a user-interface tree drawn over the world. Its object's
/// rectangle is the whole screen; its children are laid out by their
/// `RectTransform`s and drawn in sibling order (later siblings on top).
/// Canvases are drawn by increasing `sortingOrder`, then scene order.
class Canvas : public Component {
public:
    [[nodiscard]] Vec2 referenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vec2 r) {
        referenceResolution_ = r;
        TouchStructure();
    }
    [[nodiscard]] CanvasScaleMode scaleMode() const { return scaleMode_; }
    void SetScaleMode(CanvasScaleMode m) {
        scaleMode_ = m;
        TouchStructure();
    }
    /// 0 matches the width, 1 the height.
    [[nodiscard]] float matchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float m) {
        match_ = m < 0 ? 0 : (m > 1 ? 1 : m);
        TouchStructure();
    }
    [[nodiscard]] int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) {
        sortingOrder_ = order;
        TouchStructure();
    }

    /// Screen pixels per canvas unit.
    [[nodiscard]] float scaleFactor() const;
    /// The canvas size in canvas units (the screen size / scale factor).
    [[nodiscard]] Vec2 size() const;

private:
    Vec2 referenceResolution_{1280, 720};
    CanvasScaleMode scaleMode_ = CanvasScaleMode::ScaleWithScreenSize;
    float match_ = 0;
    int sortingOrder_ = 0;
};

} // namespace atl::engine
