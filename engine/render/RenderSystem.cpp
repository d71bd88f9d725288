/*
 * Draws a frame: the world through the main camera, then the passes on top, then a screenshot if
 * one is due. Static sprites go into a background layer that the renderer keeps between frames; a
 * signature of their state decides whether it can be reused, and a camera pan shifts it and
 * redraws just the uncovered strips. Dynamic sprites and world graphics are drawn over it afresh.
 * DrawWorld must fill and sort statics_ before taking the signature or scrolling, since both walk
 * that list.
 */
#include "engine/render/RenderSystem.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Screen.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/WorldGraphic.hpp"

#include <algorithm>
#include <cmath>

namespace atl::engine {

RenderSystem::RenderSystem(Engine& engine, std::unique_ptr<Renderer> renderer)
    : engine_(engine), renderer_(std::move(renderer)) {}

RenderSystem* RenderSystem::Current() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->GetSystem<RenderSystem>() : nullptr;
}

// A new request replaces a pending one. Without a frame number the picture is taken once the
// engine has been asked to quit.
void RenderSystem::RequestScreenshot(std::filesystem::path file, std::optional<std::uint64_t> frame) {
    screenshotFile_ = std::move(file);
    screenshotFrame_ = frame;
    screenshotWritten_ = false;
}

void RenderSystem::Render() {
    Camera* camera = Camera::main();
    const Color clear = camera ? camera->backgroundColor() : Color{0, 0, 0, 1};
    renderer_->BeginFrame(Screen::width(), Screen::height(), clear);
    spritesDrawn_ = 0;
    // Without a camera the layer is given up, so the next frame that has one rebuilds it.
    if (camera) DrawWorld(*camera, clear);
    else backgroundKept_ = false;
    for (auto& pass : passes_) pass->Draw(*renderer_);

    if (screenshotFile_ && !screenshotWritten_) {
        // The comparison is "at least", so a request for a frame already past is met by the next
        // one rendered.
        const bool due = screenshotFrame_ ? engine_.frameCount() >= *screenshotFrame_ : engine_.quitRequested();
        if (due) {
            // Saved after the passes and before EndFrame, so the picture includes the user
            // interface.
            screenshotWritten_ = renderer_->SaveScreenshot(*screenshotFile_);
            if (screenshotWritten_) Log::Debug("render: screenshot written to " + screenshotFile_->string());
            // Cleared on failure too: a request gets one attempt.
            screenshotFile_.reset();
        }
    }
    renderer_->EndFrame();
}

namespace {

// FNV-1a over the raw bytes of the values. Types added here must have no padding, whose bytes
// could differ between equal values and force redraws.
struct Hasher {
    std::uint64_t h = 1469598103934665603ull;
    template <class T>
    void Add(const T& value) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            h ^= bytes[i];
            h *= 1099511628211ull;
        }
    }
};

} // namespace

std::uint64_t RenderSystem::StaticSignature(const Camera& camera) const {
    // Everything that shows in the background layer but the camera's place
    // (a pan shifts the layer); any change redraws it.
    Hasher hash;
    hash.Add(camera.transform().rotationZ());
    hash.Add(camera.orthographicSize());
    hash.Add(camera.backgroundColor());
    hash.Add(Screen::width());
    hash.Add(Screen::height());
    // The list is hashed in drawing order, so a sprite added, removed or reordered changes the
    // result. Its items come from SpriteRenderers, so renderer is set.
    for (const Item& item : statics_) {
        const SpriteRenderer& sr = *item.renderer;
        const Transform& t = sr.transform();
        hash.Add(&sr);
        hash.Add(sr.sprite().get());
        hash.Add(t.position());
        hash.Add(t.lossyScale());
        hash.Add(t.rotationZ());
        hash.Add(sr.color());
        hash.Add(sr.flipX());
        hash.Add(sr.flipY());
        hash.Add(sr.pivot());
        // An unset size is hashed as -1, -1 to tell it from a set size of zero.
        hash.Add(sr.size().value_or(Vec2{-1, -1}));
        hash.Add(sr.pixelsPerUnit());
        hash.Add(sr.sortingOrder());
    }
    return hash.h;
}

void RenderSystem::DrawWorld(const Camera& camera, Color clear) {
    statics_.clear();
    dynamics_.clear();
    std::size_t sequence = 0;
    for (SpriteRenderer* sr : engine_.FindObjectsOfType<SpriteRenderer>()) {
        // A renderer with a size but no sprite is still drawn, with a null texture; lacking both,
        // it has no extent to draw.
        if (!sr->sprite() && !sr->size()) continue;
        (sr->isStatic() ? statics_ : dynamics_).push_back({sr, sr->sortingOrder(), sr->transform().position().z, sequence++});
    }
    for (WorldGraphic* g : engine_.FindObjectsOfType<WorldGraphic>()) {
        if (g->HasContent()) dynamics_.push_back({nullptr, g->sortingOrder(), g->transform().position().z, sequence++, g});
    }
    // Back to front: lower order first; within an order the farther (greater z) first.
    const auto backToFront = [](const Item& a, const Item& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;
        // std::sort does not keep the order of equal items; the sequence number does, which also
        // stops ties from swapping between frames.
        return a.sequence < b.sequence;
    };
    std::sort(statics_.begin(), statics_.end(), backToFront);
    std::sort(dynamics_.begin(), dynamics_.end(), backToFront);

    if (statics_.empty()) {
        backgroundKept_ = false;
    } else {
        const std::uint64_t signature = StaticSignature(camera);
        // The order of the tests matters: ScrollLayer alters and shows the layer, so it may run
        // only while the layer is kept and its signature still holds.
        bool shown = backgroundKept_ && signature == backgroundSignature_ && ScrollLayer(camera, clear);
        if (!shown) {
            const Vec3 c = camera.transform().position();
            // The layer is drawn for exactly this camera place; later pans are measured from it.
            layerCamera_ = {c.x, c.y};
            if (renderer_->BeginBackground(clear)) {
                DrawItems(camera, statics_);
                renderer_->EndBackground();
                ++backgroundBuilds_;
                backgroundSignature_ = signature;
                backgroundKept_ = renderer_->DrawBackground();
            } else {
                backgroundKept_ = false;
            }
            // Reached when the renderer cannot build or show a layer: the static sprites are then
            // drawn straight into the frame.
            if (!backgroundKept_) DrawItems(camera, statics_);
        }
    }
    DrawItems(camera, dynamics_);
}

// Shows the kept layer at the camera's new place. False sends DrawWorld to a full rebuild, which
// also resets layerCamera_, so giving up halfway through a scroll leaves nothing stale.
bool RenderSystem::ScrollLayer(const Camera& camera, Color clear) {
    const Vec3 c = camera.transform().position();
    const float ppu = camera.pixelsPerUnit();
    // The layer moves by whole pixels: it stays drawn for a camera place a
    // whole number of pixels from the first one, within half a pixel of the
    // camera.
    const int dx = static_cast<int>(std::lround((c.x - layerCamera_.x) * ppu));
    const int dy = static_cast<int>(std::lround((c.y - layerCamera_.y) * ppu));
    if (dx == 0 && dy == 0) return renderer_->DrawBackground();
    const int w = Screen::width();
    const int h = Screen::height();
    // Turned views, and jumps that show mostly new ground, are drawn anew.
    if (camera.transform().rotationZ() != 0 || std::abs(dx) * 2 >= w || std::abs(dy) * 2 >= h) return false;
    // The picture moves against the camera: a pan to the right shifts it left.
    if (!renderer_->ScrollBackground(-dx, -dy, clear)) return false;
    // Advancing by the whole pixels moved, not to the camera itself, keeps the rounding remainder
    // for the next frame, so small errors do not add up.
    layerCamera_.x += static_cast<float>(dx) / ppu;
    layerCamera_.y += static_cast<float>(dy) / ppu;
    // New strips must line up with the shifted pixels, not with the camera. In the example the
    // layer stands 0.2 pixels behind it, so sprites are drawn 0.2 pixels further right.
    const Vec2 offset{(c.x - layerCamera_.x) * ppu, (c.y - layerCamera_.y) * ppu};
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Rect strips[2];
    int count = 0;
    // With dx = 7 on a screen 1280 wide, the uncovered strip starts at 1273 and is 7 wide. A
    // diagonal pan adds a second strip for dy.
    if (dx > 0) strips[count++] = {fw - static_cast<float>(dx), 0, static_cast<float>(dx), fh};
    if (dx < 0) strips[count++] = {0, 0, static_cast<float>(-dx), fh};
    if (dy > 0) strips[count++] = {0, fh - static_cast<float>(dy), fw, static_cast<float>(dy)};
    if (dy < 0) strips[count++] = {0, 0, fw, static_cast<float>(-dy)};
    for (int i = 0; i < count; ++i) {
        if (!renderer_->BeginBackgroundStrip(strips[i], clear)) return false;
        DrawItems(camera, statics_, offset, &strips[i]);
        renderer_->EndBackgroundStrip();
    }
    ++backgroundScrolls_;
    return renderer_->DrawBackground();
}

void RenderSystem::DrawItems(const Camera& camera, const std::vector<Item>& items, Vec2 offset, const Rect* area) {
    const float ppu = camera.pixelsPerUnit();
    const float cameraRotation = camera.transform().rotationZ();
    const float screenW = static_cast<float>(Screen::width());
    const float screenH = static_cast<float>(Screen::height());
    for (const Item& item : items) {
        // Graphics draw themselves and ignore offset and area; they sit in dynamics_, which is
        // drawn with neither.
        if (item.graphic) {
            spritesDrawn_ += item.graphic->DrawWorld(*renderer_, camera);
            continue;
        }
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
        // Scale signs are dropped here and come back as flips below.
        draw.size = {worldSize.x * std::abs(scale.x) * ppu, worldSize.y * std::abs(scale.y) * ppu};
        if (draw.size.x <= 0 || draw.size.y <= 0) continue;
        Vec3 p = camera.WorldToScreenPoint(t.position());
        p.x += offset.x;
        p.y += offset.y;
        // Cull with the circle around the picture, whatever its rotation.
        const float reach = std::hypot(draw.size.x, draw.size.y);
        if (p.x + reach < 0 || p.x - reach > screenW || p.y + reach < 0 || p.y - reach > screenH) continue;
        if (area && (p.x + reach < area->x || p.x - reach > area->xMax() || p.y + reach < area->y ||
                     p.y - reach > area->yMax())) {
            continue;
        }
        draw.position = p.xy();
        draw.pivot = sr.pivot();
        // The view turns with the camera, so a sprite turned as far as the camera appears upright.
        draw.rotation = t.rotationZ() - cameraRotation;
        draw.tint = sr.color();
        // A negative scale mirrors the picture, and together with flipX the two cancel out.
        draw.flipX = sr.flipX() != (scale.x < 0);
        draw.flipY = sr.flipY() != (scale.y < 0);
        renderer_->DrawSprite(draw);
        ++spritesDrawn_;
    }
}

} // namespace atl::engine
