#pragma once

#include <cstdint>
#include <vector>

namespace atl::engine {

/// A picture's pixels kept for drawing straight onto an off-screen frame:
/// ARGB8888 words (blue in the lowest byte), colours multiplied by their
/// alpha. Only the block that holds visible pixels is kept, with a border
/// of one transparent pixel all round, so a filtered read near an edge
/// needs no bounds test and fades the edge out.
struct Raster {
    /// (cols + 2) × (rows + 2) words, row by row, border included.
    std::vector<std::uint32_t> pixels;
    /// The whole picture's size.
    int width = 0;
    int height = 0;
    /// The kept block: its top-left pixel in the picture, and its size
    /// (0 × 0 when nothing shows).
    int left = 0;
    int top = 0;
    int cols = 0;
    int rows = 0;
    /// No pixel with alpha below 255.
    bool opaque = false;

    [[nodiscard]] bool blank() const { return cols <= 0 || rows <= 0; }
    [[nodiscard]] int stride() const { return cols + 2; }
    /// The word of picture pixel (x, y), from the top-left of the picture.
    [[nodiscard]] std::uint32_t At(int x, int y) const {
        x -= left;
        y -= top;
        if (x < -1 || y < -1 || x > cols || y > rows) return 0;
        return pixels[static_cast<std::size_t>(y + 1) * static_cast<std::size_t>(stride()) + static_cast<std::size_t>(x + 1)];
    }
    /// Bytes held.
    [[nodiscard]] std::size_t bytes() const { return pixels.size() * sizeof(std::uint32_t); }
};

/// Makes a raster from straight-alpha ARGB8888 rows (`pitch` bytes apart).
[[nodiscard]] Raster MakeRaster(const void* argb, int width, int height, int pitch);

/// `raster`'s whole picture stretched to `width` × `height`, filtered once
/// with BlitAffine's filter: the pixels such a stretch draws over a frame,
/// kept so that the picture is then copied instead of filtered each frame.
[[nodiscard]] Raster StretchRaster(const Raster& raster, int width, int height);

/// Writes `raster`'s whole picture (width × height) as straight-alpha
/// ARGB8888 rows `pitch` bytes apart; MakeRaster of them gives the same
/// premultiplied pixels back.
void StraightPixels(const Raster& raster, void* argb, int pitch);

/// The frame drawn into: ARGB8888 rows `pitch` bytes apart, and the pixels
/// [clipX0, clipX1) × [clipY0, clipY1) that may change (rows from the top).
struct BlitTarget {
    std::uint32_t* pixels = nullptr;
    int pitch = 0;
    int clipX0 = 0;
    int clipY0 = 0;
    int clipX1 = 0;
    int clipY1 = 0;
};

/// A tint as the blitter applies it: each channel times `c / 256` (256 keeps
/// it); on colours multiplied by alpha, the alpha factor is folded into the
/// three colour factors as well.
struct BlitTint {
    std::uint16_t b = 256;
    std::uint16_t g = 256;
    std::uint16_t r = 256;
    std::uint16_t a = 256;
    [[nodiscard]] bool none() const { return b == 256 && g == 256 && r == 256 && a == 256; }
    /// From straight 0…1 factors (colour and alpha, as a sprite's tint).
    [[nodiscard]] static BlitTint From(float r, float g, float b, float a);
};

/// Blends `raster` over the frame pixel for pixel with its top-left corner
/// at frame pixel (x, y) (rows from the top), tinted, mirrored left to
/// right (`flipX`) and top to bottom (`flipY`) in place.
void BlitCopy(const BlitTarget& target, const Raster& raster, int x, int y, BlitTint tint, bool flipX = false,
              bool flipY = false);

/// Where a frame pixel reads the picture: for the centre of frame pixel
/// (X, Y) (X + 0.5, Y + 0.5), the picture point (u, v) in its own pixels
/// from its top-left corner is u = ux·X + uy·Y + u0, v = vx·X + vy·Y + v0.
struct BlitMap {
    double ux = 1, uy = 0, u0 = 0;
    double vx = 0, vy = 1, v0 = 0;
};

/// Blends `raster` over the frame through `map` (any turn, stretch or
/// mirror), read with bilinear filtering and tinted. Every frame pixel
/// whose centre falls within half a pixel of the picture is drawn; the
/// picture's edge fades across that half pixel.
void BlitAffine(const BlitTarget& target, const Raster& raster, const BlitMap& map, BlitTint tint);

} // namespace atl::engine
