#include "engine/render/RenderSystem.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Screen.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"

#include <algorithm>
#include <cmath>

namespace atl::engine {

RenderSystem::RenderSystem(Engine& engine, std::unique_ptr<Renderer> renderer)
    : engine_(engine), renderer_(std::move(renderer)) {}

RenderSystem* RenderSystem::Current() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->GetSystem<RenderSystem>() : nullptr;
}

void RenderSystem::RequestScreenshot(std::filesystem::path file, std::optional<std::uint64_t> frame) {
    screenshotFile_ = std::move(file);
    screenshotFrame_ = frame;
    screenshotWritten_ = false;
}

void RenderSystem::Render() {
    Camera* camera = Camera::main();
    renderer_->BeginFrame(Screen::width(), Screen::height(), camera ? camera->backgroundColor() : Color{0, 0, 0, 1});
    spritesDrawn_ = 0;
    if (camera) DrawWorld();
    for (auto& pass : passes_) pass->Draw(*renderer_);

    if (screenshotFile_ && !screenshotWritten_) {
        const bool due = screenshotFrame_ ? engine_.frameCount() >= *screenshotFrame_ : engine_.quitRequested();
        if (due) {
            screenshotWritten_ = renderer_->SaveScreenshot(*screenshotFile_);
            if (screenshotWritten_) Log::Debug("render: screenshot written to " + screenshotFile_->string());
            screenshotFile_.reset();
        }
    }
    renderer_->EndFrame();
}

void RenderSystem::DrawWorld() {
    Camera& camera = *Camera::main();
    const float ppu = camera.pixelsPerUnit();
    const float cameraRotation = camera.transform().rotationZ();
    const float screenW = static_cast<float>(Screen::width());
    const float screenH = static_cast<float>(Screen::height());

    items_.clear();
    std::size_t sequence = 0;
    for (SpriteRenderer* sr : engine_.FindObjectsOfType<SpriteRenderer>()) {
        if (!sr->sprite() && !sr->size()) continue;
        items_.push_back({sr, sr->sortingOrder(), sr->transform().position().z, sequence++});
    }
    // Back to front: lower order first; within an order the farther (greater z) first.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;
        return a.sequence < b.sequence;
    });

    for (const Item& item : items_) {
        SpriteRenderer& sr = *item.renderer;
        const Transform& t = sr.transform();
        Vec2 worldSize;
        if (sr.size()) {
            worldSize = *sr.size();
        } else {
            const Vec2 px = renderer_->TextureSize(*sr.sprite());
            worldSize = px / sr.pixelsPerUnit();
        }
        const Vec3 scale = t.lossyScale();
        SpriteDraw draw;
        draw.texture = sr.sprite().get();
        draw.size = {worldSize.x * std::abs(scale.x) * ppu, worldSize.y * std::abs(scale.y) * ppu};
        if (draw.size.x <= 0 || draw.size.y <= 0) continue;
        const Vec3 p = camera.WorldToScreenPoint(t.position());
        // Cull with the circle around the picture, whatever its rotation.
        const float reach = std::hypot(draw.size.x, draw.size.y);
        if (p.x + reach < 0 || p.x - reach > screenW || p.y + reach < 0 || p.y - reach > screenH) continue;
        draw.position = p.xy();
        draw.pivot = sr.pivot();
        draw.rotation = t.rotationZ() - cameraRotation;
        draw.tint = sr.color();
        draw.flipX = sr.flipX() != (scale.x < 0);
        draw.flipY = sr.flipY() != (scale.y < 0);
        renderer_->DrawSprite(draw);
        ++spritesDrawn_;
    }
}

} // namespace atl::engine
