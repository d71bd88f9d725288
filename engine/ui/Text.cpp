#include "engine/ui/Text.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/ContentSizeFitter.hpp"
#include "engine/ui/LayoutGroup.hpp"

#include <cmath>

namespace atl::engine {

Text::Text() { SetColor({0.196f, 0.196f, 0.196f, 1}); }

void Text::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    // Only labels a layout sizes: a countdown elsewhere costs no layout.
    if (!IsAlive()) return;
    const Transform* parent = transform().parent();
    if (gameObject().GetComponent<ContentSizeFitter>() ||
        (parent && parent->gameObject().GetComponent<LayoutGroup>())) {
        TouchStructure();
    }
}

namespace {
int PixelSize(int size, float scale) {
    const int px = static_cast<int>(std::lround(static_cast<float>(size) * scale));
    return px > 0 ? px : 1;
}
} // namespace

bool Text::Fits(Renderer& renderer, int size, float width, float height, float scale) const {
    TextFormat format;
    format.font = font_;
    format.style = fontStyle_;
    format.size = PixelSize(size, scale);
    format.wrap = horizontalOverflow_ == HorizontalWrapMode::Wrap;
    format.lineSpacing = lineSpacing_;
    const TextMetrics m = renderer.MeasureText(text_, format, width);
    // Half a pixel of slack: measured widths are fractional, rectangles are not.
    // A size at which a word must be cut in two does not fit: a smaller one
    // that keeps words whole reads better.
    return m.height <= height + 0.5f && (!format.wrap || (m.width <= width + 0.5f && !m.cutWords));
}

int Text::ResolveFontSize(Renderer& renderer, float width, float height, float scale) {
    if (!bestFit_) return fontSize_;
    const int lo = std::min(minSize_, maxSize_);
    const int hi = std::max(minSize_, maxSize_);
    FitKey key{text_, font_, fontStyle_, lo, hi, width, height, scale, lineSpacing_,
               horizontalOverflow_ == HorizontalWrapMode::Wrap};
    if (resolvedSize_ > 0 && key == fitKey_) return resolvedSize_;
    // Largest size that fits; the minimum when none does.
    int best = lo;
    int a = lo;
    int b = hi;
    while (a <= b) {
        const int mid = a + (b - a) / 2;
        if (Fits(renderer, mid, width, height, scale)) {
            best = mid;
            a = mid + 1;
        } else {
            b = mid - 1;
        }
    }
    fitKey_ = std::move(key);
    resolvedSize_ = best;
    return best;
}

void Text::Draw(Renderer& renderer, const Rect& r, float scale) {
    if (text_.empty()) return;
    const int size = ResolveFontSize(renderer, r.width, r.height, scale);
    if (!bestFit_) resolvedSize_ = size;
    TextDraw draw;
    draw.text = text_;
    draw.format.font = font_;
    draw.format.style = fontStyle_;
    draw.format.size = PixelSize(size, scale);
    draw.format.alignment = alignment_;
    draw.format.wrap = horizontalOverflow_ == HorizontalWrapMode::Wrap;
    draw.format.truncate = verticalOverflow_ == VerticalWrapMode::Truncate;
    draw.format.lineSpacing = lineSpacing_;
    draw.rect = r;
    draw.color = DrawColor();
    draw.owner = this;
    if (draw.color.a <= 0) return;
    renderer.DrawText(draw);
}

} // namespace atl::engine
