#include "engine/render/SdlRenderer.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"
#include "engine/core/Screen.hpp"
#include "engine/render/FontLibrary.hpp"
#include "engine/render/TextLayout.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace atl::engine {

namespace {

Uint8 Channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

constexpr int kMaxSvgSizesPerFile = 6;
constexpr int kMinimumWindowWidth = 320;
constexpr int kMinimumWindowHeight = 180;
constexpr int kMaxRasterSide = 4096;
constexpr std::uint64_t kTextIdleFrames = 120;
/// A part of varying size drawn at one size on this many frames (a part
/// that walks without stretching, or the few sizes a breath passes through
/// again and again) gets a raster of that size, copied pixel for pixel
/// when unturned.
constexpr std::uint32_t kSteadyFrames = 12;
/// Sizes noted per file; one pushed out starts again from nothing.
constexpr std::size_t kMaxWantedSizes = 8;
/// A raster not drawn for this many frames may make room for a new size.
constexpr std::uint64_t kIdleRasterFrames = 600;
/// Turned copies: the turn in steps of half a degree (a 150-pixel part's
/// corner moves a third of a pixel at most), at most this many made a
/// frame, this many bytes kept, and one not drawn for this many frames let go.
constexpr float kTurnStepsPerDegree = 2;
constexpr int kTurnsPerFrame = 48;
constexpr std::size_t kMaxTurnedBytes = 32u << 20;
constexpr std::uint64_t kTurnedIdleFrames = 120;

/// Marks (as the texture's user data) a picture with no transparent pixel:
/// drawn untinted in alpha it needs no blending, which the software renderer
/// would otherwise do pixel by pixel.
int g_opaqueTag = 0;

bool AllOpaque(SDL_Surface* surface) {
    if (!surface) return false;
    if (surface->format->Amask == 0) return true;
    SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return false;
    bool opaque = true;
    if (SDL_LockSurface(argb) == 0) {
        for (int y = 0; y < argb->h && opaque; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
            for (int x = 0; x < argb->w; ++x) {
                if ((row[x] >> 24) != 0xFF) {
                    opaque = false;
                    break;
                }
            }
        }
        SDL_UnlockSurface(argb);
    } else {
        opaque = false;
    }
    if (argb != surface) SDL_FreeSurface(argb);
    return opaque;
}

bool IsOpaque(SDL_Texture* t) { return SDL_GetTextureUserData(t) == &g_opaqueTag; }

/// `surface` stretched to `w` × `h` through the renderer's own filter (on
/// colours multiplied by alpha, so see-through edges take no dark fringe):
/// the very pixels a stretched draw of it puts on the frame. Null when SDL
/// cannot make the surfaces.
SDL_Surface* StretchedTo(SDL_Surface* surface, int w, int h) {
    SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return nullptr;
    Raster raster;
    if (SDL_LockSurface(argb) == 0) {
        raster = MakeRaster(argb->pixels, argb->w, argb->h, argb->pitch);
        SDL_UnlockSurface(argb);
    }
    if (argb != surface) SDL_FreeSurface(argb);
    if (raster.width <= 0) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    if (SDL_LockSurface(out) != 0) {
        SDL_FreeSurface(out);
        return nullptr;
    }
    StraightPixels(StretchRaster(raster, w, h), out->pixels, out->pitch);
    SDL_UnlockSurface(out);
    return out;
}

/// The whole pixels a picture or fill covers: the corner rounded down, so a
/// picture moved by whole pixels covers exactly the moved pixels also where
/// it reaches past the frame's left or top edge (SDL would cut toward zero).
SDL_Rect WholePixels(const SDL_FRect& r) {
    // The size rounds as the raster of an SVG is made, so such a picture is
    // copied pixel for pixel instead of scaled by one pixel.
    return {static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
            std::max(static_cast<int>(std::lround(r.w)), 1), std::max(static_cast<int>(std::lround(r.h)), 1)};
}

/// Blends a solid colour over pixels [x0, x1) × [y0, y1) of an ARGB8888
/// surface with the software renderer's own arithmetic (colour and alpha
/// alike: out = c·a/255 + d·(255 − a)/255), so the pixels are the same as
/// SDL's, in a loop the compiler can vectorise.
void BlendFill(SDL_Surface* surface, int x0, int y0, int x1, int y1, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    const Uint32 inv = 255u - a;
    // Two channels per 32-bit word, 16 bits each: a·r and g·b never carry
    // into the next lane (255 · 255 < 65536), and x / 255 is exactly
    // (x + 1 + (x >> 8)) >> 8 for every such product.
    const Uint32 srcAg = (static_cast<Uint32>(a) << 16) | (static_cast<Uint32>(g) * a / 255u);  // alpha is not premultiplied
    const Uint32 srcRb = ((static_cast<Uint32>(r) * a / 255u) << 16) | (static_cast<Uint32>(b) * a / 255u);
    constexpr Uint32 kLanes = 0x00FF00FFu;
    const int width = x1 - x0;
#ifdef __SSE2__
    // Four pixels at a time, each channel in a 16-bit lane; same arithmetic.
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    const __m128i inverse = _mm_set1_epi16(static_cast<short>(inv));
    // Memory order of an ARGB8888 pixel: b, g, r, a.
    const auto lane = [](Uint32 word, int shift) { return static_cast<short>((word >> shift) & 0xFFu); };
    const __m128i source = _mm_setr_epi16(lane(srcRb, 0), lane(srcAg, 0), lane(srcRb, 16), lane(srcAg, 16), lane(srcRb, 0),
                                          lane(srcAg, 0), lane(srcRb, 16), lane(srcAg, 16));
    const auto blend = [&](__m128i x) {
        x = _mm_mullo_epi16(x, inverse);
        x = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
        return _mm_add_epi16(x, source);
    };
#endif
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch) + x0;
        int i = 0;
#ifdef __SSE2__
        for (; i + 4 <= width; i += 4) {
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
            const __m128i lo = blend(_mm_unpacklo_epi8(d, zero));
            const __m128i hi = blend(_mm_unpackhi_epi8(d, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_packus_epi16(lo, hi));
        }
#endif
        for (; i < width; ++i) {
            const Uint32 d = row[i];
            Uint32 rb = (d & kLanes) * inv;
            Uint32 ag = ((d >> 8) & kLanes) * inv;
            rb = ((rb + 0x00010001u + ((rb >> 8) & kLanes)) >> 8) & kLanes;
            ag = ((ag + 0x00010001u + ((ag >> 8) & kLanes)) >> 8) & kLanes;
            row[i] = ((ag + srcAg) << 8) | (rb + srcRb);
        }
    }
}

} // namespace

SdlRenderer::SdlRenderer(const SdlRendererOptions& options) : options_(options) {}

std::unique_ptr<SdlRenderer> SdlRenderer::Create(const SdlRendererOptions& options, std::string* error) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer(options));
    if (!r->Open(error)) return nullptr;
    return r;
}

bool SdlRenderer::Open(std::string* error) {
    auto fail = [&](std::string what) {
        what += SDL_GetError();
        if (error) *error = what;
        Log::Error("render: " + what);
        return false;
    };
    if (TTF_Init() != 0) return fail("cannot start SDL_ttf: ");
    ttfStarted_ = true;
    fonts_ = std::make_unique<FontLibrary>();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");

    const int w = std::max(1, options_.width);
    const int h = std::max(1, options_.height);
    if (options_.target == SdlTarget::Surface) return CreateSurfaceTarget(w, h, error);

    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start SDL video: ");
    videoStarted_ = true;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) return fail("cannot open the window: ");
    // SDL starts taking typed text when the video starts; the text fields
    // take it while they are edited (Platform::SetTextInputActive), so that
    // an input method does not swallow the game's keys in between.
    SDL_StopTextInput();
    // Smaller than this the interface's texts cannot be read.
    SDL_SetWindowMinimumSize(window_, kMinimumWindowWidth, kMinimumWindowHeight);
    windowState_ = {.width = w, .height = h, .fullscreen = options_.fullscreen};
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return fail("cannot create a renderer for the window: ");
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Screen sizes are drawing pixels, which a high-density display has more
    // of than window points (the input system maps pointer positions the same way).
    int ow = 0;
    int oh = 0;
    if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0 || ow <= 0 || oh <= 0) SDL_GetWindowSize(window_, &ow, &oh);
    placement_ = Letterbox::Place(ow, oh);
    Screen::SetSize(placement_.width, placement_.height);
    float dpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &dpi, nullptr, nullptr) == 0 && dpi > 0) Screen::SetDpi(dpi);
    return true;
}

bool SdlRenderer::CreateSurfaceTarget(int w, int h, std::string* error) {
    DropTextures();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    renderer_ = nullptr;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        std::string what = std::string("cannot create the off-screen surface: ") + SDL_GetError();
        if (error) *error = what;
        Log::Error("render: " + what);
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    frameWidth_ = w;
    frameHeight_ = h;
    return true;
}

SdlRenderer::~SdlRenderer() {
    DropTextures();
    fonts_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (ttfStarted_) TTF_Quit();
}

void SdlRenderer::DropTextures() {
    if (background_) SDL_DestroyTexture(background_);
    background_ = nullptr;
    if (scrolled_) SDL_DestroyTexture(scrolled_);
    scrolled_ = nullptr;
    if (white_) SDL_DestroyTexture(white_);
    white_ = nullptr;
    for (auto& [path, file] : pictures_) {
        DropPicture(file.natural);
        for (auto& p : file.sized) DropPicture(p);
    }
    pictures_.clear();
    turned_.clear();
    turnedBytes_ = 0;
    for (auto& [owner, entry] : texts_) {
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    }
    texts_.clear();
}

std::string SdlRenderer::driverName() const {
    SDL_RendererInfo info{};
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && info.name) return info.name;
    return {};
}

void SdlRenderer::BeginFrame(int width, int height, Color clear) {
    ++frame_;
    counts_ = {};
    turnsThisFrame_ = 0;
    rastersThisFrame_ = 0;
    width = std::max(1, width);
    height = std::max(1, height);
    if (options_.target == SdlTarget::Surface) {
        if (width != frameWidth_ || height != frameHeight_) CreateSurfaceTarget(width, height, nullptr);
    } else {
        const Uint32 flags = SDL_GetWindowFlags(window_);
        windowState_.fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
        if ((flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) == 0)
            SDL_GetWindowSize(window_, &windowState_.width, &windowState_.height);
        int ow = 0;
        int oh = 0;
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        placement_ = Letterbox::Place(ow, oh);
        if (placement_.width != ow || placement_.height != oh) {
            // The bars: SDL's clear covers the whole window, whatever the viewport.
            SDL_RenderSetViewport(renderer_, nullptr);
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderClear(renderer_);
        }
        // The screen size follows the window's resize events; until one
        // arrives, stretch the frame over its place.
        ApplyFramePlacement(static_cast<float>(placement_.width) / static_cast<float>(width),
                            static_cast<float>(placement_.height) / static_cast<float>(height));
        frameWidth_ = width;
        frameHeight_ = height;
    }
    if (!renderer_) return;
    ResetClips();
    clipEmpty_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Cleared with the first draw: a kept layer copied over the whole frame
    // spares the clear.
    clearColor_ = clear;
    clearPending_ = true;
}

void SdlRenderer::ApplyFramePlacement(float scaleX, float scaleY) {
    // The viewport is given in the scale in force: set it unscaled, in pixels.
    SDL_RenderSetScale(renderer_, 1.0f, 1.0f);
    const SDL_Rect place{placement_.x, placement_.y, placement_.width, placement_.height};
    SDL_RenderSetViewport(renderer_, &place);
    SDL_RenderSetScale(renderer_, scaleX, scaleY);
    frameScaleX_ = scaleX;
    frameScaleY_ = scaleY;
}

std::optional<SdlRenderer::WindowState> SdlRenderer::windowState() const {
    if (!window_) return std::nullopt;
    return windowState_;
}

void SdlRenderer::ClearIfPending() {
    if (!clearPending_ || drawingBackground_ || !renderer_) return;
    clearPending_ = false;
    SDL_SetRenderDrawColor(renderer_, Channel(clearColor_.r), Channel(clearColor_.g), Channel(clearColor_.b),
                           Channel(clearColor_.a));
    if (window_) {
        // The frame's place only (the viewport): SDL's clear would cover the bars.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer_, nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    } else {
        SDL_RenderClear(renderer_);
    }
    WarmFrame();
}

void SdlRenderer::WarmFrame() {
#ifdef __SSE2__
    if (!surface_ || !ownBlits_) return;
    // SDL's clear and copy write the whole frame past the caches; the
    // pictures drawn next blend over it, so ask for it back now, all at once,
    // rather than row by row as each picture reaches it.
    SDL_RenderFlush(renderer_);
    const auto* bytes = static_cast<const char*>(surface_->pixels);
    const std::size_t size = static_cast<std::size_t>(surface_->pitch) * static_cast<std::size_t>(surface_->h);
    for (std::size_t i = 0; i < size; i += 64) _mm_prefetch(bytes + i, _MM_HINT_T1);
#endif
}

SdlRenderer::PictureFile& SdlRenderer::File(const Texture& texture) {
    // Looked up by the path's own characters: no string made per draw.
    const std::string& key = texture.file.native();
    auto it = pictures_.find(key);
    if (it == pictures_.end()) it = pictures_.emplace(key, PictureFile{}).first;
    PictureFile& file = it->second;
    if (!file.loaded) {
        file.loaded = true;
        file.svg = texture.file.extension() == ".svg";
        SDL_Surface* surface = IMG_Load(key.c_str());
        if (!surface) {
            Log::Warning("render: cannot load picture " + key + ": " + IMG_GetError());
        } else {
            file.natural.width = surface->w;
            file.natural.height = surface->h;
            if (renderer_) MakePicture(surface, file.natural);
            SDL_FreeSurface(surface);
        }
    }
    return file;
}

Vec2 SdlRenderer::TextureSize(const Texture& texture) {
    const PictureFile& file = File(texture);
    return {static_cast<float>(file.natural.width), static_cast<float>(file.natural.height)};
}

bool SdlRenderer::MakePicture(SDL_Surface* surface, Picture& picture) {
    // One conversion serves SDL's texture, the opacity test and our raster.
    SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return false;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, argb);
    if (!t) {
        if (argb != surface) SDL_FreeSurface(argb);
        return false;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    bool opaque = false;
    if (options_.target == SdlTarget::Surface && SDL_LockSurface(argb) == 0) {
        picture.raster = MakeRaster(argb->pixels, argb->w, argb->h, argb->pitch);
        SDL_UnlockSurface(argb);
        rasterBytes_ += picture.raster.bytes();
        opaque = picture.raster.opaque;
    } else {
        opaque = AllOpaque(argb);
    }
    if (opaque) SDL_SetTextureUserData(t, &g_opaqueTag);
    if (argb != surface) SDL_FreeSurface(argb);
    picture.texture = t;
    picture.width = surface->w;
    picture.height = surface->h;
    picture.serial = ++pictureSerial_;
    return true;
}

void SdlRenderer::DropPicture(Picture& picture) {
    if (picture.texture) SDL_DestroyTexture(picture.texture);
    picture.texture = nullptr;
    rasterBytes_ -= std::min(rasterBytes_, picture.raster.bytes());
    picture.raster = {};
}

const SdlRenderer::Picture* SdlRenderer::PictureFor(const Texture& texture, int w, int h) {
    PictureFile& file = File(texture);
    if (!file.svg || w <= 0 || h <= 0 || w > kMaxRasterSide || h > kMaxRasterSide) {
        file.natural.lastFrame = frame_;
        return file.natural.texture ? &file.natural : nullptr;
    }
    if (w == file.natural.width && h == file.natural.height && file.natural.texture) {
        file.natural.lastFrame = frame_;
        return &file.natural;
    }
    for (Picture& p : file.sized) {
        if (p.width == w && p.height == h) {
            p.lastFrame = frame_;
            return &p;
        }
    }
    if (rastersThisFrame_ < options_.svgRastersPerFrame) {
        ++rastersThisFrame_;
        ++svgRasters_;
        SDL_RWops* rw = SDL_RWFromFile(texture.file.string().c_str(), "rb");
        SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
        if (rw) SDL_RWclose(rw);
        // SDL_image keeps the picture's aspect (a 400 × 300 panel asked for
        // at 1080 × 580 comes back 773 × 580): stretch it to the drawn size
        // now, once, rather than filter it again every frame.
        if (surface && (surface->w != w || surface->h != h)) {
            SDL_Surface* stretched = StretchedTo(surface, w, h);
            SDL_FreeSurface(surface);
            surface = stretched;
        }
        if (surface) {
            Picture made;
            const bool ok = MakePicture(surface, made);
            SDL_FreeSurface(surface);
            if (ok) {
                if (static_cast<int>(file.sized.size()) >= kMaxSvgSizesPerFile) {
                    auto oldest = std::min_element(file.sized.begin(), file.sized.end(),
                                                   [](const Picture& a, const Picture& b) { return a.lastFrame < b.lastFrame; });
                    DropPicture(*oldest);
                    file.sized.erase(oldest);
                }
                made.lastFrame = frame_;
                file.sized.push_back(std::move(made));
                return &file.sized.back();
            }
        }
    }
    // Over budget (a zoom in progress): scale the nearest raster for now.
    const Picture* best = &file.natural;
    auto distance = [&](const Picture& p) { return std::abs(p.width - w) + std::abs(p.height - h); };
    for (const Picture& p : file.sized) {
        if (!best->texture || distance(p) < distance(*best)) best = &p;
    }
    return best->texture ? best : nullptr;
}

const SdlRenderer::Picture* SdlRenderer::PictureForStep(const Texture& texture, Vec2 drawnSize) {
    PictureFile& file = File(texture);
    if (!file.svg || file.natural.width <= 0 || file.natural.height <= 0) return PictureFor(texture, 0, 0);
    const float scale = std::max(drawnSize.x / static_cast<float>(file.natural.width),
                                 drawnSize.y / static_cast<float>(file.natural.height));
    if (!(scale > 0)) return PictureFor(texture, 0, 0);
    const int w = static_cast<int>(std::lround(drawnSize.x));
    const int h = static_cast<int>(std::lround(drawnSize.y));
    // A raster of the very size, kept: the sharpest and cheapest.
    if (w == file.natural.width && h == file.natural.height) return PictureFor(texture, w, h);
    for (Picture& p : file.sized) {
        if (p.width == w && p.height == h) {
            p.lastFrame = frame_;
            return &p;
        }
    }
    // A size drawn often earns a raster of its own, when the file has room
    // for one that evicts nothing still in use; a size passed through once
    // (a stretch in progress) does not.
    auto wish = std::find_if(file.wanted.begin(), file.wanted.end(),
                             [&](const WantedSize& s) { return s.width == w && s.height == h; });
    if (wish == file.wanted.end()) {
        if (file.wanted.size() >= kMaxWantedSizes) {
            file.wanted.erase(std::min_element(file.wanted.begin(), file.wanted.end(),
                                               [](const WantedSize& a, const WantedSize& b) { return a.last < b.last; }));
        }
        file.wanted.push_back({w, h, 0, 0});
        wish = file.wanted.end() - 1;
    }
    if (wish->last != frame_) ++wish->frames;
    wish->last = frame_;
    if (wish->frames >= kSteadyFrames && w <= kMaxRasterSide && h <= kMaxRasterSide) {
        const bool room = static_cast<int>(file.sized.size()) < kMaxSvgSizesPerFile ||
                          std::any_of(file.sized.begin(), file.sized.end(),
                                      [&](const Picture& p) { return p.lastFrame + kIdleRasterFrames < frame_; });
        if (room) return PictureFor(texture, w, h);
    }
    // Steps of a quarter octave (2^¼ ≈ 1.19): the raster is at most that much
    // larger than drawn, which filtering shrinks without losing detail and
    // costs little more to rasterise; a part that breathes across a step
    // boundary uses two rasters, not one per size.
    const int step = static_cast<int>(std::ceil(4.0f * std::log2(scale) - 1e-3f));
    const float stepScale = std::exp2(static_cast<float>(step) * 0.25f);
    return PictureFor(texture, static_cast<int>(std::lround(stepScale * static_cast<float>(file.natural.width))),
                      static_cast<int>(std::lround(stepScale * static_cast<float>(file.natural.height))));
}

BlitTarget SdlRenderer::Target() const {
    BlitTarget t;
    if (!surface_ || surface_->format->format != SDL_PIXELFORMAT_ARGB8888) return t;
    t.pixels = static_cast<std::uint32_t*>(surface_->pixels);
    t.pitch = surface_->pitch;
    SDL_Rect clip{0, 0, surface_->w, surface_->h};
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_Rect c{};
        SDL_RenderGetClipRect(renderer_, &c);
        SDL_IntersectRect(&clip, &c, &clip);
    }
    t.clipX0 = clip.x;
    t.clipY0 = clip.y;
    t.clipX1 = clip.x + clip.w;
    t.clipY1 = clip.y + clip.h;
    return t;
}

namespace {

/// Frame pixel centre → picture pixels for a picture of `raster`'s size drawn
/// at `size` with its pivot at `position` (y up, in a frame `frameH` tall),
/// turned `rotation` degrees and mirrored: undo the placement, the turn
/// (counter-clockwise, y up) and the stretch.
BlitMap PlacementMap(const Raster& raster, Vec2 size, Vec2 pivot, Vec2 position, float rotation, bool flipX, bool flipY,
                     double frameH) {
    const double r = static_cast<double>(rotation) * 3.14159265358979323846 / 180.0;
    const double cosR = std::cos(r);
    const double sinR = std::sin(r);
    const double sx = static_cast<double>(raster.width) / size.x;
    const double sy = static_cast<double>(raster.height) / size.y;
    const auto at = [&](double X, double Y, double& u, double& v) {
        const double dx = X + 0.5 - position.x;
        const double dy = frameH - (Y + 0.5) - position.y;
        const double lx = cosR * dx + sinR * dy + pivot.x * size.x;
        const double ly = -sinR * dx + cosR * dy + pivot.y * size.y;
        u = lx * sx;
        v = (static_cast<double>(size.y) - ly) * sy;
        if (flipX) u = raster.width - u;
        if (flipY) v = raster.height - v;
    };
    BlitMap map;
    double u10 = 0, v10 = 0, u01 = 0, v01 = 0;
    at(0, 0, map.u0, map.v0);
    at(1, 0, u10, v10);
    at(0, 1, u01, v01);
    map.ux = u10 - map.u0;
    map.vx = v10 - map.v0;
    map.uy = u01 - map.u0;
    map.vy = v01 - map.v0;
    return map;
}

} // namespace

const SdlRenderer::Turned* SdlRenderer::TurnedFor(const Picture& picture, const SpriteDraw& s, float rotation, bool flipX,
                                                  bool flipY) {
    const int w = static_cast<int>(std::lround(s.size.x));
    const int h = static_cast<int>(std::lround(s.size.y));
    if (w <= 0 || h <= 0 || w > 1024 || h > 1024) return nullptr;
    const auto steps = static_cast<std::int16_t>(std::lround(rotation * kTurnStepsPerDegree));
    const TurnedKey key{picture.serial, static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), steps,
                        static_cast<std::uint8_t>((flipX ? 1 : 0) | (flipY ? 2 : 0))};
    if (auto it = turned_.find(key); it != turned_.end()) {
        it->second.lastFrame = frame_;
        return &it->second;
    }
    if (turnsThisFrame_ >= kTurnsPerFrame) return nullptr;
    // The turned picture's box, a pixel of margin all round.
    const float angle = static_cast<float>(steps) / kTurnStepsPerDegree;
    const double r = static_cast<double>(angle) * 3.14159265358979323846 / 180.0;
    const double c = std::abs(std::cos(r));
    const double sn = std::abs(std::sin(r));
    const int bw = static_cast<int>(std::ceil(c * w + sn * h)) + 2;
    const int bh = static_cast<int>(std::ceil(sn * w + c * h)) + 2;
    const std::size_t bytes = static_cast<std::size_t>(bw + 2) * static_cast<std::size_t>(bh + 2) * 4;
    if (turnedBytes_ + bytes > kMaxTurnedBytes) return nullptr;
    ++turnsThisFrame_;
    Turned made;
    made.centreX = bw * 0.5;
    made.centreY = bh * 0.5;
    made.lastFrame = frame_;
    Raster& out = made.raster;
    out.width = out.cols = bw;
    out.height = out.rows = bh;
    out.pixels.assign(static_cast<std::size_t>(bw + 2) * static_cast<std::size_t>(bh + 2), 0u);
    // Drawn once, filtered, into its own (bordered) pixels, as into a frame bh tall.
    BlitTarget into;
    into.pixels = out.pixels.data() + (bw + 2) + 1;
    into.pitch = (bw + 2) * 4;
    into.clipX1 = bw;
    into.clipY1 = bh;
    const Vec2 size{static_cast<float>(w), static_cast<float>(h)};
    const Vec2 centre{static_cast<float>(made.centreX), static_cast<float>(bh - made.centreY)};
    BlitAffine(into, picture.raster, PlacementMap(picture.raster, size, {0.5f, 0.5f}, centre, angle, flipX, flipY, bh), {});
    turnedBytes_ += bytes;
    return &turned_.emplace(key, std::move(made)).first->second;
}

void SdlRenderer::SweepTurned() {
    for (auto it = turned_.begin(); it != turned_.end();) {
        if (it->second.lastFrame + kTurnedIdleFrames < frame_) {
            turnedBytes_ -= std::min(turnedBytes_, it->second.raster.bytes());
            it = turned_.erase(it);
        } else {
            ++it;
        }
    }
}

bool SdlRenderer::BlitSprite(const SpriteDraw& s, const SDL_FRect& dst) {
    const Picture* picture = s.varyingSize ? PictureForStep(*s.texture, s.size)
                                           : PictureFor(*s.texture, static_cast<int>(std::lround(s.size.x)),
                                                        static_cast<int>(std::lround(s.size.y)));
    if (!picture) return true;  // nothing to draw, as on SDL's path
    const Raster& raster = picture->raster;
    if (raster.width <= 0) return false;  // no pixels of our own: SDL's copy
    if (raster.blank()) return true;
    const BlitTarget target = Target();
    if (!target.pixels) return false;
    // What SDL queued so far lands first.
    SDL_RenderFlush(renderer_);
    const BlitTint tint = BlitTint::From(s.tint.r, s.tint.g, s.tint.b, s.tint.a);
    if (tint.a == 0) return true;
    // A half turn is both mirrors: a part turned nearly upside down is drawn
    // mirrored and turned the little rest (a mirrored skeleton's parts).
    float rotation = std::remainder(s.rotation, 360.0f);
    bool flipX = s.flipX;
    bool flipY = s.flipY;
    if (std::abs(rotation) > 90) {
        rotation -= std::copysign(180.0f, rotation);
        flipX = !flipX;
        flipY = !flipY;
    }
    // A turn that moves no corner by half a pixel leaves every pixel where it is.
    constexpr float toRadians = 3.14159265358979323846f / 180.0f;
    if (std::abs(rotation) * toRadians * 0.5f * (s.size.x + s.size.y) < 0.5f) rotation = 0;
    if (rotation == 0 && raster.width == static_cast<int>(std::lround(s.size.x)) &&
        raster.height == static_cast<int>(std::lround(s.size.y))) {
        // Pixel for pixel (mirrored in place), at the same pixels SDL's copy covers.
        const SDL_Rect whole = WholePixels(dst);
        BlitCopy(target, raster, whole.x, whole.y, tint, flipX, flipY);
        ++counts_.copies;
        return true;
    }
    // A posed part, centred on its pivot: turned once per step of the turn
    // and kept, then copied (its place rounded to whole pixels).
    if (rotation != 0 && s.varyingSize && s.pivot.x == 0.5f && s.pivot.y == 0.5f) {
        if (const Turned* turned = TurnedFor(*picture, s, rotation, flipX, flipY)) {
            const int x = static_cast<int>(std::lround(s.position.x - turned->centreX));
            const int y = static_cast<int>(std::lround(static_cast<double>(frameHeight_) - s.position.y - turned->centreY));
            BlitCopy(target, turned->raster, x, y, tint);
            ++counts_.turnedCopies;
            return true;
        }
    }
    const BlitMap map = PlacementMap(raster, s.size, s.pivot, s.position, rotation, flipX, flipY, frameHeight_);
    BlitAffine(target, raster, map, tint);
    ++counts_.filtered;
    counts_.filteredPixels += static_cast<std::uint64_t>(s.size.x * s.size.y);
    return true;
}

void SdlRenderer::DrawSprite(const SpriteDraw& s) {
    if (!renderer_ || clipEmpty_) return;
    ClearIfPending();
    const float left = s.position.x - s.pivot.x * s.size.x;
    const float top = s.position.y + (1 - s.pivot.y) * s.size.y;
    const SDL_FRect dst{left, static_cast<float>(frameHeight_) - top, s.size.x, s.size.y};
    SDL_Texture* t = nullptr;
    SDL_Rect src{};
    bool hasSource = false;
    if (!s.texture) {
        if (s.rotation == 0) {
            SDL_SetRenderDrawColor(renderer_, Channel(s.tint.r), Channel(s.tint.g), Channel(s.tint.b), Channel(s.tint.a));
            // An opaque fill replaces what is beneath: no blending, the same pixels.
            const bool opaque = Channel(s.tint.a) == 255;
            if (!opaque && surface_ && !drawingBackground_ && BlendFillOnSurface(dst, s.tint)) return;
            if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            const SDL_Rect whole = WholePixels(dst);
            SDL_RenderFillRect(renderer_, &whole);
            if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            return;
        }
        if (!white_) {
            white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
            const Uint32 pixel = 0xFFFFFFFFu;
            if (white_) SDL_UpdateTexture(white_, nullptr, &pixel, 4);
            if (white_) SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
        }
        t = white_;
    } else if (s.source && s.source->width > 0 && s.source->height > 0) {
        // An atlas region: the raster is chosen for the whole picture at the
        // scale the region is drawn at, and the region read from it.
        const PictureFile& file = File(*s.texture);
        if (file.natural.width <= 0 || file.natural.height <= 0) return;
        const float kx = s.sourceScale > 0 ? s.sourceScale : s.size.x / s.source->width;
        const float ky = s.sourceScale > 0 ? s.sourceScale : s.size.y / s.source->height;
        const Picture* picture = PictureFor(*s.texture, static_cast<int>(std::lround(kx * static_cast<float>(file.natural.width))),
                                            static_cast<int>(std::lround(ky * static_cast<float>(file.natural.height))));
        t = picture ? picture->texture : nullptr;
        int tw = 0;
        int th = 0;
        if (!t || SDL_QueryTexture(t, nullptr, nullptr, &tw, &th) != 0) return;
        const float rx = static_cast<float>(tw) / static_cast<float>(file.natural.width);
        const float ry = static_cast<float>(th) / static_cast<float>(file.natural.height);
        src = {static_cast<int>(std::lround(s.source->x * rx)), static_cast<int>(std::lround(s.source->y * ry)),
               std::max(1, static_cast<int>(std::lround(s.source->width * rx))),
               std::max(1, static_cast<int>(std::lround(s.source->height * ry)))};
        hasSource = true;
    } else {
        // Straight onto the off-screen frame: one pass, where SDL's turned
        // copy scales, turns and blends through surfaces of its own.
        if (ownBlits_ && surface_ && !drawingBackground_ && BlitSprite(s, dst)) return;
        const Picture* picture = s.varyingSize ? PictureForStep(*s.texture, s.size)
                                               : PictureFor(*s.texture, static_cast<int>(std::lround(s.size.x)),
                                                            static_cast<int>(std::lround(s.size.y)));
        t = picture ? picture->texture : nullptr;
    }
    if (!t) return;
    ++counts_.sdl;
    SDL_SetTextureColorMod(t, Channel(s.tint.r), Channel(s.tint.g), Channel(s.tint.b));
    SDL_SetTextureAlphaMod(t, Channel(s.tint.a));
    const SDL_Rect* from = hasSource ? &src : nullptr;
    if (s.rotation == 0 && !s.flipX && !s.flipY) {
        // A picture without transparent pixels, drawn in full alpha, is copied as it is.
        const bool copy = Channel(s.tint.a) == 255 && IsOpaque(t);
        if (copy) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        const SDL_Rect whole = WholePixels(dst);
        SDL_RenderCopy(renderer_, t, from, &whole);
        if (copy) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        return;
    }
    const SDL_FPoint center{s.pivot.x * s.size.x, (1 - s.pivot.y) * s.size.y};
    int flip = SDL_FLIP_NONE;
    if (s.flipX) flip |= SDL_FLIP_HORIZONTAL;
    if (s.flipY) flip |= SDL_FLIP_VERTICAL;
    // SDL turns clockwise on a y-down screen; ours is counter-clockwise, y up.
    SDL_RenderCopyExF(renderer_, t, from, &dst, -s.rotation, &center, static_cast<SDL_RendererFlip>(flip));
}

bool SdlRenderer::BlendFillOnSurface(const SDL_FRect& dst, Color tint) {
    if (surface_->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    // The pixels SDL's software fill covers: corner and size each cut to whole pixels.
    const SDL_Rect whole = WholePixels(dst);
    int x0 = whole.x;
    int y0 = whole.y;
    int x1 = x0 + whole.w;
    int y1 = y0 + whole.h;
    SDL_Rect clip{0, 0, surface_->w, surface_->h};
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_Rect c{};
        SDL_RenderGetClipRect(renderer_, &c);
        SDL_IntersectRect(&clip, &c, &clip);
    }
    x0 = std::max(x0, clip.x);
    y0 = std::max(y0, clip.y);
    x1 = std::min(x1, clip.x + clip.w);
    y1 = std::min(y1, clip.y + clip.h);
    if (x1 <= x0 || y1 <= y0) return true;
    // What SDL queued so far lands first.
    SDL_RenderFlush(renderer_);
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return false;
    BlendFill(surface_, x0, y0, x1, y1, Channel(tint.r), Channel(tint.g), Channel(tint.b), Channel(tint.a));
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    return true;
}

void SdlRenderer::DrawTriangles(const TriangleDraw& d) {
    if (!renderer_ || clipEmpty_ || d.indices.size() < 3 || d.vertices.empty()) return;
    ClearIfPending();
    SDL_Texture* t = nullptr;
    if (d.texture) {
        const Picture* picture = PictureFor(*d.texture, 0, 0);  // the picture at its own size: the uvs cover it
        t = picture ? picture->texture : nullptr;
        if (!t) return;
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
    }
    geometry_.resize(d.vertices.size() * sizeof(SDL_Vertex));
    auto* out = reinterpret_cast<SDL_Vertex*>(geometry_.data());
    const float h = static_cast<float>(frameHeight_);
    for (std::size_t i = 0; i < d.vertices.size(); ++i) {
        const Vertex& v = d.vertices[i];
        out[i].position = {v.position.x, h - v.position.y};
        out[i].color = {Channel(v.color.r), Channel(v.color.g), Channel(v.color.b), Channel(v.color.a)};
        out[i].tex_coord = {v.uv.x, v.uv.y};
    }
    // Only whole triangles, and only corners that exist.
    const std::size_t count = d.indices.size() - d.indices.size() % 3;
    geometryIndices_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        if (d.indices[i] >= d.vertices.size()) return;
        geometryIndices_.push_back(static_cast<int>(d.indices[i]));
    }
    SDL_RenderGeometry(renderer_, t, out, static_cast<int>(d.vertices.size()), geometryIndices_.data(),
                       static_cast<int>(geometryIndices_.size()));
}

void SdlRenderer::ApplyClip(const std::optional<Rect>& clip) {
    clipEmpty_ = false;
    if (!renderer_) return;
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const int x0 = static_cast<int>(std::floor(clip->x));
    const int x1 = static_cast<int>(std::ceil(clip->xMax()));
    const int top = static_cast<int>(std::floor(static_cast<float>(frameHeight_) - clip->yMax()));
    const int bottom = static_cast<int>(std::ceil(static_cast<float>(frameHeight_) - clip->y));
    if (x1 <= x0 || bottom <= top) {
        clipEmpty_ = true;  // nothing shows; SDL would read an empty rectangle as no clip
        return;
    }
    const SDL_Rect r{x0, top, x1 - x0, bottom - top};
    SDL_RenderSetClipRect(renderer_, &r);
}

TextMetrics SdlRenderer::MeasureText(std::string_view text, const TextFormat& format, float wrapWidth) {
    TextMetrics m;
    TTF_Font* primary = fonts_->Primary(format);
    if (!primary) return m;
    bool cut = false;
    const auto lines = BreakLines(text, format.wrap ? wrapWidth : 0,
                                  [&](std::string_view l) { return fonts_->LineWidth(l, format); }, &cut);
    m.lines = static_cast<int>(lines.size());
    m.cutWords = cut;
    for (const auto& line : lines) m.width = std::max(m.width, line.width);
    m.height = static_cast<float>(m.lines) * std::round(static_cast<float>(TTF_FontHeight(primary)) * format.lineSpacing);
    return m;
}

bool SdlRenderer::RenderText(TextEntry& entry) {
    if (entry.texture) SDL_DestroyTexture(entry.texture);
    entry.texture = nullptr;
    entry.width = entry.height = 0;
    ++textRenders_;
    const TextFormat& format = entry.format;
    TTF_Font* primary = fonts_->Primary(format);
    if (!primary) return false;
    auto lines = BreakLines(entry.text, format.wrap ? entry.wrapWidth : 0,
                            [&](std::string_view l) { return fonts_->LineWidth(l, format); });
    if (entry.maxLines > 0 && static_cast<int>(lines.size()) > entry.maxLines) lines.resize(static_cast<std::size_t>(entry.maxLines));
    if (lines.empty()) return false;
    const int pitch = static_cast<int>(std::round(static_cast<float>(TTF_FontHeight(primary)) * format.lineSpacing));
    const int ascent = TTF_FontAscent(primary);
    int width = 0;
    for (const auto& line : lines) width = std::max(width, static_cast<int>(std::ceil(line.width)));
    const int height = pitch * static_cast<int>(lines.size()) + std::max(0, TTF_FontHeight(primary) - pitch);
    if (width <= 0 || height <= 0) return false;
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!canvas) return false;
    const SDL_Color white{255, 255, 255, 255};
    const int h = HorizontalIndex(format.alignment);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int lineWidth = static_cast<int>(std::ceil(lines[i].width));
        int x = h == 0 ? 0 : (h == 1 ? (width - lineWidth) / 2 : width - lineWidth);
        const int y = static_cast<int>(i) * pitch;
        for (const FontRun& run : fonts_->Runs(lines[i].text, format)) {
            if (run.text.empty()) continue;
            FontLibrary::PrepareRun(run);
            SDL_Surface* piece = TTF_RenderUTF8_Blended(run.font, run.text.c_str(), white);
            if (!piece) continue;
            SDL_SetSurfaceBlendMode(piece, SDL_BLENDMODE_NONE);
            // Runs of other fonts sit on the same baseline.
            SDL_Rect dst{x, y + ascent - TTF_FontAscent(run.font), piece->w, piece->h};
            SDL_BlitSurface(piece, nullptr, canvas, &dst);
            x += piece->w;
            SDL_FreeSurface(piece);
        }
    }
    entry.texture = SDL_CreateTextureFromSurface(renderer_, canvas);
    SDL_FreeSurface(canvas);
    if (!entry.texture) return false;
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    entry.width = width;
    entry.height = height;
    return true;
}

void SdlRenderer::DrawText(const TextDraw& d) {
    if (!renderer_ || clipEmpty_ || d.text.empty()) return;
    ClearIfPending();
    TTF_Font* primary = fonts_->Primary(d.format);
    if (!primary) return;
    int maxLines = 0;
    if (d.format.truncate) {
        const float pitch = std::round(static_cast<float>(TTF_FontHeight(primary)) * d.format.lineSpacing);
        maxLines = std::max(1, static_cast<int>((d.rect.height + 0.5f) / pitch));
    }
    TextEntry temporary;
    TextEntry& entry = d.owner ? texts_[d.owner] : temporary;
    const bool same = entry.texture && entry.text == d.text && entry.format == d.format &&
                      entry.wrapWidth == d.rect.width && entry.maxLines == maxLines;
    if (!same) {
        entry.text = std::string(d.text);
        entry.format = d.format;
        entry.wrapWidth = d.rect.width;
        entry.maxLines = maxLines;
        if (!RenderText(entry)) return;
    }
    entry.lastFrame = frame_;
    const int h = HorizontalIndex(d.format.alignment);
    const int v = VerticalIndex(d.format.alignment);
    const float w = static_cast<float>(entry.width);
    const float ht = static_cast<float>(entry.height);
    const float left = h == 0 ? d.rect.x : (h == 1 ? d.rect.x + (d.rect.width - w) / 2 : d.rect.xMax() - w);
    const float top = v == 0 ? d.rect.yMax() : (v == 1 ? d.rect.center().y + ht / 2 : d.rect.y + ht);
    // Whole pixels: text drawn at its own size, unscaled, stays sharp.
    const SDL_Rect dst{static_cast<int>(std::lround(left)), static_cast<int>(std::lround(static_cast<float>(frameHeight_) - top)),
                       entry.width, entry.height};
    SDL_SetTextureColorMod(entry.texture, Channel(d.color.r), Channel(d.color.g), Channel(d.color.b));
    SDL_SetTextureAlphaMod(entry.texture, Channel(d.color.a));
    SDL_RenderCopy(renderer_, entry.texture, nullptr, &dst);
    if (!d.owner) {
        SDL_DestroyTexture(temporary.texture);
    }
}

bool SdlRenderer::BeginBackground(Color clear) {
    if (!renderer_) return false;
    if (!background_ || backgroundWidth_ != frameWidth_ || backgroundHeight_ != frameHeight_) {
        if (background_) SDL_DestroyTexture(background_);
        if (scrolled_) SDL_DestroyTexture(scrolled_);
        scrolled_ = nullptr;
        background_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, frameWidth_, frameHeight_);
        backgroundWidth_ = frameWidth_;
        backgroundHeight_ = frameHeight_;
        if (!background_) {
            Log::Warning(std::string("render: no background layer, drawing it every frame: ") + SDL_GetError());
            return false;
        }
        // Copied over the whole frame as it is: it holds the clear colour too.
        SDL_SetTextureBlendMode(background_, SDL_BLENDMODE_NONE);
    }
    if (SDL_SetRenderTarget(renderer_, background_) != 0) return false;
    drawingBackground_ = true;
    SDL_SetRenderDrawColor(renderer_, Channel(clear.r), Channel(clear.g), Channel(clear.b), 255);
    SDL_RenderClear(renderer_);
    return true;
}

void SdlRenderer::EndBackground() {
    drawingBackground_ = false;
    if (renderer_) SDL_SetRenderTarget(renderer_, nullptr);
}

bool SdlRenderer::DrawBackground() {
    if (!renderer_ || !background_ || backgroundWidth_ != frameWidth_ || backgroundHeight_ != frameHeight_) return false;
    if (drawingBackground_) return false;
    if (SDL_RenderCopy(renderer_, background_, nullptr, nullptr) != 0) return false;
    // The layer is opaque and covers the frame: the clear would not show.
    clearPending_ = false;
    WarmFrame();
    return true;
}

bool SdlRenderer::ScrollBackground(int dx, int dy, Color clear) {
    if (!renderer_ || !background_ || backgroundWidth_ != frameWidth_ || backgroundHeight_ != frameHeight_) return false;
    if (!scrolled_) {
        scrolled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, backgroundWidth_,
                                      backgroundHeight_);
        if (!scrolled_) return false;
        SDL_SetTextureBlendMode(scrolled_, SDL_BLENDMODE_NONE);
    }
    if (SDL_SetRenderTarget(renderer_, scrolled_) != 0) return false;
    // y up on our side, down on SDL's.
    const SDL_Rect to{dx, -dy, backgroundWidth_, backgroundHeight_};
    const bool copied = SDL_RenderCopy(renderer_, background_, nullptr, &to) == 0;
    // What came into view: the columns and rows the copy left.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Channel(clear.r), Channel(clear.g), Channel(clear.b), 255);
    const int w = backgroundWidth_;
    const int h = backgroundHeight_;
    SDL_Rect open[2];
    int count = 0;
    if (dx < 0) open[count++] = {w + dx, 0, -dx, h};
    if (dx > 0) open[count++] = {0, 0, dx, h};
    if (dy > 0) open[count++] = {0, h - dy, w, dy};
    if (dy < 0) open[count++] = {0, 0, w, -dy};
    if (count > 0) SDL_RenderFillRects(renderer_, open, count);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer_, nullptr);
    if (!copied) return false;
    std::swap(background_, scrolled_);
    return true;
}

bool SdlRenderer::BeginBackgroundStrip(const Rect& strip, Color clear) {
    if (!renderer_ || !background_ || backgroundWidth_ != frameWidth_ || backgroundHeight_ != frameHeight_) return false;
    const int x0 = static_cast<int>(std::floor(strip.x));
    const int x1 = static_cast<int>(std::ceil(strip.xMax()));
    const int top = static_cast<int>(std::floor(static_cast<float>(frameHeight_) - strip.yMax()));
    const int bottom = static_cast<int>(std::ceil(static_cast<float>(frameHeight_) - strip.y));
    if (x1 <= x0 || bottom <= top) return false;
    if (SDL_SetRenderTarget(renderer_, background_) != 0) return false;
    // Pictures are copied pixel for pixel (an SVG is rasterised at its drawn
    // size), so cutting them at the strip's border changes none of its
    // pixels; one scaled from a raster of another size may differ by a shade
    // along that border.
    const SDL_Rect r{x0, top, x1 - x0, bottom - top};
    SDL_RenderSetClipRect(renderer_, &r);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Channel(clear.r), Channel(clear.g), Channel(clear.b), 255);
    SDL_RenderFillRect(renderer_, &r);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    drawingBackground_ = true;
    return true;
}

void SdlRenderer::EndBackgroundStrip() {
    if (!renderer_ || !drawingBackground_) return;
    drawingBackground_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    ApplyClip(clipRect());
}

void SdlRenderer::SweepTexts() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (it->second.lastFrame + kTextIdleFrames < frame_) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlRenderer::EndFrame() {
    lastCounts_ = counts_;
    if (!renderer_) return;
    ClearIfPending();
    if (frame_ % 60 == 0) {
        SweepTexts();
        SweepTurned();
    }
    if (options_.target == SdlTarget::Window) {
        SDL_RenderPresent(renderer_);
    } else {
        SDL_RenderFlush(renderer_);
    }
}

bool SdlRenderer::SaveScreenshot(const std::filesystem::path& file) {
    if (!renderer_) return false;
    ClearIfPending();
    SDL_RenderFlush(renderer_);
    SDL_Surface* shot = nullptr;
    bool owned = false;
    if (options_.target == SdlTarget::Surface) {
        shot = surface_;
    } else {
        // The whole window, bars included: SDL reads only the viewport.
        int w = 0;
        int h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        owned = shot != nullptr;
        SDL_RenderSetScale(renderer_, 1.0f, 1.0f);
        SDL_RenderSetViewport(renderer_, nullptr);
        if (shot && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) != 0) {
            SDL_FreeSurface(shot);
            shot = nullptr;
            owned = false;
        }
        ApplyFramePlacement(frameScaleX_, frameScaleY_);
    }
    if (!shot) {
        Log::Error(std::string("render: cannot read the frame for ") + file.string() + ": " + SDL_GetError());
        return false;
    }
    const int rc = IMG_SavePNG(shot, file.string().c_str());
    if (owned) SDL_FreeSurface(shot);
    if (rc != 0) {
        Log::Error("render: cannot write " + file.string() + ": " + IMG_GetError());
        return false;
    }
    return true;
}

} // namespace atl::engine
