/*
 * Loads a PNG into packed 32-bit pixels so that tests can count colours in a region of a
 * screenshot. Load stores rows from the top down, while At and CountNear take y from the bottom,
 * as screen coordinates do. A failed load gives an empty image, so check empty() before calling
 * At.
 */
#pragma once

#include "engine/core/Math.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace atl::engine::testing {

/// A PNG read back as 8-bit RGBA; pixel (x, y) with y counted from the top.
struct PngPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;

    static PngPixels Load(const std::filesystem::path& file) {
        PngPixels p;
        SDL_Surface* raw = IMG_Load(file.string().c_str());
        if (!raw) return p;
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
        if (!s) return p;
        p.width = s->w;
        p.height = s->h;
        p.argb.resize(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h));
        for (int y = 0; y < s->h; ++y) {
            // pitch is in bytes and may exceed width × 4, so each row is found by byte offset and
            // only its visible pixels are copied.
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
            std::copy(row, row + s->w, p.argb.begin() + static_cast<std::ptrdiff_t>(y) * s->w);
        }
        SDL_FreeSurface(s);
        return p;
    }
    [[nodiscard]] bool empty() const { return argb.empty(); }
    [[nodiscard]] std::uint32_t At(int x, int yFromBottom) const {
        // With a height of 720, yFromBottom 0 reads stored row 719. Coordinates are not checked
        // here; CountNear clamps its own.
        const int y = height - 1 - yFromBottom;
        return argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    [[nodiscard]] static int R(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
    [[nodiscard]] static int G(std::uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
    [[nodiscard]] static int B(std::uint32_t c) { return static_cast<int>(c & 0xFF); }
    /// Pixels in the rectangle (screen pixels, y up) within `tolerance` of `rgb`.
    [[nodiscard]] int CountNear(int x0, int y0, int x1, int y1, int r, int g, int b, int tolerance) const {
        int n = 0;
        // x1 and y1 are exclusive: 1240 to 1270 by 300 to 320 covers 30 × 20 = 600 pixels. Parts
        // beyond the image are skipped, and alpha is not compared.
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
                const auto c = At(x, y);
                if (std::abs(R(c) - r) <= tolerance && std::abs(G(c) - g) <= tolerance && std::abs(B(c) - b) <= tolerance) ++n;
            }
        }
        return n;
    }
};

} // namespace atl::engine::testing
