#pragma once

namespace atl::engine {

class Renderer;

/// Something drawn over the world each frame (the user interface), in the
/// order the passes were added.
class RenderPass {
public:
    virtual ~RenderPass() = default;
    virtual void Draw(Renderer& renderer) = 0;
};

} // namespace atl::engine
