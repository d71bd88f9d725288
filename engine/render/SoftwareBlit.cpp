#include "engine/render/SoftwareBlit.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace atl::engine {

namespace {

// Maps 0..1 to 0..256, not 0..255, so that the later multiply and shift by 8 leaves a channel
// unchanged at full strength: 255 · 256 >> 8 is 255. A value of 0.5 becomes 128.
std::uint16_t Factor(float v) { return static_cast<std::uint16_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 256.0f)); }

/// x / 255 rounded, for x up to 255 · 255 (the same arithmetic as the fills).
inline std::uint32_t Div255(std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

/// One pixel (premultiplied source, already tinted) over one frame pixel.
inline std::uint32_t Over(std::uint32_t s, std::uint32_t d) {
    // Half-strength red 0x80800000 over opaque blue 0xFF0000FF: inv is 127, alpha is 128 + 127 =
    // 255, red stays 128 and blue drops to 127, giving 0xFF80007F.
    const std::uint32_t inv = 255 - (s >> 24);
    if (inv == 0) return s;
    if (inv == 255) return d;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t c = ((s >> shift) & 0xFF) + Div255(((d >> shift) & 0xFF) * inv);
        // A tint can leave a colour larger than its alpha, so the sum may pass 255; without the
        // limit it would carry into the next channel.
        out |= std::min(c, 255u) << shift;
    }
    return out;
}

// Scales each channel by its own factor, rounding down. The colour factors already contain the
// alpha factor, so the result is still premultiplied and can go straight to Over.
inline std::uint32_t Tinted(std::uint32_t s, BlitTint t) {
    const std::uint32_t b = ((s & 0xFF) * t.b) >> 8;
    const std::uint32_t g = (((s >> 8) & 0xFF) * t.g) >> 8;
    const std::uint32_t r = (((s >> 16) & 0xFF) * t.r) >> 8;
    const std::uint32_t a = ((s >> 24) * t.a) >> 8;
    return b | (g << 8) | (r << 16) | (a << 24);
}

/// Storage for one mirrored row, kept between draws (main loop only).
std::vector<std::uint32_t>& MirrorRow() {
    // Callers share this one buffer within a thread, so a reference to it holds good just until
    // the next draw resizes or refills it.
    thread_local std::vector<std::uint32_t> row;
    return row;
}

/// Rows this far ahead are asked for while a row is drawn: a picture's rows
/// lie a frame's width apart, which the processor does not fetch ahead by
/// itself, and the frame (just written over by the kept layer) is mostly
/// out of the near caches.
constexpr int kAheadRows = 6;

/// Asks for frame pixels [x0, x1) of `row` (nothing outside the clip).
inline void Prefetch(const BlitTarget& t, int row, int x0, int x1) {
#ifdef __SSE2__
    if (row < t.clipY0 || row >= t.clipY1) return;
    x0 = std::max(x0, t.clipX0);
    x1 = std::min(x1, t.clipX1);
    const char* p = reinterpret_cast<const char*>(t.pixels) + static_cast<std::ptrdiff_t>(row) * t.pitch;
    // Sixteen pixels are 64 bytes, the usual cache line, so one request is made per line; rounding
    // x0 down may name pixels left of the range, which is harmless because a prefetch is a hint
    // and does not fault.
    for (int x = x0 & ~15; x < x1; x += 16) _mm_prefetch(p + static_cast<std::ptrdiff_t>(x) * 4, _MM_HINT_T0);
#else
    (void)t, (void)row, (void)x0, (void)x1;
#endif
}

/// How a read coordinate moves per frame column, with its inverse: the
/// spans of each row then cost multiplications, not divisions.
struct Slope {
    double a = 0;
    // Zero marks a coordinate that practically does not change along the row; Span tells its three
    // cases apart by the sign of this field.
    double inverse = 0;
    explicit Slope(double value) : a(value), inverse(std::abs(value) > 1e-12 ? 1.0 / value : 0.0) {}
};

// Truncation goes towards zero, so one is added just when it fell below x: 1.2 gives 1 and then 2,
// while -1.5 gives -1 at once. The clamp keeps the cast within the range of long long, outside
// which it would be undefined.
inline double Ceil(double x) {
    x = std::clamp(x, -1e15, 1e15);
    const auto t = static_cast<double>(static_cast<long long>(x));
    return t < x ? t + 1 : t;
}

// The mirror image of Ceil: truncation lands above a negative fraction, so -1.5 gives -1 and is
// then lowered to -2.
inline double Floor(double x) {
    x = std::clamp(x, -1e15, 1e15);
    const auto t = static_cast<double>(static_cast<long long>(x));
    return t > x ? t - 1 : t;
}

/// The frame columns [first, last) whose value a·X + k lies in [lo, hi)
/// (within rounding: each pixel is still checked against the picture).
inline void Span(const Slope& s, double k, double lo, double hi, double& first, double& last) {
    // The bounds passed in are only ever narrowed, so calls for u and v can be chained to
    // intersect them. With a = 0.5, k = 0.25 and the range [-0.5, 4.5), the columns run from
    // Ceil(-1.5) = -1 up to, but without, Ceil(8.5) = 9.
    if (s.inverse > 0) {
        first = std::max(first, Ceil((lo - k) * s.inverse));
        last = std::min(last, Ceil((hi - k) * s.inverse));
    } else if (s.inverse < 0) {
        // A falling coordinate swaps the ends: hi now limits the first column and is excluded, lo
        // limits the last and is included, hence Floor + 1 on both.
        first = std::max(first, Floor((hi - k) * s.inverse) + 1);
        last = std::min(last, Floor((lo - k) * s.inverse) + 1);
    } else if (k < lo || k >= hi) {
        // The value is the same in the whole row and lies outside the range, so the span is
        // emptied; later narrowing cannot open it again.
        last = first;
    }
}

/// `x` · 65536 to the nearest whole number (x well inside ±32768).
inline std::int32_t Fixed(double x) {
    // The cast truncates towards zero, so the half is added away from zero to round negative
    // values properly too.
    const double scaled = x * 65536.0;
    return static_cast<std::int32_t>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
}

/// Reused storage of the stretch: the columns read for each frame column,
/// and one source row filtered down (main loop only).
struct StretchRows {
    std::vector<std::uint32_t> column;
    // How far, in 256ths, the read point lies from the pixel in `column` towards its right
    // neighbour.
    std::vector<std::uint8_t> weight;
    // Indexed by source column like a raster row, but filled just between the lowest and highest
    // column that the current draw reads.
    std::vector<std::uint32_t> row;
};
StretchRows& Scratch() {
    thread_local StretchRows scratch;
    return scratch;
}

/// One flat (unfiltered) premultiplied pixel over the frame pixel.
inline void PutFlat(std::uint32_t p, std::uint32_t& d, bool plain, BlitTint tint) {
    // Without a tint an opaque pixel can replace the frame pixel outright. With one, the alpha has
    // to be looked at after tinting, because an opaque pixel may have become see-through.
    if (plain) {
        d = (p >> 24) == 255 ? p : Over(p, d);
        return;
    }
    const std::uint32_t t = Tinted(p, tint);
    if ((t >> 24) != 0) d = Over(t, d);
}

#ifdef __SSE2__
/// A filtered pixel (16-bit lanes, low four) tinted and put over the frame pixel.
inline void PutFiltered(__m128i s, std::uint32_t& d, bool plain, __m128i factors) {
    const __m128i zero = _mm_setzero_si128();
    // The product is at most 255 · 256 = 65280, which fits an unsigned 16-bit lane; the shift must
    // therefore be the logical one, as an arithmetic shift would take large products for
    // negatives.
    if (!plain) s = _mm_srli_epi16(_mm_mullo_epi16(s, factors), 8);
    const int alpha = _mm_extract_epi16(s, 3);
    if (alpha == 0) return;
    if (alpha == 255) {
        d = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(s, zero)));
        return;
    }
    const __m128i f = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(d)), zero);
    __m128i m = _mm_mullo_epi16(f, _mm_set1_epi16(static_cast<short>(255 - alpha)));
    // Div255 done in lanes: m + 1 + (m >> 8), then a shift by 8. The largest m, 255 · 255, still
    // gives no overflow, and the saturating pack below does the work of the limit in Over.
    m = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(m, _mm_set1_epi16(1)), _mm_srli_epi16(m, 8)), 8);
    d = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_add_epi16(s, m), zero)));
}
#endif

/// Two neighbouring pixels mixed `f`/256 of the way from `a` to `b`.
inline std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
    const std::uint32_t g = 256 - f;
    // Two channels are mixed in one multiplication: the mask leaves eight free bits above each,
    // and since the weights add up to 256 a sum reaches at most 65280 and cannot spill into its
    // neighbour. Mixing 0 and 200 with f = 64 gives 50.
    const std::uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    const std::uint32_t ag = ((((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    return rb | (ag << 8);
}

/// The filtered copy of an unturned picture (stretched and mirrored only):
/// each row of the source is filtered down once, four pixels at a time,
/// then across for each frame pixel from a table of columns.
[[gnu::noinline]] void BlitStretch(const BlitTarget& target, const Raster& raster, const BlitMap& map, BlitTint tint) {
    // Since u depends on the frame column alone and v on the row alone, the columns can be worked
    // out once for the whole draw. The range tested goes half a pixel beyond the block on each
    // side, where its edge fades into the transparent border.
    const double w = raster.cols;
    const double h = raster.rows;
    double first = target.clipX0;
    double last = target.clipX1;
    Span(Slope(map.ux), map.u0, -0.5, w + 0.5, first, last);
    double top = target.clipY0;
    double bottom = target.clipY1;
    Span(Slope(map.vy), map.v0, -0.5, h + 0.5, top, bottom);
    // This test comes before the casts: a non-empty span lies within the clip, so its ends fit an
    // int, whereas an empty one may have an end far outside.
    if (last <= first || bottom <= top) return;
    const int x0 = static_cast<int>(first);
    const int n = static_cast<int>(last) - x0;
    const int y0 = static_cast<int>(top);
    const int y1 = static_cast<int>(bottom);
    StretchRows& scratch = Scratch();
    scratch.column.resize(static_cast<std::size_t>(n));
    scratch.weight.resize(static_cast<std::size_t>(n));
    std::uint32_t lo = static_cast<std::uint32_t>(raster.cols);
    std::uint32_t hi = 0;
    for (int i = 0; i < n; ++i) {
        // The read point in the bordered raster's pixel centres: u − 0.5 + 1.
        const double u = std::clamp(map.ux * (x0 + i) + map.u0 + 0.5, 0.0, w + 0.999);
        // Eight fraction bits are kept. With ux = 0.5 and u0 = 0.25, frame column 0 reads u =
        // 0.75, so fixed is 192: px is 0, the border, and the weight of 192 gives the first
        // visible pixel three quarters.
        const auto fixed = static_cast<std::uint32_t>(u * 256.0);
        const std::uint32_t px = std::min(fixed >> 8, static_cast<std::uint32_t>(raster.cols));
        scratch.column[static_cast<std::size_t>(i)] = px;
        scratch.weight[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(fixed & 0xFF);
        lo = std::min(lo, px);
        // The filter also reads the pixel to the right, so that column has to be in the filtered
        // row. As px is at most raster.cols, px + 1 is at most the right border column.
        hi = std::max(hi, px + 1);
    }
    const std::size_t stride = static_cast<std::size_t>(raster.stride());
    scratch.row.resize(stride + 4);
    const bool plain = tint.none();
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i factors = _mm_setr_epi16(static_cast<short>(tint.b), static_cast<short>(tint.g), static_cast<short>(tint.r),
                                           static_cast<short>(tint.a), 0, 0, 0, 0);
#endif
    // The first rows are requested here and later ones six ahead inside the loop, so each row is
    // asked for once: from y0 = 10, rows 10 to 15 go first and drawing row 10 asks for row 16.
    for (int row = y0; row < y0 + kAheadRows && row < y1; ++row) Prefetch(target, row, x0, x0 + n);
    for (int row = y0; row < y1; ++row) {
        if (row + kAheadRows < y1) Prefetch(target, row + kAheadRows, x0, x0 + n);
        const double v = std::clamp(map.vy * row + map.v0 + 0.5, 0.0, h + 0.999);
        const auto fixed = static_cast<std::uint32_t>(v * 256.0);
        const std::uint32_t py = std::min(fixed >> 8, static_cast<std::uint32_t>(raster.rows));
        const std::uint32_t fy = fixed & 0xFF;
        const std::uint32_t* upper = raster.pixels.data() + py * stride;
        const std::uint32_t* src = upper;
        // A read point exactly on a row's centre needs no mixing, and the raster's row is then
        // read in place. Otherwise the row below exists even for the last py, because the border
        // supplies it.
        if (fy != 0) {
            // Down first, for the source columns the frame row reads.
            const std::uint32_t* lower = upper + stride;
            std::uint32_t* out = scratch.row.data();
            std::uint32_t c = lo;
#ifdef __SSE2__
            const __m128i wu = _mm_set1_epi16(static_cast<short>(256 - fy));
            const __m128i wl = _mm_set1_epi16(static_cast<short>(fy));
            // Runs while four columns fit in [lo, hi], so neither the loads nor the store pass hi.
            // With lo = 2 and hi = 7 it does columns 2 to 5 and leaves 6 and 7 to the loop below.
            for (; c + 4 <= hi + 1; c += 4) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + c));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + c));
                const __m128i l = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), wu),
                                                               _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wl)), 8);
                const __m128i r = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), wu),
                                                               _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), wl)), 8);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c), _mm_packus_epi16(l, r));
            }
#endif
            for (; c <= hi; ++c) out[c] = Mix(upper[c], lower[c], fy);
            src = out;
        }
        auto* dst = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(target.pixels) +
                                                     static_cast<std::ptrdiff_t>(row) * target.pitch) + x0;
        for (int i = 0; i < n; ++i) {
            const std::uint32_t* p = src + scratch.column[static_cast<std::size_t>(i)];
            const std::uint32_t a = p[0];
            const std::uint32_t b = p[1];
            // Both neighbours are fully transparent, which MakeRaster stores as 0, so the frame
            // pixel stays.
            if ((a | b) == 0) continue;
            const std::uint32_t fx = scratch.weight[static_cast<std::size_t>(i)];
            // Equal neighbours, or a read point on a pixel's centre, make the mix equal to `a`;
            // the multiplications are spared.
            if (a == b || fx == 0) {
                PutFlat(a, dst[i], plain, tint);
                continue;
            }
#ifdef __SSE2__
            const short wa = static_cast<short>(256 - fx);
            const short wb = static_cast<short>(fx);
            // The left pixel's channels sit in the low four lanes and the right one's in the high
            // four, each times its weight. Shifting by 8 bytes brings the right products under the
            // left ones, and their sum is the mix.
            const __m128i across = _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero),
                                                   _mm_setr_epi16(wa, wa, wa, wa, wb, wb, wb, wb));
            PutFiltered(_mm_srli_epi16(_mm_add_epi16(across, _mm_srli_si128(across, 8)), 8), dst[i], plain, factors);
#else
            const std::uint32_t s = Mix(a, b, fx);
            if ((s >> 24) != 0) PutFlat(s, dst[i], plain, tint);
#endif
        }
    }
}

} // namespace

BlitTint BlitTint::From(float r, float g, float b, float a) {
    // Premultiplied pixels: the alpha factor scales the colours too.
    const float alpha = std::clamp(a, 0.0f, 1.0f);
    // Half alpha with full red gives 128 for both; red 0.5 with alpha 0.5 gives 64. A colour is
    // limited after the product, so red 2 with alpha 0.5 gives 256 beside an alpha of 128, and the
    // blends have to cope with colour above alpha.
    BlitTint t;
    t.r = Factor(r * alpha);
    t.g = Factor(g * alpha);
    t.b = Factor(b * alpha);
    t.a = Factor(alpha);
    return t;
}

namespace {

/// A raster of the rows `row(y)` of a `width` × `height` picture: the block
/// of visible pixels, with its border. `premultiplied`: the rows' colours
/// are multiplied by their alpha already.
template <class Rows>
Raster Crop(const Rows& row, int width, int height, bool premultiplied) {
    Raster r;
    if (width <= 0 || height <= 0) return r;
    r.width = width;
    r.height = height;
    // The block of visible pixels: nothing is read or blended outside it.
    int x0 = width;
    int x1 = 0;
    int y0 = height;
    int y1 = 0;
    bool opaque = true;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* in = row(y);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t a = in[x] >> 24;
            if (a != 255) opaque = false;
            if (a == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x + 1);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y + 1);
        }
    }
    r.opaque = opaque;
    if (x1 <= x0 || y1 <= y0) return r;
    r.left = x0;
    r.top = y0;
    r.cols = x1 - x0;
    r.rows = y1 - y0;
    const std::size_t stride = static_cast<std::size_t>(r.cols) + 2;
    r.pixels.assign(stride * (static_cast<std::size_t>(r.rows) + 2), 0u);
    for (int y = 0; y < r.rows; ++y) {
        const std::uint32_t* in = row(y + y0) + x0;
        std::uint32_t* out = r.pixels.data() + (static_cast<std::size_t>(y) + 1) * stride + 1;
        for (int x = 0; x < r.cols; ++x) {
            const std::uint32_t p = in[x];
            const std::uint32_t a = p >> 24;
            if (a == 0) continue;  // stays 0: every transparent pixel is the same
            if (a == 255 || premultiplied) {
                out[x] = p;
                continue;
            }
            const std::uint32_t b = ((p & 0xFF) * a + 127) / 255;
            const std::uint32_t g = (((p >> 8) & 0xFF) * a + 127) / 255;
            const std::uint32_t rr = (((p >> 16) & 0xFF) * a + 127) / 255;
            out[x] = b | (g << 8) | (rr << 16) | (a << 24);
        }
    }
    return r;
}

} // namespace

Raster MakeRaster(const void* argb, int width, int height, int pitch) {
    if (!argb) return {};
    const auto row = [&](int y) {
        return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb) + static_cast<std::ptrdiff_t>(y) * pitch);
    };
    return Crop(row, width, height, false);
}

Raster StretchRaster(const Raster& raster, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    if (raster.blank()) {
        Raster empty;
        empty.width = width;
        empty.height = height;
        return empty;
    }
    // Drawn once, filtered, over transparent pixels: what lands there is the
    // stretched picture, its colours still multiplied by alpha.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
    BlitTarget into;
    into.pixels = pixels.data();
    into.pitch = width * 4;
    into.clipX1 = width;
    into.clipY1 = height;
    BlitMap map;
    map.ux = static_cast<double>(raster.width) / width;
    map.u0 = 0.5 * map.ux;
    map.vy = static_cast<double>(raster.height) / height;
    map.v0 = 0.5 * map.vy;
    BlitAffine(into, raster, map, {});
    const auto row = [&](int y) { return pixels.data() + static_cast<std::ptrdiff_t>(y) * width; };
    return Crop(row, width, height, true);
}

void StraightPixels(const Raster& raster, void* argb, int pitch) {
    for (int y = 0; y < raster.height; ++y) {
        auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(argb) + static_cast<std::ptrdiff_t>(y) * pitch);
        for (int x = 0; x < raster.width; ++x) {
            const std::uint32_t p = raster.blank() ? 0u : raster.At(x, y);
            const std::uint32_t a = p >> 24;
            if (a == 0 || a == 255) {
                out[x] = a == 0 ? 0u : p;
                continue;
            }
            // Back to straight colours, rounded, so that multiplying by alpha
            // again (as MakeRaster does) gives the same premultiplied value.
            const auto straight = [&](int shift) { return std::min(255u, (((p >> shift) & 0xFF) * 255 + a / 2) / a); };
            out[x] = straight(0) | (straight(8) << 8) | (straight(16) << 16) | (a << 24);
        }
    }
}

void BlitCopy(const BlitTarget& target, const Raster& raster, int x, int y, BlitTint tint, bool flipX, bool flipY) {
    // The position given is that of the whole picture's corner, transparent margin included; it is
    // moved to the trimmed block before clipping.
    if (raster.blank() || !target.pixels) return;
    // Where the kept block lands (a mirror moves it to the other side).
    x += flipX ? raster.width - raster.left - raster.cols : raster.left;
    // For a picture 10 rows high with 5 kept rows from row 2, the block starts 2 down, but 10 - 2
    // - 5 = 3 down when mirrored.
    y += flipY ? raster.height - raster.top - raster.rows : raster.top;
    const int x0 = std::max(x, target.clipX0);
    const int y0 = std::max(y, target.clipY0);
    const int x1 = std::min(x + raster.cols, target.clipX1);
    const int y1 = std::min(y + raster.rows, target.clipY1);
    if (x1 <= x0 || y1 <= y0) return;
    const int width = x1 - x0;
    const bool plain = tint.none();
    const std::size_t stride = static_cast<std::size_t>(raster.stride());
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i one = _mm_set1_epi16(1);
    const __m128i opaqueMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i factors = _mm_setr_epi16(static_cast<short>(tint.b), static_cast<short>(tint.g), static_cast<short>(tint.r),
                                           static_cast<short>(tint.a), static_cast<short>(tint.b), static_cast<short>(tint.g),
                                           static_cast<short>(tint.r), static_cast<short>(tint.a));
    // Two pixels in 16-bit lanes: tinted, then over the frame's two.
    const auto blend = [&](__m128i s, __m128i d) {
        if (!plain) s = _mm_srli_epi16(_mm_mullo_epi16(s, factors), 8);
        // Copies each pixel's alpha into all four of its lanes, after tinting, so that one
        // multiplication weighs every frame channel by 255 - alpha.
        __m128i alpha = _mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3));
        alpha = _mm_shufflehi_epi16(alpha, _MM_SHUFFLE(3, 3, 3, 3));
        __m128i m = _mm_mullo_epi16(d, _mm_sub_epi16(full, alpha));
        m = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(m, one), _mm_srli_epi16(m, 8)), 8);
        return _mm_add_epi16(s, m);
    };
#endif
    std::vector<std::uint32_t>& mirrored = MirrorRow();
    if (flipX) mirrored.resize(static_cast<std::size_t>(width));
    for (int row = y0; row < y0 + kAheadRows && row < y1; ++row) Prefetch(target, row, x0, x1);
    for (int row = y0; row < y1; ++row) {
        if (row + kAheadRows < y1) Prefetch(target, row + kAheadRows, x0, x1);
        // Counts from the block's unclipped top, so rows cut off by the clip are skipped in the
        // source too; mirrored, the first row drawn comes from the block's far end. The + 1 on the
        // next line steps over the border row.
        const int sourceRow = flipY ? raster.rows - 1 - (row - y) : row - y;
        const std::uint32_t* src = raster.pixels.data() + static_cast<std::size_t>(sourceRow + 1) * stride + 1;
        if (flipX) {
            // The row's pixels right to left, from the one that lands at x0.
            const std::uint32_t* from = src + (raster.cols - 1 - (x0 - x));
            std::uint32_t* to = mirrored.data();
            int i = 0;
#ifdef __SSE2__
            for (; i + 4 <= width; i += 4) {
                // Loads the four pixels that end at from - i and reverses them. As i + 4 is at
                // most width, the load does not reach left of the clipped part of the row.
                const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from - i - 3));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_shuffle_epi32(four, _MM_SHUFFLE(0, 1, 2, 3)));
            }
#endif
            for (; i < width; ++i) to[i] = from[-i];
            src = mirrored.data();
        } else {
            src += x0 - x;
        }
        auto* dst = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(target.pixels) +
                                                     static_cast<std::ptrdiff_t>(row) * target.pitch) + x0;
        // A tint may lower the alpha of a solid picture, so the straight copy needs both
        // conditions.
        if (plain && raster.opaque) {
            std::memcpy(dst, src, static_cast<std::size_t>(width) * sizeof(std::uint32_t));
            continue;
        }
        int i = 0;
#ifdef __SSE2__
        for (; i + 4 <= width; i += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            // Four see-through pixels leave the frame as it is; four opaque
            // ones replace it.
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xFFFF) continue;
            // Tested on the untinted pixels, so it applies just when there is no tint to change
            // their alpha.
            if (plain && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, opaqueMask), opaqueMask)) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
                continue;
            }
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
            const __m128i lo = blend(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
            const __m128i hi = blend(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
        }
#endif
        // Finishes the up to three pixels left over from the groups of four, or does the whole row
        // where SSE2 is not available.
        for (; i < width; ++i) {
            const std::uint32_t s = src[i];
            if (s == 0) continue;
            dst[i] = Over(plain ? s : Tinted(s, tint), dst[i]);
        }
    }
}

// The map goes from frame to picture, u = ux·X + uy·Y + u0 and v = vx·X + vy·Y + v0, so each frame
// pixel looks up its own source point and a turned picture has no holes.
void BlitAffine(const BlitTarget& target, const Raster& raster, const BlitMap& whole, BlitTint tint) {
    if (raster.blank() || !target.pixels) return;
    // Read the kept block: its own pixels from its own corner.
    BlitMap map = whole;
    map.u0 -= raster.left;
    map.v0 -= raster.top;
    const double det = map.ux * map.vy - map.uy * map.vx;
    // Written as a negated comparison because any comparison with NaN is false, so a NaN
    // determinant returns here as well. It also keeps the divisions by det below from a near-zero
    // divisor.
    if (!(std::abs(det) > 1e-9)) return;  // a picture squeezed to a line (or NaN) shows nothing
    // Compared with exact zero: a map with the slightest turn takes the general path.
    if (map.uy == 0 && map.vx == 0) {
        BlitStretch(target, raster, map, tint);
        return;
    }
    const double w = raster.cols;
    const double h = raster.rows;
    // The rows the picture (with its half pixel of fading edge) reaches: its
    // corners taken back to the frame.
    double top = 1e30;
    double bottom = -1e30;
    double leftmost = 1e30;
    double rightmost = -1e30;
    for (const double u : {-0.5, w + 0.5}) {
        for (const double v : {-0.5, h + 0.5}) {
            const double du = u - map.u0;
            const double dv = v - map.v0;
            // The inverse of the map. For a quarter turn with ux = vy = 0, uy = 1 and vx = -1, det
            // is 1, and a corner goes back to row du and column -dv.
            const double fy = (-map.vx * du + map.ux * dv) / det;
            const double fx = (map.vy * du - map.uy * dv) / det;
            top = std::min(top, fy);
            bottom = std::max(bottom, fy);
            leftmost = std::min(leftmost, fx);
            rightmost = std::max(rightmost, fx);
        }
    }
    // These two columns just tell Prefetch what to ask for; the columns drawn are found by Span
    // for each row.
    const int reachX0 = static_cast<int>(std::clamp(std::floor(leftmost), -1e9, 1e9));
    const int reachX1 = static_cast<int>(std::clamp(std::ceil(rightmost) + 1, -1e9, 1e9));
    // One spare row on either side absorbs rounding in the corners. It costs little, as a row that
    // misses the picture gets an empty span and is passed over.
    const int rowFirst = std::max(target.clipY0, static_cast<int>(std::max(std::floor(top) - 1, -1e9)));
    const int rowLast = std::min(target.clipY1, static_cast<int>(std::min(std::ceil(bottom) + 1, 1e9)));
    if (rowLast <= rowFirst) return;

    const bool plain = tint.none();
    const int stride = raster.stride();
    const std::uint32_t* base = raster.pixels.data();
    const auto maxX = static_cast<std::uint32_t>(raster.cols);
    const auto maxY = static_cast<std::uint32_t>(raster.rows);
    constexpr double kOne = 65536.0;
    // Steps in 16.16 fixed point are off by at most half a unit per column, under a hundredth of a
    // pixel after 1000 columns. Each row starts again from the exact map, so the error does not
    // build up down the picture.
    const auto stepU = static_cast<std::int32_t>(std::lround(map.ux * kOne));
    const auto stepV = static_cast<std::int32_t>(std::lround(map.vx * kOne));
    const Slope slopeU(map.ux);
    const Slope slopeV(map.vx);
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i factors = _mm_setr_epi16(static_cast<short>(tint.b), static_cast<short>(tint.g), static_cast<short>(tint.r),
                                           static_cast<short>(tint.a), 0, 0, 0, 0);
#endif
    for (int row = rowFirst; row < rowFirst + kAheadRows && row < rowLast; ++row) Prefetch(target, row, reachX0, reachX1);
    for (int row = rowFirst; row < rowLast; ++row) {
        if (row + kAheadRows < rowLast) Prefetch(target, row + kAheadRows, reachX0, reachX1);
        const double ku = map.uy * row + map.u0;
        const double kv = map.vy * row + map.v0;
        double first = target.clipX0;
        double last = target.clipX1;
        // A pixel is drawn where both coordinates fall inside, so the second call narrows what the
        // first one left.
        Span(slopeU, ku, -0.5, w + 0.5, first, last);
        Span(slopeV, kv, -0.5, h + 0.5, first, last);
        if (last <= first) continue;
        const int x0 = static_cast<int>(first);
        const int x1 = static_cast<int>(last);
        // The read point in the bordered raster's pixel centres: u − 0.5 + 1.
        auto su = Fixed(map.ux * x0 + ku + 0.5);
        auto sv = Fixed(map.vx * x0 + kv + 0.5);
        auto* dst = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(target.pixels) +
                                                     static_cast<std::ptrdiff_t>(row) * target.pitch);
        for (int x = x0; x < x1; ++x, su += stepU, sv += stepV) {
            // The cast to unsigned turns a negative position into a huge number, so the single
            // comparison below catches both sides. A px of at most raster.cols leaves the right
            // and lower neighbours inside the bordered raster.
            const auto px = static_cast<std::uint32_t>(su >> 16);
            const auto py = static_cast<std::uint32_t>(sv >> 16);
            // Rounding at a span's end may step a hair outside: skip that pixel.
            if (px > maxX || py > maxY) continue;
            const std::uint32_t* p = base + static_cast<std::ptrdiff_t>(py) * stride + px;
            // Each 8-byte load takes two neighbouring pixels at once, the left one in the low half
            // on a little-endian machine, so four pixels can be tested with a few comparisons.
            std::uint64_t upper = 0;
            std::uint64_t lower = 0;
            std::memcpy(&upper, p, sizeof upper);
            std::memcpy(&lower, p + stride, sizeof lower);
            if ((upper | lower) == 0) continue;
            // The rows match and so do the two halves, so all four pixels are equal and any
            // weights would give that same colour.
            if (upper == lower && (upper >> 32) == (upper & 0xFFFFFFFFu)) {
                // Inside a flat colour (most of a drawn picture): no filtering.
                PutFlat(static_cast<std::uint32_t>(upper), dst[x], plain, tint);
                continue;
            }
            // The upper eight of the sixteen fraction bits become the weight: su = 0x00028000
            // reads column 2 with fx = 128, halfway to column 3.
            const int fx = (su >> 8) & 0xFF;
            const int fy = (sv >> 8) & 0xFF;
#ifdef __SSE2__
            // Down then across; each weighted sum stays below 2^16.
            const __m128i column = _mm_srli_epi16(
                _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(upper)), zero),
                                              _mm_set1_epi16(static_cast<short>(256 - fy))),
                              _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(lower)), zero),
                                              _mm_set1_epi16(static_cast<short>(fy)))),
                8);
            // Low lanes weigh the left pixel and high lanes the right one, matching the order of
            // the load; the two halves are then added as in BlitStretch.
            const __m128i weights = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(256 - fx)), _mm_set1_epi16(static_cast<short>(fx)));
            const __m128i across = _mm_mullo_epi16(column, weights);
            PutFiltered(_mm_srli_epi16(_mm_add_epi16(across, _mm_srli_si128(across, 8)), 8), dst[x], plain, factors);
#else
            const std::uint32_t p00 = static_cast<std::uint32_t>(upper);
            const std::uint32_t p10 = static_cast<std::uint32_t>(upper >> 32);
            const std::uint32_t p01 = static_cast<std::uint32_t>(lower);
            const std::uint32_t p11 = static_cast<std::uint32_t>(lower >> 32);
            std::uint32_t s = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const std::uint32_t c00 = (p00 >> shift) & 0xFF;
                const std::uint32_t c10 = (p10 >> shift) & 0xFF;
                const std::uint32_t c01 = (p01 >> shift) & 0xFF;
                const std::uint32_t c11 = (p11 >> shift) & 0xFF;
                const std::uint32_t l = (c00 * static_cast<std::uint32_t>(256 - fy) + c01 * static_cast<std::uint32_t>(fy)) >> 8;
                const std::uint32_t r = (c10 * static_cast<std::uint32_t>(256 - fy) + c11 * static_cast<std::uint32_t>(fy)) >> 8;
                s |= ((l * static_cast<std::uint32_t>(256 - fx) + r * static_cast<std::uint32_t>(fx)) >> 8) << shift;
            }
            // Tinting comes after filtering, so it is done once for the mixed pixel, not for each
            // of the four, and the alpha test has to follow it.
            if (!plain) s = Tinted(s, tint);
            if ((s >> 24) == 0) continue;
            dst[x] = Over(s, dst[x]);
#endif
        }
    }
}

} // namespace atl::engine
