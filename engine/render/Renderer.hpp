#pragma once

#include "engine/core/Math.hpp"
#include "engine/render/Font.hpp"
#include "engine/render/Rect.hpp"

#include <filesystem>
#include <string_view>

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
    virtual void DrawText(const TextDraw& text) = 0;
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
};

} // namespace atl::engine
