#pragma once

#include "engine/core/Math.hpp"
#include "engine/render/Font.hpp"
#include "engine/render/Rect.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace atl::engine {

struct Texture;

/// One picture to draw, already placed on the screen. Screen coordinates:
/// pixels, origin at the bottom-left corner, y up.
struct SpriteDraw {
    /// Null draws a rectangle filled with `tint`.
    const Texture* texture = nullptr;
    /// Where the pivot lands on the screen.
    Vec2 position{};
    /// Drawn size in pixels.
    Vec2 size{};
    /// Point of the picture at `position`, 0…1 from its lower-left corner.
    Vec2 pivot{0.5f, 0.5f};
    /// Degrees, counter-clockwise, about the pivot.
    float rotation = 0;
    Color tint{};
    bool flipX = false;
    bool flipY = false;
    /// The part of the picture to draw (an atlas region), in the picture's
    /// own pixels with the origin at its top-left corner as the file stores
    /// it; unset: the whole picture.
    std::optional<Rect> source{};
    /// With `source`: raster pixels per picture pixel to cut the region
    /// from (0: the drawn size over the source size). The pieces of one
    /// picture drawn at different stretches (a nine-slice panel) share one
    /// raster this way instead of each asking for a raster of its own.
    float sourceScale = 0;
    /// The drawn size changes from frame to frame (a posed skeleton's part
    /// breathing or stretching): an SVG is rasterised once per size step
    /// and scaled from there, rather than at each size it passes through.
    bool varyingSize = false;
};

/// One corner of a textured triangle. `position` in screen pixels (origin
/// bottom-left, y up); `uv` 0…1 across the picture from its top-left corner.
struct Vertex {
    Vec2 position;
    Vec2 uv;
    Color color{1, 1, 1, 1};
};

/// Triangles cut from one picture (a skeleton's attachments, a deformed
/// mesh): every three `indices` make one, in `vertices`. Null `texture`
/// fills them with the vertex colours.
struct TriangleDraw {
    const Texture* texture = nullptr;
    std::span<const Vertex> vertices;
    std::span<const std::uint32_t> indices;
};

/// One text to draw inside a screen rectangle. The backend keeps the pixels
/// of each `owner`'s text and reuses them until text, format or width change;
/// colour changes cost nothing.
struct TextDraw {
    std::string_view text;
    TextFormat format{};
    Rect rect{};
    Color color{0, 0, 0, 1};
    /// Stable identity of what shows the text (a label); null: no reuse.
    const void* owner = nullptr;
};

/// Size of a laid-out text in pixels.
struct TextMetrics {
    float width = 0;
    float height = 0;
    int lines = 0;
    /// A word wider than the line had to be cut between characters.
    bool cutWords = false;
};

/// Drawing backend. One frame: BeginFrame, any number of draws in back-to-front
/// order, EndFrame. Main loop only.
class Renderer {
public:
    virtual ~Renderer() = default;

    /// Starts a frame of `width` × `height` pixels cleared to `clear`.
    virtual void BeginFrame(int width, int height, Color clear) = 0;
    virtual void DrawSprite(const SpriteDraw& sprite) = 0;
    virtual void DrawTriangles(const TriangleDraw& triangles) = 0;
    virtual void DrawText(const TextDraw& text) = 0;

    /// Clips the draws that follow to `rect` (screen pixels) within the
    /// clip already in force, until the matching PopClipRect. Nested clips
    /// intersect; a new frame starts unclipped.
    void PushClipRect(const Rect& rect);
    void PopClipRect();
    /// The clip in force, or unset when the whole frame is drawn.
    [[nodiscard]] std::optional<Rect> clipRect() const {
        return clips_.empty() ? std::nullopt : std::optional<Rect>(clips_.back());
    }
    /// Shows the frame (window) or keeps it (off-screen surface).
    virtual void EndFrame() = 0;

    /// The background layer: the frame's clear colour and what never moves,
    /// drawn once into pixels kept by the backend and shown again each frame
    /// until it changes. Between BeginBackground and EndBackground the draws
    /// go into the layer (cleared to `clear`); false when the backend keeps
    /// no layer, in which case the draws go to the frame as usual.
    virtual bool BeginBackground(Color clear) = 0;
    virtual void EndBackground() = 0;
    /// Copies the kept layer over the whole frame (opaque); false when no
    /// layer is kept any more (the frame size changed): draw it anew.
    virtual bool DrawBackground() = 0;
    /// Moves the kept layer's pixels by whole pixels (`dx` right, `dy` up)
    /// and fills what comes into view with `clear`: a panning camera then
    /// only draws the newly exposed strips. False when no layer is kept.
    virtual bool ScrollBackground(int dx, int dy, Color clear) = 0;
    /// Redraws one strip of the kept layer (screen pixels): the draws until
    /// EndBackgroundStrip land on `clear` and only the strip's pixels are
    /// kept, exactly as a whole redraw would have made them there. False
    /// when no layer is kept.
    virtual bool BeginBackgroundStrip(const Rect& strip, Color clear) = 0;
    virtual void EndBackgroundStrip() = 0;

    /// Natural size of a picture in pixels; {0, 0} when it cannot be read.
    [[nodiscard]] virtual Vec2 TextureSize(const Texture& texture) = 0;
    /// Size of `text` laid out with `format`, broken at `wrapWidth` pixels
    /// when the format wraps (0: no limit).
    [[nodiscard]] virtual TextMetrics MeasureText(std::string_view text, const TextFormat& format,
                                                  float wrapWidth) = 0;
    /// Writes the frame drawn so far (the last finished frame after EndFrame)
    /// as PNG. False, with a log line, when there are no pixels or the file
    /// cannot be written.
    virtual bool SaveScreenshot(const std::filesystem::path& file) = 0;

protected:
    /// The backend applies the clip in force (unset: none).
    virtual void ApplyClip(const std::optional<Rect>& clip) = 0;
    /// For BeginFrame: drops every clip.
    void ResetClips() {
        if (clips_.empty()) return;
        clips_.clear();
        ApplyClip(std::nullopt);
    }

private:
    std::vector<Rect> clips_;
};

/// The overlap of two rectangles (empty, with zero size, when they do not meet).
[[nodiscard]] inline Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = a.x > b.x ? a.x : b.x;
    const float y0 = a.y > b.y ? a.y : b.y;
    const float x1 = a.xMax() < b.xMax() ? a.xMax() : b.xMax();
    const float y1 = a.yMax() < b.yMax() ? a.yMax() : b.yMax();
    return {x0, y0, x1 > x0 ? x1 - x0 : 0, y1 > y0 ? y1 - y0 : 0};
}

inline void Renderer::PushClipRect(const Rect& rect) {
    clips_.push_back(clips_.empty() ? rect : Intersect(clips_.back(), rect));
    ApplyClip(clips_.back());
}

inline void Renderer::PopClipRect() {
    if (clips_.empty()) return;
    clips_.pop_back();
    ApplyClip(clipRect());
}

} // namespace atl::engine
