#pragma once

#include "engine/render/Rect.hpp"
#include "engine/render/RenderPass.hpp"

#include <functional>

namespace atl::engine {

class Engine;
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
};

/// Calls `visit(graphic, screenRect, scale)` for every enabled graphic on an
/// active object of every canvas, in drawing order (bottom first); `scale`
/// is screen pixels per canvas unit at that graphic. Drawing and hit testing
/// both walk this, so they agree on what is on top.
void ForEachGraphicInDrawingOrder(Engine& engine,
                                  const std::function<void(Graphic&, const Rect&, float)>& visit);

} // namespace atl::engine
