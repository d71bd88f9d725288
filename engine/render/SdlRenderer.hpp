#pragma once

#include "engine/core/Letterbox.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/SoftwareBlit.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_FRect;

namespace atl::engine {

class FontLibrary;

enum class SdlTarget {
    /// A resizable, high-DPI aware window. The frame keeps the reference
    /// canvas's shape (`Letterbox`): drawn at the window's full pixel density,
    /// centred, with black bars where the window's shape differs.
    Window,
    /// An off-screen surface drawn by SDL's software renderer: no display needed.
    Surface,
};

struct SdlRendererOptions {
    SdlTarget target = SdlTarget::Surface;
    /// The surface's size in pixels, or the window's (not full screen) in window points.
    int width = 1280;
    int height = 720;
    /// The window opens covering the display (SDL's desktop full screen).
    bool fullscreen = false;
    std::string title = "atoll";
    /// SVG pictures are rasterised at the size they are drawn; at most this
    /// many new rasters per frame (the others are scaled from the nearest).
    int svgRastersPerFrame = 16;
};

/// The SDL2 backend: SDL_image for pictures (PNG, SVG), SDL_ttf with
/// fontconfig for text. Pictures are cached per file (SVGs per drawn size as
/// well); each label's text is rendered to a texture once and reused until
/// it changes. Main loop only.
class SdlRenderer final : public Renderer {
public:
    /// Opens the window or the surface; null, with `error` set, when SDL fails.
    [[nodiscard]] static std::unique_ptr<SdlRenderer> Create(const SdlRendererOptions& options, std::string* error = nullptr);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void BeginFrame(int width, int height, Color clear) override;
    void DrawSprite(const SpriteDraw& sprite) override;
    void DrawTriangles(const TriangleDraw& triangles) override;
    void DrawText(const TextDraw& text) override;
    void EndFrame() override;
    bool BeginBackground(Color clear) override;
    void EndBackground() override;
    bool DrawBackground() override;
    bool ScrollBackground(int dx, int dy, Color clear) override;
    bool BeginBackgroundStrip(const Rect& strip, Color clear) override;
    void EndBackgroundStrip() override;
    [[nodiscard]] Vec2 TextureSize(const Texture& texture) override;
    [[nodiscard]] TextMetrics MeasureText(std::string_view text, const TextFormat& format, float wrapWidth) override;
    bool SaveScreenshot(const std::filesystem::path& file) override;

    [[nodiscard]] SdlTarget target() const { return options_.target; }
    [[nodiscard]] SDL_Window* window() const { return window_; }
    /// What is worth remembering of the window for the next start.
    struct WindowState {
        /// The size it has when not full screen (nor maximised), in window points.
        int width = 0;
        int height = 0;
        bool fullscreen = false;
    };
    /// The window as of the last frame begun; none on the off-screen surface.
    [[nodiscard]] std::optional<WindowState> windowState() const;
    /// Where the last frame begun sits in the window's drawing area (pixels).
    [[nodiscard]] FramePlacement framePlacement() const { return placement_; }
    /// Name of SDL's render driver ("software", "opengl", …).
    [[nodiscard]] std::string driverName() const;
    /// Text textures alive now.
    [[nodiscard]] std::size_t cachedTexts() const { return texts_.size(); }
    /// SVG rasters made at a drawn size so far.
    [[nodiscard]] std::uint64_t svgRasters() const { return svgRasters_; }
    /// How the pictures of the last finished frame were drawn.
    struct DrawCounts {
        /// By the renderer's own blits: pixel for pixel (mirrored or not) …
        std::uint32_t copies = 0;
        /// … copies of a turned picture kept from an earlier frame …
        std::uint32_t turnedCopies = 0;
        /// … or filtered through a turn or stretch.
        std::uint32_t filtered = 0;
        /// Frame pixels the filtered ones covered (their rectangles).
        std::uint64_t filteredPixels = 0;
        /// By SDL's copies.
        std::uint32_t sdl = 0;
    };
    [[nodiscard]] const DrawCounts& lastFrameCounts() const { return lastCounts_; }
    /// Bytes of picture pixels kept for drawing onto the off-screen surface
    /// (besides SDL's own copies).
    [[nodiscard]] std::size_t rasterBytes() const { return rasterBytes_; }
    /// Turned copies of parts kept now, and their bytes.
    [[nodiscard]] std::size_t turnedCopiesKept() const { return turned_.size(); }
    [[nodiscard]] std::size_t turnedBytes() const { return turnedBytes_; }
    /// Off: every picture goes through SDL's copies, as on a window (for
    /// comparing the two). On by default on the off-screen surface.
    void SetOwnBlits(bool on) { ownBlits_ = on; }
    /// Texts rendered to pixels so far (a cache miss each).
    [[nodiscard]] std::uint64_t textRenders() const { return textRenders_; }

protected:
    void ApplyClip(const std::optional<Rect>& clip) override;

private:
    explicit SdlRenderer(const SdlRendererOptions& options);
    bool Open(std::string* error);
    bool CreateSurfaceTarget(int width, int height, std::string* error);
    /// Draws into the frame's place in the window, at `scale` frame pixels
    /// per output pixel.
    void ApplyFramePlacement(float scaleX, float scaleY);
    void DropTextures();

    struct Picture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        std::uint64_t lastFrame = 0;
        /// The same pixels for the renderer's own blits (off-screen surface only).
        Raster raster;
        /// Names this raster among all made (keys the turned copies).
        std::uint64_t serial = 0;
    };
    /// A part's picture turned by a whole step and drawn at one size, kept to
    /// be copied: skeletons of one kind turn their parts through the same
    /// angles again and again.
    struct TurnedKey {
        std::uint64_t picture = 0;
        std::uint16_t width = 0;
        std::uint16_t height = 0;
        std::int16_t steps = 0;
        std::uint8_t flips = 0;
        bool operator==(const TurnedKey&) const = default;
    };
    struct TurnedKeyHash {
        std::size_t operator()(const TurnedKey& k) const {
            return std::hash<std::uint64_t>()(k.picture * 0x9E3779B97F4A7C15ull ^
                                              (static_cast<std::uint64_t>(k.width) << 40 | static_cast<std::uint64_t>(k.height) << 24 |
                                               static_cast<std::uint64_t>(static_cast<std::uint16_t>(k.steps)) << 8 | k.flips));
        }
    };
    struct Turned {
        Raster raster;
        /// Where the picture's centre lies in it, in its pixels from its top-left corner.
        double centreX = 0;
        double centreY = 0;
        std::uint64_t lastFrame = 0;
    };
    /// The kept turned copy for this draw, made if the frame's budget allows;
    /// null: draw it filtered.
    const Turned* TurnedFor(const Picture& picture, const SpriteDraw& sprite, float rotation, bool flipX, bool flipY);
    void SweepTurned();
    /// A drawn size asked for by draws of varying size: on how many frames,
    /// the last of them when.
    struct WantedSize {
        int width = 0;
        int height = 0;
        std::uint32_t frames = 0;
        std::uint64_t last = 0;
    };
    struct PictureFile {
        bool loaded = false;
        bool svg = false;
        Picture natural;                 // as the file says
        std::vector<Picture> sized;      // SVG rasters at drawn sizes
        std::vector<WantedSize> wanted;  // of the draws of varying size
    };
    std::vector<unsigned char> geometry_;  // reused vertex storage for DrawTriangles
    std::vector<int> geometryIndices_;
    bool clipEmpty_ = false;
    bool clearPending_ = false;  // BeginFrame's clear, not yet done
    Color clearColor_{};
    void ClearIfPending();
    void WarmFrame();
    bool drawingBackground_ = false;  // the draws go into the kept layer
    /// A see-through fill straight on the off-screen surface; false when it cannot.
    bool BlendFillOnSurface(const SDL_FRect& dst, Color tint);
    PictureFile& File(const Texture& texture);
    /// The raster to draw `texture` at `width` × `height` pixels: an SVG's
    /// raster of that size (made within the frame's budget), else the
    /// nearest one kept.
    const Picture* PictureFor(const Texture& texture, int width, int height);
    /// For a drawn size that changes from frame to frame: the raster of the
    /// size step at or above the drawn size (steps of √2 in scale).
    const Picture* PictureForStep(const Texture& texture, Vec2 drawnSize);
    bool MakePicture(SDL_Surface* surface, Picture& picture);
    void DropPicture(Picture& picture);
    /// Draws onto the off-screen surface with the renderer's own blits;
    /// false when they do not apply (SDL draws it then).
    bool BlitSprite(const SpriteDraw& sprite, const SDL_FRect& dst);
    [[nodiscard]] BlitTarget Target() const;

    struct TextEntry {
        std::string text;
        TextFormat format;
        float wrapWidth = 0;
        int maxLines = 0;
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        std::uint64_t lastFrame = 0;
    };
    /// Renders the text's lines (white) to a texture.
    bool RenderText(TextEntry& entry);
    void SweepTexts();

    SdlRendererOptions options_;
    SDL_Window* window_ = nullptr;
    FramePlacement placement_;
    WindowState windowState_;
    float frameScaleX_ = 1;
    float frameScaleY_ = 1;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Texture* background_ = nullptr;
    SDL_Texture* scrolled_ = nullptr;  // the layer's next place while it is moved
    SDL_Texture* white_ = nullptr;  // 1×1, for turned rectangles
    int backgroundWidth_ = 0;
    int backgroundHeight_ = 0;
    bool videoStarted_ = false;
    bool ttfStarted_ = false;
    std::unique_ptr<FontLibrary> fonts_;
    std::map<std::string, PictureFile, std::less<>> pictures_;
    std::map<const void*, TextEntry> texts_;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    std::uint64_t frame_ = 0;
    int rastersThisFrame_ = 0;
    std::uint64_t textRenders_ = 0;
    std::uint64_t svgRasters_ = 0;
    std::size_t rasterBytes_ = 0;
    std::uint64_t pictureSerial_ = 0;
    std::unordered_map<TurnedKey, Turned, TurnedKeyHash> turned_;
    std::size_t turnedBytes_ = 0;
    int turnsThisFrame_ = 0;
    DrawCounts counts_;
    DrawCounts lastCounts_;
    bool ownBlits_ = true;
};

} // namespace atl::engine
