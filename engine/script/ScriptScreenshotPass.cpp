/*
 * Makes one save attempt per arming: the path is dropped afterwards, even when saving failed.
 */
#include "engine/script/ScriptScreenshotPass.hpp"

#include "engine/render/Renderer.hpp"

namespace atl::engine {

void ScriptScreenshotPass::Draw(Renderer& renderer) {
    if (!file_) return;
    ok_ = renderer.SaveScreenshot(*file_);
    done_ = true;
    file_.reset();
}

} // namespace atl::engine
