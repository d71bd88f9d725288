#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/render/Rect.hpp"

namespace atl::engine {

class Canvas;

/// The rectangle of a user-interface object, placed in its parent's
/// rectangle (or in the canvas, for the object that carries the `Canvas`).
/// Anchors are fractions of the parent rectangle; when both anchors of an
/// axis are equal the size on that axis is `sizeDelta`, otherwise the
/// stretched span plus `sizeDelta`. `anchoredPosition` moves the pivot away
/// from the pivot's place between the anchors. Canvas units: reference
/// pixels of the canvas, origin at its lower-left corner, y up. The object's
/// `Transform` local scale scales the rectangle and its children about the
/// pivot; its position and rotation are not used.
class RectTransform : public Component {
public:
    [[nodiscard]] Vec2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vec2 a) {
        anchorMin_ = a;
        TouchStructure();
    }
    [[nodiscard]] Vec2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vec2 a) {
        anchorMax_ = a;
        TouchStructure();
    }
    /// Both anchors at once.
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
        TouchStructure();
    }
    [[nodiscard]] Vec2 pivot() const { return pivot_; }
    void SetPivot(Vec2 p) {
        pivot_ = p;
        TouchStructure();
    }
    [[nodiscard]] Vec2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vec2 s) {
        sizeDelta_ = s;
        TouchStructure();
    }
    [[nodiscard]] Vec2 anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vec2 p) {
        anchoredPosition_ = p;
        TouchStructure();
    }

    /// Fills the parent: anchors (0,0)–(1,1), no size delta, centred.
    void Stretch();

    /// The rectangle relative to the pivot, unscaled, in canvas units
    /// (x, y is the lower-left corner, so x = −pivot.x × width).
    [[nodiscard]] Rect rect() const;
    /// The rectangle as drawn, in canvas units.
    [[nodiscard]] Rect canvasRect() const;
    /// The rectangle as drawn, in screen pixels.
    [[nodiscard]] Rect screenRect() const;

    /// The canvas this rectangle is drawn in (its own or the nearest above), or null.
    [[nodiscard]] Canvas* canvas() const;

    /// Placement of a rectangle: its unscaled local rectangle and the map from
    /// its local frame to canvas units (canvas = offset + scale × local).
    struct Placement {
        Rect local;
        Vec2 offset;
        Vec2 scale{1, 1};
        [[nodiscard]] Rect Drawn() const {
            return {offset.x + scale.x * local.x, offset.y + scale.y * local.y, scale.x * local.width,
                    scale.y * local.height};
        }
    };
    [[nodiscard]] Placement ComputePlacement() const;
    /// Placement of a child laid out in `parent`.
    [[nodiscard]] Placement PlaceIn(const Placement& parent) const;

private:
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    Vec2 anchoredPosition_{};
};

} // namespace atl::engine
