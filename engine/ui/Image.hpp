#pragma once

#include "engine/ui/Graphic.hpp"

#include <memory>

namespace atl::engine {

struct Texture;

/// Edges of a picture that a sliced image keeps unstretched, in the
/// picture's own pixels (its SVG width and height units).
struct SpriteBorder {
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;
    constexpr bool operator==(const SpriteBorder&) const = default;
};

/// A picture in its rectangle, multiplied by its colour; without a picture,
/// a rectangle filled with the colour.
///   Simple  stretched over the rectangle (`preserveAspect` keeps its
///           proportions, centred)
///   Sliced  nine-slice: the corners keep their size, the edges stretch
///           along, the centre both ways (panels, buttons of any width).
///           `border` is in picture pixels; one picture pixel is
///           `pixelsPerUnitMultiplier` canvas units. A rectangle smaller than
///           the two borders shrinks them alike.
///   Filled  only `fillAmount` (0…1) of it, from `fillOrigin` along
///           `fillMethod` (a bar that empties, a countdown)
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical };
    /// Where a fill starts: the left or bottom edge, or the right or top one.
    enum class FillOrigin { Start, End };

    Image() = default;
    explicit Image(std::shared_ptr<const Texture> sprite) : sprite_(std::move(sprite)) {}

    [[nodiscard]] const std::shared_ptr<const Texture>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<const Texture> sprite) { sprite_ = std::move(sprite); }
    /// Keep the picture's proportions inside the rectangle (centred; Simple only).
    [[nodiscard]] bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool keep) { preserveAspect_ = keep; }

    [[nodiscard]] Type type() const { return type_; }
    void SetType(Type t) { type_ = t; }
    [[nodiscard]] SpriteBorder border() const { return border_; }
    void SetBorder(SpriteBorder b) { border_ = b; }
    [[nodiscard]] float pixelsPerUnitMultiplier() const { return borderScale_; }
    void SetPixelsPerUnitMultiplier(float k) { borderScale_ = k > 0 ? k : 1; }
    /// Sliced: draw the centre piece (off for a frame).
    [[nodiscard]] bool fillCenter() const { return fillCenter_; }
    void SetFillCenter(bool on) { fillCenter_ = on; }

    [[nodiscard]] FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m) { fillMethod_ = m; }
    [[nodiscard]] FillOrigin fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(FillOrigin o) { fillOrigin_ = o; }
    [[nodiscard]] float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float a) { fillAmount_ = a < 0 ? 0 : (a > 1 ? 1 : a); }

    void Draw(Renderer& renderer, const Rect& screenRect, float scale) override;

private:
    void DrawSliced(Renderer& renderer, const Rect& r, float scale);
    void DrawFilled(Renderer& renderer, const Rect& r);

    std::shared_ptr<const Texture> sprite_;
    bool preserveAspect_ = false;
    Type type_ = Type::Simple;
    SpriteBorder border_{};
    float borderScale_ = 1;
    bool fillCenter_ = true;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    FillOrigin fillOrigin_ = FillOrigin::Start;
    float fillAmount_ = 1;
};

} // namespace atl::engine
