#include "engine/anim/SkeletonDrawing.hpp"

#include "engine/anim/Skeleton.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Renderer.hpp"

#include <cmath>
#include <numbers>

namespace atl::engine {

std::size_t DrawSkeleton(Renderer& renderer, const Camera& camera, const Skeleton& skeleton, const Transform& transform,
                         Color tint) {
    constexpr float toRadians = std::numbers::pi_v<float> / 180.0f;
    constexpr float toDegrees = 180.0f / std::numbers::pi_v<float>;
    // Skeleton pixels → screen pixels, one affine map for the whole skeleton:
    // the object's transform and the camera are both affine.
    const float unit = 1.0f / skeleton.data().pixelsPerUnit;
    const Vec3 o = camera.WorldToScreenPoint(transform.TransformPoint({0, 0, 0}));
    const Vec3 ex = camera.WorldToScreenPoint(transform.TransformPoint({unit, 0, 0})) - o;
    const Vec3 ey = camera.WorldToScreenPoint(transform.TransformPoint({0, unit, 0})) - o;
    const float screenW = static_cast<float>(Screen::width());
    const float screenH = static_cast<float>(Screen::height());

    std::size_t drawn = 0;
    const auto& slots = skeleton.slots();
    const auto& slotData = skeleton.data().slots;
    const auto& bones = skeleton.bones();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const Attachment* a = slots[i].attachment;
        if (!a) continue;
        const Bone& b = bones[static_cast<std::size_t>(slotData[i].bone)];
        // The attachment's centre and half axes in skeleton space.
        const float r = a->rotation * toRadians;
        const float cosR = std::cos(r);
        const float sinR = std::sin(r);
        const float ux = cosR * a->width;
        const float uy = sinR * a->width;
        const float vx = -sinR * a->height;
        const float vy = cosR * a->height;
        const float cx = b.a * a->x + b.b * a->y + b.worldX;
        const float cy = b.c * a->x + b.d * a->y + b.worldY;
        const float sux = b.a * ux + b.b * uy;
        const float suy = b.c * ux + b.d * uy;
        const float svx = b.a * vx + b.b * vy;
        const float svy = b.c * vx + b.d * vy;
        // Onto the screen.
        const Vec2 centre{o.x + ex.x * cx + ey.x * cy, o.y + ex.y * cx + ey.y * cy};
        const Vec2 u{ex.x * sux + ey.x * suy, ex.y * sux + ey.y * suy};
        const Vec2 v{ex.x * svx + ey.x * svy, ex.y * svx + ey.y * svy};

        SpriteDraw draw;
        draw.texture = a->texture.get();
        draw.size = {u.Length(), v.Length()};
        if (draw.size.x <= 0.01f || draw.size.y <= 0.01f) continue;
        const float reach = 0.5f * (draw.size.x + draw.size.y);
        if (centre.x + reach < 0 || centre.x - reach > screenW || centre.y + reach < 0 || centre.y - reach > screenH) continue;
        draw.position = centre;
        draw.pivot = {0.5f, 0.5f};
        draw.rotation = std::atan2(u.y, u.x) * toDegrees;
        // A mirrored map (negative scale) shows the picture's back: flip it
        // across its own x axis, which the rotation then turns into place.
        draw.flipY = u.x * v.y - u.y * v.x < 0;
        draw.tint = tint;
        // Poses stretch parts a little every frame: rasters by size step.
        draw.varyingSize = true;
        if (!draw.texture) continue;
        renderer.DrawSprite(draw);
        ++drawn;
    }
    return drawn;
}

} // namespace atl::engine
