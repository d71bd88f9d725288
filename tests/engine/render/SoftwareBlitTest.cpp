#include "engine/render/SoftwareBlit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

using namespace atl::engine;

namespace {

constexpr std::uint32_t kGround = 0xFF305070u;

/// A picture of `w` × `h` straight-alpha pixels: a see-through margin of
/// `margin` pixels around a block whose colour and alpha change from pixel
/// to pixel (so a misplaced or mirrored read shows).
std::vector<std::uint32_t> Picture(int w, int h, int margin) {
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(w * h), 0x00FFFFFFu);
    for (int y = margin; y < h - margin; ++y) {
        for (int x = margin; x < w - margin; ++x) {
            const std::uint32_t a = x % 3 == 0 ? 255u : 90u + 20u * static_cast<std::uint32_t>(y % 5);
            const std::uint32_t r = static_cast<std::uint32_t>(40 + 13 * x) & 0xFF;
            const std::uint32_t g = static_cast<std::uint32_t>(200 - 9 * y) & 0xFF;
            const std::uint32_t b = static_cast<std::uint32_t>(7 * (x + y)) & 0xFF;
            argb[static_cast<std::size_t>(y * w + x)] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    return argb;
}

struct Frame {
    int w;
    int h;
    std::vector<std::uint32_t> pixels;
    Frame(int width, int height) : w(width), h(height), pixels(static_cast<std::size_t>(width * height), kGround) {}
    [[nodiscard]] BlitTarget Target() { return {pixels.data(), w * 4, 0, 0, w, h}; }
    [[nodiscard]] std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * w + x)]; }
};

/// Straight-alpha "over" as SDL blends, per channel in floats.
std::uint32_t Reference(std::uint32_t s, std::uint32_t d, float tr = 1, float tg = 1, float tb = 1, float ta = 1) {
    const float a = static_cast<float>(s >> 24) / 255.0f * ta;
    const float mods[4] = {tb, tg, tr, 1};
    std::uint32_t out = 0;
    for (int i = 0; i < 3; ++i) {
        const float sc = static_cast<float>((s >> (8 * i)) & 0xFF) * mods[i];
        const float dc = static_cast<float>((d >> (8 * i)) & 0xFF);
        out |= static_cast<std::uint32_t>(std::lround(sc * a + dc * (1 - a))) << (8 * i);
    }
    const float da = static_cast<float>(d >> 24) / 255.0f;
    return out | (static_cast<std::uint32_t>(std::lround((a + da * (1 - a)) * 255)) << 24);
}

int Distance(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int i = 0; i < 32; i += 8) worst = std::max(worst, std::abs(static_cast<int>((a >> i) & 0xFF) - static_cast<int>((b >> i) & 0xFF)));
    return worst;
}

TEST(SoftwareBlit, ARasterKeepsOnlyItsVisibleBlockPremultiplied) {
    const auto argb = Picture(12, 9, 2);
    const Raster r = MakeRaster(argb.data(), 12, 9, 12 * 4);
    EXPECT_EQ(r.width, 12);
    EXPECT_EQ(r.height, 9);
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.cols, 8);
    EXPECT_EQ(r.rows, 5);
    EXPECT_FALSE(r.opaque);
    EXPECT_EQ(r.pixels.size(), static_cast<std::size_t>(10 * 7));
    EXPECT_EQ(r.At(0, 0), 0u);  // in the margin
    const std::uint32_t straight = argb[static_cast<std::size_t>(4 * 12 + 4)];  // alpha 90 + 20·4
    const std::uint32_t kept = r.At(4, 4);
    const std::uint32_t a = straight >> 24;
    EXPECT_EQ(kept >> 24, a);
    EXPECT_EQ((kept >> 16) & 0xFF, (((straight >> 16) & 0xFF) * a + 127) / 255);
    EXPECT_EQ(r.At(3, 4), argb[static_cast<std::size_t>(4 * 12 + 3)]);  // alpha 255: as it is

    const std::vector<std::uint32_t> clear(16, 0x00123456u);
    const Raster none = MakeRaster(clear.data(), 4, 4, 16);
    EXPECT_TRUE(none.blank());
    EXPECT_EQ(none.width, 4);
    const std::vector<std::uint32_t> solid(16, 0xFF123456u);
    EXPECT_TRUE(MakeRaster(solid.data(), 4, 4, 16).opaque);
}

TEST(SoftwareBlit, ACopyBlendsLikeSdlTintsMirrorsAndKeepsToTheClip) {
    const int w = 13;
    const int h = 10;
    const auto argb = Picture(w, h, 1);
    const Raster r = MakeRaster(argb.data(), w, h, w * 4);
    struct Case {
        bool flipX, flipY;
        float tr, tg, tb, ta;
    };
    for (const Case c : {Case{false, false, 1, 1, 1, 1}, Case{true, false, 1, 1, 1, 1}, Case{false, true, 0.5f, 1, 0.2f, 1},
                         Case{true, true, 1, 0.7f, 1, 0.6f}}) {
        Frame frame(40, 30);
        BlitTarget target = frame.Target();
        target.clipX1 = 20;  // the picture's right part falls outside
        BlitCopy(target, r, 11, 7, BlitTint::From(c.tr, c.tg, c.tb, c.ta), c.flipX, c.flipY);
        int worst = 0;
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                const int px = x - 11;
                const int py = y - 7;
                std::uint32_t want = kGround;
                if (px >= 0 && py >= 0 && px < w && py < h && x < 20) {
                    const int sx = c.flipX ? w - 1 - px : px;
                    const int sy = c.flipY ? h - 1 - py : py;
                    want = Reference(argb[static_cast<std::size_t>(sy * w + sx)], kGround, c.tr, c.tg, c.tb, c.ta);
                }
                worst = std::max(worst, Distance(frame.At(x, y), want));
            }
        }
        EXPECT_LE(worst, 2) << "flipX " << c.flipX << " flipY " << c.flipY;
    }
}

/// The map that puts picture pixel (u, v) at frame pixel (u + dx, v + dy),
/// or, turned a quarter, frame pixel (X, Y) on picture pixel
/// (Y − dy, h − 1 − (X − dx)) of a picture `h` tall.
BlitMap Placed(double dx, double dy, bool quarter = false, double hair = 0, int h = 0) {
    BlitMap m;
    if (quarter) {
        m.ux = 0;
        m.uy = 1;
        m.u0 = 0.5 - dy;
        m.vx = -1;
        m.vy = 0;
        m.v0 = static_cast<double>(h) - 0.5 + dx;
        return m;
    }
    m.ux = 1;
    m.uy = hair;
    m.u0 = 0.5 - dx;
    m.vx = hair;
    m.vy = 1;
    m.v0 = 0.5 - dy;
    return m;
}

TEST(SoftwareBlit, AFilteredDrawOnPixelCentresGivesTheCopy) {
    const int w = 11;
    const int h = 8;
    const auto argb = Picture(w, h, 2);
    const Raster r = MakeRaster(argb.data(), w, h, w * 4);
    Frame copied(30, 24);
    BlitCopy(copied.Target(), r, 6, 5, {});
    // Unturned (the stretch path) and with a turn too small to move a read
    // (the general path): both read every picture pixel at its centre.
    for (const double hair : {0.0, 1e-7}) {
        Frame filtered(30, 24);
        BlitAffine(filtered.Target(), r, Placed(6, 5, false, hair), {});
        int worst = 0;
        for (std::size_t i = 0; i < copied.pixels.size(); ++i) worst = std::max(worst, Distance(copied.pixels[i], filtered.pixels[i]));
        EXPECT_LE(worst, 1) << "hair " << hair;
    }
    // A quarter turn: each frame column shows a picture row, the last one first.
    Frame turned(30, 24);
    BlitAffine(turned.Target(), r, Placed(6, 5, true, 0, h), {});
    int worst = 0;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 30; ++x) {
            const int u = y - 5;
            const int v = h - 1 - (x - 6);
            std::uint32_t want = kGround;
            if (u >= 0 && u < w && v >= 0 && v < h) want = Reference(argb[static_cast<std::size_t>(v * w + u)], kGround);
            worst = std::max(worst, Distance(turned.At(x, y), want));
        }
    }
    EXPECT_LE(worst, 2);
}

TEST(SoftwareBlit, AStretchFadesItsEdgesAndStaysInsideThePictureAndClip) {
    const std::vector<std::uint32_t> solid(16 * 16, 0xFFE04020u);
    const Raster r = MakeRaster(solid.data(), 16, 16, 16 * 4);
    Frame frame(64, 64);
    BlitTarget target = frame.Target();
    target.clipY0 = 10;
    // Drawn at 2.5× from (7.3, 4.1): the picture covers x 7.3…47.3, y 4.1…44.1.
    BlitMap m;
    m.ux = 1 / 2.5;
    m.u0 = (0.5 - 7.3) / 2.5;
    m.vy = 1 / 2.5;
    m.v0 = (0.5 - 4.1) / 2.5;
    BlitAffine(target, r, m, {});
    EXPECT_EQ(frame.At(20, 20), 0xFFE04020u);  // inside: the colour itself
    EXPECT_EQ(frame.At(20, 9), kGround);        // above the clip
    EXPECT_EQ(frame.At(5, 20), kGround);        // left of the picture
    EXPECT_EQ(frame.At(49, 20), kGround);       // right of it
    EXPECT_EQ(frame.At(20, 46), kGround);       // below it
    // The last column, partly covered, is a mix of the two.
    const std::uint32_t edge = frame.At(47, 20);
    EXPECT_NE(edge, kGround);
    EXPECT_NE(edge, 0xFFE04020u);
    // A squeezed map draws nothing.
    Frame flat(8, 8);
    BlitMap line;
    line.ux = 1;
    line.uy = 1;
    line.vx = 1;
    line.vy = 1;
    BlitAffine(flat.Target(), r, line, {});
    for (const std::uint32_t p : flat.pixels) EXPECT_EQ(p, kGround);
}

TEST(SoftwareBlit, APictureStretchedOnceAndThenCopiedShowsWhatTheStretchDrawsInItsRectangle) {
    struct Case {
        const char* what;
        int w, h, margin;  // the picture
        int drawnW, drawnH;
        BlitTint tint;
    };
    const Case cases[] = {
        {"wider only (a panel drawn out of its proportions)", 20, 10, 2, 53, 10, {}},
        {"narrower and taller", 40, 30, 3, 17, 45, {}},
        {"larger both ways, see-through to the edge", 12, 9, 0, 31, 22, {}},
        {"tinted and see-through", 16, 16, 1, 40, 23, BlitTint::From(0.5f, 1, 0.25f, 0.6f)},
        {"its own size", 11, 8, 2, 11, 8, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto argb = Picture(c.w, c.h, c.margin);
        const Raster r = MakeRaster(argb.data(), c.w, c.h, c.w * 4);
        const Raster once = StretchRaster(r, c.drawnW, c.drawnH);
        ASSERT_EQ(once.width, c.drawnW);
        ASSERT_EQ(once.height, c.drawnH);
        // Drawn at frame pixel (5, 4) both ways: filtered there, and copied.
        Frame filtered(c.drawnW + 10, c.drawnH + 8);
        BlitMap m;
        m.ux = static_cast<double>(c.w) / c.drawnW;
        m.u0 = (0.5 - 5) * m.ux;
        m.vy = static_cast<double>(c.h) / c.drawnH;
        m.v0 = (0.5 - 4) * m.vy;
        BlitAffine(filtered.Target(), r, m, c.tint);
        Frame copied(c.drawnW + 10, c.drawnH + 8);
        BlitCopy(copied.Target(), once, 5, 4, c.tint);
        int inside = 0;
        std::size_t outside = 0;
        for (int y = 0; y < copied.h; ++y) {
            for (int x = 0; x < copied.w; ++x) {
                if (x >= 5 && x < 5 + c.drawnW && y >= 4 && y < 4 + c.drawnH) {
                    inside = std::max(inside, Distance(copied.At(x, y), filtered.At(x, y)));
                } else {
                    outside += copied.At(x, y) != kGround;
                }
            }
        }
        // Within a level: the filter's weights are read in 1/256 steps from
        // reads placed from another corner.
        EXPECT_LE(inside, 1) << "the copy differs from the stretch inside the drawn rectangle";
        EXPECT_EQ(outside, 0u) << "the copy reaches past the drawn rectangle";
    }
}

TEST(SoftwareBlit, AStretchedRasterWrittenAsStraightAlphaReadsBackTheSame) {
    const auto argb = Picture(20, 10, 2);
    const Raster once = StretchRaster(MakeRaster(argb.data(), 20, 10, 20 * 4), 47, 13);
    std::vector<std::uint32_t> straight(47 * 13, 0xDEADBEEFu);
    StraightPixels(once, straight.data(), 47 * 4);
    // The see-through margin is written as such, not left as it was.
    EXPECT_EQ(straight[0], 0u);
    const Raster back = MakeRaster(straight.data(), 47, 13, 47 * 4);
    EXPECT_EQ(back.left, once.left);
    EXPECT_EQ(back.top, once.top);
    EXPECT_EQ(back.cols, once.cols);
    EXPECT_EQ(back.rows, once.rows);
    EXPECT_EQ(back.opaque, once.opaque);
    std::size_t differ = 0;
    for (std::size_t i = 0; i < once.pixels.size() && i < back.pixels.size(); ++i) differ += once.pixels[i] != back.pixels[i];
    EXPECT_EQ(differ, 0u);
    EXPECT_EQ(back.pixels.size(), once.pixels.size());
    // A picture with nothing visible stays blank at its new size.
    const std::vector<std::uint32_t> clear(6 * 6, 0x00FFFFFFu);
    const Raster blank = StretchRaster(MakeRaster(clear.data(), 6, 6, 6 * 4), 9, 4);
    EXPECT_TRUE(blank.blank());
    EXPECT_EQ(blank.width, 9);
    std::vector<std::uint32_t> none(9 * 4, 0xDEADBEEFu);
    StraightPixels(blank, none.data(), 9 * 4);
    for (const std::uint32_t p : none) EXPECT_EQ(p, 0u);
}

} // namespace
