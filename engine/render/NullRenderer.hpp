#pragma once

#include "engine/render/Renderer.hpp"

#include <map>
#include <string>
#include <vector>

namespace atl::engine {

/// A backend that draws nothing but keeps what it was asked to draw in the
/// last frame, measures text with fixed metrics (a Latin character is half
/// the font size wide, a Chinese, Japanese or Korean one a full size; lines
/// are 1.2 sizes apart) and reads picture sizes from the files' headers.
/// For tests and for runs that need no pixels.
class NullRenderer final : public Renderer {
public:
    struct DrawnText {
        std::string text;
        TextFormat format;
        Rect rect;
        Color color;
    };

    void BeginFrame(int width, int height, Color clear) override;
    void DrawSprite(const SpriteDraw& sprite) override {
        sprites_.push_back(sprite);
        spriteClips_.push_back(clipRect());
    }
    void DrawTriangles(const TriangleDraw& triangles) override;
    void DrawText(const TextDraw& text) override;
    void EndFrame() override { ++frames_; }
    bool BeginBackground(Color) override { return true; }
    void EndBackground() override { ++backgroundBuilds_; }
    bool DrawBackground() override {
        ++backgroundDraws_;
        return true;
    }
    bool ScrollBackground(int dx, int dy, Color) override {
        scrolls_.push_back({static_cast<float>(dx), static_cast<float>(dy)});
        return true;
    }
    bool BeginBackgroundStrip(const Rect& strip, Color) override {
        strips_.push_back(strip);
        stripStarts_.push_back(sprites_.size());
        return true;
    }
    void EndBackgroundStrip() override {}
    [[nodiscard]] Vec2 TextureSize(const Texture& texture) override;
    [[nodiscard]] TextMetrics MeasureText(std::string_view text, const TextFormat& format, float wrapWidth) override;
    bool SaveScreenshot(const std::filesystem::path& file) override;

    /// What the frame being drawn (or the last finished one) holds.
    [[nodiscard]] const std::vector<SpriteDraw>& sprites() const { return sprites_; }
    [[nodiscard]] const std::vector<DrawnText>& texts() const { return texts_; }
    /// The clip in force at each of sprites() (unset: none).
    [[nodiscard]] const std::vector<std::optional<Rect>>& spriteClips() const { return spriteClips_; }
    struct DrawnTriangles {
        const Texture* texture = nullptr;
        std::vector<Vertex> vertices;
        std::vector<std::uint32_t> indices;
    };
    [[nodiscard]] const std::vector<DrawnTriangles>& triangles() const { return triangles_; }
    [[nodiscard]] int frames() const { return frames_; }
    /// Times the background layer was drawn anew / shown.
    [[nodiscard]] int backgroundBuilds() const { return backgroundBuilds_; }
    [[nodiscard]] int backgroundDraws() const { return backgroundDraws_; }
    /// Every shift of the kept layer so far, in pixels.
    [[nodiscard]] const std::vector<Vec2>& scrolls() const { return scrolls_; }
    /// The strips of the kept layer redrawn so far, and for each the index in
    /// sprites() of its first draw (in the frame it was drawn).
    [[nodiscard]] const std::vector<Rect>& strips() const { return strips_; }
    [[nodiscard]] const std::vector<std::size_t>& stripStarts() const { return stripStarts_; }

    /// Width of one line in the fixed metrics.
    [[nodiscard]] static float LineWidth(std::string_view line, int size);

protected:
    void ApplyClip(const std::optional<Rect>&) override {}

private:
    std::vector<SpriteDraw> sprites_;
    std::vector<std::optional<Rect>> spriteClips_;
    std::vector<DrawnTriangles> triangles_;
    std::vector<DrawnText> texts_;
    std::map<std::string, Vec2, std::less<>> sizes_;
    int frames_ = 0;
    int backgroundBuilds_ = 0;
    int backgroundDraws_ = 0;
    std::vector<Vec2> scrolls_;
    std::vector<Rect> strips_;
    std::vector<std::size_t> stripStarts_;
};

} // namespace atl::engine
