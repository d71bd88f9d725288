/*
 * Converts points between world, viewport and screen space for an orthographic view that may be
 * rolled. World and viewport are linked by a rotation about the camera and a scale from its
 * half-height and the screen's aspect, viewport and screen by a plain scale with the pixel size.
 * The world-to-screen and screen-to-world methods chain those two steps in opposite order.
 */
#include "engine/render/Camera.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Screen.hpp"

#include <numbers>

namespace atl::engine {

Camera* Camera::main() {
    Engine* engine = Engine::TryCurrent();
    if (!engine) return nullptr;
    const auto cameras = engine->FindObjectsOfType<Camera>();
    for (Camera* c : cameras) {
        if (c->gameObject().CompareTag("MainCamera")) return c;
    }
    return cameras.empty() ? nullptr : cameras.front();
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }
// A screen 720 pixels high with size 5 gives 720 / 10 = 72; a size of zero or less gives 0 instead
// of dividing.
float Camera::pixelsPerUnit() const {
    return orthographicSize_ > 0 ? static_cast<float>(pixelHeight()) / (2 * orthographicSize_) : 0.0f;
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Transform& t = transform();
    const Vec3 c = t.position();
    // Turning the offset by minus the camera's angle brings it into the camera's own axes.
    const float angle = -t.rotationZ() * std::numbers::pi_v<float> / 180.0f;
    const float dx = world.x - c.x;
    const float dy = world.y - c.y;
    const float rx = dx * std::cos(angle) - dy * std::sin(angle);
    const float ry = dx * std::sin(angle) + dy * std::cos(angle);
    const float halfH = orthographicSize_;
    const float halfW = orthographicSize_ * aspect();
    // With size 5 and aspect 2, halfW is 10, so a point 5 units right of the centre lands at 0.5 +
    // 5 / 20 = 0.75.
    return {0.5f + rx / (2 * halfW), 0.5f + ry / (2 * halfH), world.z - c.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
    const Transform& t = transform();
    const Vec3 c = t.position();
    const float angle = t.rotationZ() * std::numbers::pi_v<float> / 180.0f;
    const float rx = (v.x - 0.5f) * 2 * orthographicSize_ * aspect();
    const float ry = (v.y - 0.5f) * 2 * orthographicSize_;
    return {c.x + rx * std::cos(angle) - ry * std::sin(angle), c.y + rx * std::sin(angle) + ry * std::cos(angle),
            c.z + v.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) const {
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 s) const {
    return {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

} // namespace atl::engine
