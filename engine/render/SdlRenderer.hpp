#pragma once

#include "engine/render/Renderer.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_FRect;

namespace atl::engine {

class FontLibrary;

enum class SdlTarget {
    /// A resizable, high-DPI aware window.
    Window,
    /// An off-screen surface drawn by SDL's software renderer: no display needed.
    Surface,
};

struct SdlRendererOptions {
    SdlTarget target = SdlTarget::Surface;
    int width = 1280;
    int height = 720;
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
    /// Name of SDL's render driver ("software", "opengl", …).
    [[nodiscard]] std::string driverName() const;
    /// Text textures alive now.
    [[nodiscard]] std::size_t cachedTexts() const { return texts_.size(); }
    /// SVG rasters made at a drawn size so far.
    [[nodiscard]] std::uint64_t svgRasters() const { return svgRasters_; }
    /// Texts rendered to pixels so far (a cache miss each).
    [[nodiscard]] std::uint64_t textRenders() const { return textRenders_; }

protected:
    void ApplyClip(const std::optional<Rect>& clip) override;

private:
    explicit SdlRenderer(const SdlRendererOptions& options);
    bool Open(std::string* error);
    bool CreateSurfaceTarget(int width, int height, std::string* error);
    void DropTextures();

    struct Picture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        std::uint64_t lastFrame = 0;
    };
    struct PictureFile {
        bool loaded = false;
        bool svg = false;
        Picture natural;                 // as the file says
        std::vector<Picture> sized;      // SVG rasters at drawn sizes
    };
    std::vector<unsigned char> geometry_;  // reused vertex storage for DrawTriangles
    std::vector<int> geometryIndices_;
    bool clipEmpty_ = false;
    bool drawingBackground_ = false;  // the draws go into the kept layer
    /// A see-through fill straight on the off-screen surface; false when it cannot.
    bool BlendFillOnSurface(const SDL_FRect& dst, Color tint);
    PictureFile& File(const Texture& texture);
    SDL_Texture* PictureFor(const Texture& texture, int width, int height);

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
};

} // namespace atl::engine
