#include "engine/ui/Image.hpp"

#include "engine/render/Renderer.hpp"

#include <algorithm>

namespace atl::engine {

void Image::Draw(Renderer& renderer, const Rect& r, float) {
    SpriteDraw draw;
    draw.texture = sprite_.get();
    draw.pivot = {0.5f, 0.5f};
    draw.position = r.center();
    draw.size = r.size();
    draw.tint = DrawColor();
    if (preserveAspect_ && sprite_) {
        const Vec2 natural = renderer.TextureSize(*sprite_);
        if (natural.x > 0 && natural.y > 0) {
            const float k = std::min(r.width / natural.x, r.height / natural.y);
            draw.size = natural * k;
        }
    }
    if (draw.size.x <= 0 || draw.size.y <= 0 || draw.tint.a <= 0) return;
    renderer.DrawSprite(draw);
}

} // namespace atl::engine
