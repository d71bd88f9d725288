#pragma once

#include "engine/core/EngineSystem.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/RenderPass.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace atl::engine {

class Engine;
class SpriteRenderer;
class WorldGraphic;

/// Draws every frame at the end of the frame: the world as the main camera
/// sees it (sprite renderers in drawing order), then the passes (the user
/// interface). Owns the backend.
class RenderSystem final : public EngineSystem {
public:
    RenderSystem(Engine& engine, std::unique_ptr<Renderer> renderer);

    [[nodiscard]] Renderer& renderer() { return *renderer_; }
    void AddPass(std::unique_ptr<RenderPass> pass) { passes_.push_back(std::move(pass)); }

    /// Writes the frame as PNG to `file` when frame `frame` is drawn (unset:
    /// the frame in which the engine is asked to quit).
    void RequestScreenshot(std::filesystem::path file, std::optional<std::uint64_t> frame = {});
    /// True once a requested screenshot was written.
    [[nodiscard]] bool screenshotWritten() const { return screenshotWritten_; }

    /// Sprites drawn in the last frame (culled ones do not count, nor static
    /// ones shown from the kept background layer), with the pictures of
    /// world graphics.
    [[nodiscard]] std::size_t spritesDrawn() const { return spritesDrawn_; }
    /// Times the background layer of static sprites was drawn anew.
    [[nodiscard]] std::uint64_t backgroundBuilds() const { return backgroundBuilds_; }
    /// Times the kept layer followed a panning camera by shifting.
    [[nodiscard]] std::uint64_t backgroundScrolls() const { return backgroundScrolls_; }

    void Render() override;

    /// The render system of the current engine, or null.
    [[nodiscard]] static RenderSystem* Current();

private:
    struct Item {
        SpriteRenderer* renderer;  // null for a world graphic
        int order;
        float z;
        std::size_t sequence;
        WorldGraphic* graphic = nullptr;
    };
    void DrawWorld(const class Camera& camera, Color clear);
    /// Draws `items` as `camera` sees them, moved by `offset` pixels; only
    /// those reaching into `area` (screen pixels) when it is given.
    void DrawItems(const class Camera& camera, const std::vector<Item>& items, Vec2 offset = {},
                   const Rect* area = nullptr);
    /// Brings the kept layer to the camera by shifting it and drawing the
    /// strips that came into view; false when it has to be drawn anew.
    bool ScrollLayer(const class Camera& camera, Color clear);
    [[nodiscard]] std::uint64_t StaticSignature(const class Camera& camera) const;

    Engine& engine_;
    std::unique_ptr<Renderer> renderer_;
    std::vector<std::unique_ptr<RenderPass>> passes_;
    std::optional<std::filesystem::path> screenshotFile_;
    std::optional<std::uint64_t> screenshotFrame_;
    bool screenshotWritten_ = false;
    std::size_t spritesDrawn_ = 0;
    std::uint64_t backgroundBuilds_ = 0;
    std::uint64_t backgroundSignature_ = 0;
    bool backgroundKept_ = false;
    /// Where the camera stood (world units) for the pixels of the kept layer.
    Vec2 layerCamera_{};
    std::uint64_t backgroundScrolls_ = 0;

    // Kept to reuse their storage.
    std::vector<Item> statics_;
    std::vector<Item> dynamics_;
};

} // namespace atl::engine
