#pragma once

#include "engine/core/Object.hpp"
#include "engine/render/Rect.hpp"
#include "engine/render/RenderPass.hpp"
#include "engine/ui/CanvasGroup.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace atl::engine {

class Engine;
class CanvasGroup;
class Graphic;

/// Draws every active canvas of the loaded scenes over the world: canvases by
/// sorting order, and in each the graphics in tree order (a parent before its
/// children, siblings first to last), so later siblings are drawn on top.
class UiRenderPass final : public RenderPass {
public:
    explicit UiRenderPass(Engine& engine) : engine_(engine) {}
    void Draw(Renderer& renderer) override;

private:
    Engine& engine_;
    std::vector<float> alphas_;
};

/// One graphic placed on the screen by the layout phase.
struct UiLayoutEntry {
    Ref<Graphic> graphic;
    Rect screenRect;
    /// Screen pixels per canvas unit at the graphic.
    float scale = 1;
    /// The overlap of the masks above it (screen pixels); unset: none.
    std::optional<Rect> clip;
    /// Index in `UiLayoutGroups` of the nearest canvas group at or above it; −1: none.
    int group = -1;
    /// False when a canvas group above it lets pointers through.
    bool blocksRaycasts = true;
    /// False for the graphic of a mask that hides its own graphic.
    bool visible = true;
};

/// A canvas group of the layout and the group its chain continues to.
struct UiLayoutGroup {
    Ref<CanvasGroup> group;
    /// Index of the next group up the chain; −1: none.
    int parent = -1;
};

/// The layout phase: every enabled graphic on an active object of every
/// canvas, placed, in drawing order (bottom first). Each canvas is worked out
/// again when something inside it changed (`Transform::subtreeVersion` of the
/// canvas's object) or the screen size did, and kept until then, so drawing
/// and every hit test of a frame read the same placement without working it
/// out again. Kept per engine.
[[nodiscard]] const std::vector<UiLayoutEntry>& UiLayout(Engine& engine);
/// The canvas groups of the current layout (valid until it is worked out again).
[[nodiscard]] const std::vector<UiLayoutGroup>& UiLayoutGroups(Engine& engine);
/// Times this engine's layout was worked out (any canvas of it) so far.
[[nodiscard]] std::uint64_t UiLayoutBuilds(Engine& engine);

/// Calls `visit(graphic, screenRect, scale)` for every graphic of the layout,
/// in drawing order. Drawing and hit testing both walk this, so they agree on
/// what is on top.
void ForEachGraphicInDrawingOrder(Engine& engine,
                                  const std::function<void(Graphic&, const Rect&, float)>& visit);

} // namespace atl::engine
