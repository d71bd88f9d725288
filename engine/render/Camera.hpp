#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace atl::engine {

/// An orthographic camera on a game object: it looks down the z axis at its
/// object's x, y, showing `orthographicSize` world units above and below its
/// centre, and as much sideways as the screen's aspect gives. Screen
/// coordinates are pixels with the origin at the bottom-left, y up; viewport
/// coordinates run 0…1 across the view. The z of a screen or viewport point
/// is the distance in front of the camera (world z − camera z).
class Camera : public Component {
public:
    /// The camera that draws the world: the first enabled camera tagged
    /// "MainCamera", else the first enabled camera, else null.
    [[nodiscard]] static Camera* main();

    [[nodiscard]] bool orthographic() const { return true; }
    /// Half the visible height in world units.
    [[nodiscard]] float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size) { orthographicSize_ = size; }
    /// Width / height of the view (the screen's).
    [[nodiscard]] float aspect() const;
    [[nodiscard]] int pixelWidth() const;
    [[nodiscard]] int pixelHeight() const;
    /// Screen pixels per world unit.
    [[nodiscard]] float pixelsPerUnit() const;

    /// Colour the view is cleared to before the world is drawn.
    [[nodiscard]] Color backgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(Color c) { backgroundColor_ = c; }

    [[nodiscard]] Vec3 WorldToViewportPoint(Vec3 world) const;
    [[nodiscard]] Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    [[nodiscard]] Vec3 WorldToScreenPoint(Vec3 world) const;
    [[nodiscard]] Vec3 ScreenToWorldPoint(Vec3 screen) const;
    [[nodiscard]] Vec3 ScreenToViewportPoint(Vec3 screen) const;
    [[nodiscard]] Vec3 ViewportToScreenPoint(Vec3 viewport) const;

private:
    float orthographicSize_ = 5.0f;
    Color backgroundColor_{0.19f, 0.30f, 0.47f, 1.0f};
};

} // namespace atl::engine
