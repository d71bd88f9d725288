#pragma once

#include "engine/render/RenderPass.hpp"

#include <filesystem>
#include <optional>

namespace atl::engine {

/// Saves the frame as PNG once it is fully drawn, when a script asked for
/// it. Added as the render system's last pass, so the picture holds the
/// world and the whole user interface.
class ScriptScreenshotPass final : public RenderPass {
public:
    /// Saves the next frame drawn to `file`.
    void Arm(std::filesystem::path file) {
        file_ = std::move(file);
        done_ = false;
        ok_ = false;
    }
    [[nodiscard]] bool armed() const { return file_.has_value(); }
    /// True once the armed frame was drawn; `ok()` tells whether it was written.
    [[nodiscard]] bool done() const { return done_; }
    [[nodiscard]] bool ok() const { return ok_; }

    void Draw(Renderer& renderer) override;

private:
    std::optional<std::filesystem::path> file_;
    bool done_ = false;
    bool ok_ = false;
};

} // namespace atl::engine
