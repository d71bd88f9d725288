#pragma once

#include "engine/render/Font.hpp"
#include "engine/ui/Graphic.hpp"

#include <string>

namespace atl::engine {

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

/// A text label drawn in its rectangle. Sizes are in canvas units. With
/// `resizeTextForBestFit` the label uses the largest size between
/// `resizeTextMinSize` and `resizeTextMaxSize` at which the text fits its
/// rectangle (the minimum when none does), instead of `fontSize`.
class Text : public Graphic {
public:
    Text();
    explicit Text(std::string text) : Text() { text_ = std::move(text); }

    [[nodiscard]] const std::string& text() const { return text_; }
    /// A label that a layout sizes (under a layout group, or with a size
    /// fitter) asks for a new layout when its text changes.
    void SetText(std::string text);
    [[nodiscard]] Font font() const { return font_; }
    void SetFont(Font font) { font_ = font; }
    [[nodiscard]] FontStyle fontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle style) { fontStyle_ = style; }
    [[nodiscard]] int fontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size > 0 ? size : 1; }
    [[nodiscard]] TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a) { alignment_ = a; }
    [[nodiscard]] float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float s) { lineSpacing_ = s; }
    [[nodiscard]] HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void SetHorizontalOverflow(HorizontalWrapMode m) { horizontalOverflow_ = m; }
    [[nodiscard]] VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void SetVerticalOverflow(VerticalWrapMode m) { verticalOverflow_ = m; }

    [[nodiscard]] bool resizeTextForBestFit() const { return bestFit_; }
    void SetResizeTextForBestFit(bool on) { bestFit_ = on; }
    [[nodiscard]] int resizeTextMinSize() const { return minSize_; }
    void SetResizeTextMinSize(int size) { minSize_ = size > 0 ? size : 1; }
    [[nodiscard]] int resizeTextMaxSize() const { return maxSize_; }
    void SetResizeTextMaxSize(int size) { maxSize_ = size > 0 ? size : 1; }

    /// The size (canvas units) used the last time the label was drawn.
    [[nodiscard]] int resolvedFontSize() const { return resolvedSize_; }

    /// The size at which the text is drawn in a `width` × `height` rectangle
    /// (screen pixels; `scale` pixels per canvas unit), in canvas units.
    [[nodiscard]] int ResolveFontSize(Renderer& renderer, float width, float height, float scale);

    void Draw(Renderer& renderer, const Rect& screenRect, float scale) override;

private:
    [[nodiscard]] bool Fits(Renderer& renderer, int size, float width, float height, float scale) const;

    std::string text_;
    Font font_{};
    FontStyle fontStyle_ = FontStyle::Normal;
    int fontSize_ = 14;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    float lineSpacing_ = 1.0f;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
    bool bestFit_ = false;
    int minSize_ = 10;
    int maxSize_ = 40;

    // Best fit is searched only when something it depends on changed.
    struct FitKey {
        std::string text;
        Font font;
        FontStyle style;
        int minSize, maxSize;
        float width, height, scale, lineSpacing;
        bool wrap;
        bool operator==(const FitKey&) const = default;
    };
    FitKey fitKey_{};
    int resolvedSize_ = 0;
};

} // namespace atl::engine
