#pragma once

// Screens drawn for real at 1280x720 into an off-screen surface, with checks
// that their labels fit and a way to keep the frames in the build tree.

#include "tests/game/ui/ScreensFixture.hpp"

#include "engine/core/Screen.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SdlRenderer.hpp"
#include "engine/script/UiQuery.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiRenderPass.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

namespace atl::test {

class RenderedScreensTest : public ScreensTest {
protected:
    void AddSystems(engine::Engine& engine) override {
        engine::Screen::SetSize(1280, 720);
        engine.AddSystem(std::make_unique<engine::EventSystem>(engine));
        std::string error;
        auto sdl = engine::SdlRenderer::Create({.target = engine::SdlTarget::Surface, .width = 1280, .height = 720},
                                               &error);
        ASSERT_NE(sdl, nullptr) << error;
        render = &engine.AddSystem(std::make_unique<engine::RenderSystem>(engine, std::move(sdl)));
        render->AddPass(std::make_unique<engine::UiRenderPass>(engine));
    }

    /// Every visible label (below `within`, when given) fits its rectangle at
    /// the size it was drawn: nothing clipped, no word cut in two.
    void ExpectLabelsFit(const std::string& where, const engine::GameObject* within = nullptr) {
        const engine::UiSnapshot ui = engine::QueryUi(engine());
        for (const engine::UiLabel& label : ui.labels) {
            if (within && !label.label->transform().IsChildOf(within->transform())) continue;
            const engine::Text& text = *label.label;
            const auto* canvas = text.rectTransform()->canvas();
            const float scale = canvas ? canvas->scaleFactor() : 1.0f;
            engine::TextFormat format;
            format.font = text.font();
            format.style = text.fontStyle();
            format.size = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.resolvedFontSize()) * scale)));
            format.wrap = text.horizontalOverflow() == engine::HorizontalWrapMode::Wrap;
            format.lineSpacing = text.lineSpacing();
            const engine::TextMetrics m = render->renderer().MeasureText(text.text(), format, label.rect.width);
            SCOPED_TRACE(where + ": label " + label.name + " \"" + label.text + "\"");
            EXPECT_LE(m.height, label.rect.height + 0.5f);
            EXPECT_LE(m.width, label.rect.width + 0.5f);
            EXPECT_FALSE(m.cutWords);
        }
    }

    /// Writes the current frame to screenshots/<name>.png in the build tree.
    void Screenshot(const std::string& name) {
        const auto folder = std::filesystem::path(ATOLL_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(render->renderer().SaveScreenshot(folder / (name + ".png")));
    }

    engine::RenderSystem* render = nullptr;
};

} // namespace atl::test
