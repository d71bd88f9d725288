/*
 * Turns the image's settings into sprite draws, one for a simple or filled image and up to nine
 * for a sliced one. Draw picks the path by type; a sliced image without a picture falls through to
 * the simple path, as it has no borders to cut. Screen rectangles have y running up while source
 * rectangles have y running down, so the sliced and filled paths flip rows when they choose the
 * part of the picture.
 */
#include "engine/ui/Image.hpp"

#include "engine/render/Renderer.hpp"

#include <algorithm>

namespace atl::engine {

void Image::Draw(Renderer& renderer, const Rect& r, float scale) {
    if (type_ == Type::Sliced && sprite_) {
        DrawSliced(renderer, r, scale);
        return;
    }
    if (type_ == Type::Filled) {
        DrawFilled(renderer, r);
        return;
    }
    SpriteDraw draw;
    // Null without a picture, which leaves a plain rectangle in the tint.
    draw.texture = sprite_.get();
    draw.pivot = {0.5f, 0.5f};
    draw.position = r.center();
    draw.size = r.size();
    draw.tint = DrawColor();
    if (preserveAspect_ && sprite_) {
        const Vec2 natural = renderer.TextureSize(*sprite_);
        if (natural.x > 0 && natural.y > 0) {
            // The smaller ratio fits both sides: a 50 x 50 picture in 200 x 100 gets min(4, 2) = 2
            // and is drawn 100 x 100.
            const float k = std::min(r.width / natural.x, r.height / natural.y);
            draw.size = natural * k;
        }
    }
    if (draw.size.x <= 0 || draw.size.y <= 0 || draw.tint.a <= 0) return;
    renderer.DrawSprite(draw);
}

void Image::DrawSliced(Renderer& renderer, const Rect& r, float scale) {
    const Color tint = DrawColor();
    if (tint.a <= 0 || r.width <= 0 || r.height <= 0) return;
    const Vec2 natural = renderer.TextureSize(*sprite_);
    if (natural.x <= 0 || natural.y <= 0) return;
    // Picture pixels to screen pixels for the unstretched parts.
    float k = borderScale_ * scale;
    const float across = (border_.left + border_.right) * k;
    const float up = (border_.bottom + border_.top) * k;
    // One factor serves both axes so the corners keep their proportions. Borders of 30 and 30 in a
    // rectangle 40 wide give 2/3, so each is drawn 20 wide and the middle column vanishes.
    float shrink = 1;
    if (across > r.width && across > 0) shrink = std::min(shrink, r.width / across);
    if (up > r.height && up > 0) shrink = std::min(shrink, r.height / up);
    k *= shrink;
    // Columns and rows on the screen (y up) and in the picture (y down).
    const float sx[4] = {r.x, r.x + border_.left * k, r.xMax() - border_.right * k, r.xMax()};
    const float sy[4] = {r.y, r.y + border_.bottom * k, r.yMax() - border_.top * k, r.yMax()};
    const float px[4] = {0, border_.left, natural.x - border_.right, natural.x};
    const float py[4] = {natural.y, natural.y - border_.bottom, border_.top, 0};  // matches sy
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !fillCenter_) continue;
            const float w = sx[col + 1] - sx[col];
            const float h = sy[row + 1] - sy[row];
            const float srcW = px[col + 1] - px[col];
            // Taken the other way round from the height on screen, because py falls as sy rises.
            const float srcH = py[row] - py[row + 1];
            // Drops pieces with no area, such as the side of a zero border or a middle squeezed
            // out by shrinking.
            if (w <= 0 || h <= 0 || srcW <= 0 || srcH <= 0) continue;
            SpriteDraw d;
            d.texture = sprite_.get();
            d.pivot = {0, 0};
            d.position = {sx[col], sy[row]};
            d.size = {w, h};
            d.tint = tint;
            d.source = Rect{px[col], py[row + 1], srcW, srcH};
            d.sourceScale = k;
            renderer.DrawSprite(d);
        }
    }
}

void Image::DrawFilled(Renderer& renderer, const Rect& r) {
    const Color tint = DrawColor();
    if (tint.a <= 0 || fillAmount_ <= 0 || r.width <= 0 || r.height <= 0) return;
    const bool horizontal = fillMethod_ == FillMethod::Horizontal;
    const bool fromEnd = fillOrigin_ == FillOrigin::End;
    Rect shown = r;
    if (horizontal) {
        shown.width = r.width * fillAmount_;
        if (fromEnd) shown.x = r.xMax() - shown.width;
    } else {
        shown.height = r.height * fillAmount_;
        if (fromEnd) shown.y = r.yMax() - shown.height;
    }
    SpriteDraw d;
    d.texture = sprite_.get();
    d.pivot = {0, 0};
    d.position = {shown.x, shown.y};
    d.size = shown.size();
    d.tint = tint;
    // A full fill keeps the default source, and without a picture there is nothing to cut.
    if (sprite_ && fillAmount_ < 1) {
        const Vec2 natural = renderer.TextureSize(*sprite_);
        if (natural.x > 0 && natural.y > 0) {
            // The same share of the picture, from the same side (picture y runs down).
            Rect src{0, 0, natural.x, natural.y};
            if (horizontal) {
                src.width = natural.x * fillAmount_;
                if (fromEnd) src.x = natural.x - src.width;
            } else {
                src.height = natural.y * fillAmount_;
                // A fill from the bottom shows the bottom of the picture, which has the largest y:
                // a quarter of a picture 80 high starts at 60 and is 20 high.
                if (!fromEnd) src.y = natural.y - src.height;
            }
            d.source = src;
            // One raster for every amount: the whole picture at the drawn scale.
            d.sourceScale = r.width / natural.x;
        }
    }
    renderer.DrawSprite(d);
}

} // namespace atl::engine
