// The effect templates drawn by the real renderer, off screen.

#include "../../engine/ui/PngPixels.hpp"

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SdlRenderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiRenderPass.hpp"
#include "game/effects/ResourceEffect.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace atl::game {
namespace {

using engine::GameObject;
using engine::Vec3;

// In 8-bit channels this is 51, 102, 204 (0.2, 0.4 and 0.8 of 255), the values IsSky compares
// with, so the two must change together.
constexpr engine::Color kSky{0.2f, 0.4f, 0.8f, 1};

// The alpha byte is ignored, and each channel may be off by 2, so small rounding differences in
// the shot do not turn sky into paint.
bool IsSky(std::uint32_t argb) {
    const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return std::abs(r - 51) <= 2 && std::abs(g - 102) <= 2 && std::abs(b - 204) <= 2;
}

/// Pixels around (x, y) (from the bottom) that are not the sky.
int Painted(const engine::testing::PngPixels& shot, int cx, int cy, int radius) {
    // The square is 2 * radius + 1 pixels a side, so radius 12 covers 625 pixels; those outside
    // the shot are skipped and count as not painted.
    int painted = 0;
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x)
            if (x >= 0 && y >= 0 && x < shot.width && y < shot.height && !IsSky(shot.At(x, y))) ++painted;
    return painted;
}

TEST(EffectsDrawing, FlyingIconsAndTheFeedingEffectAreDrawnWhereTheyAre) {
    engine::Screen::SetSize(1280, 720);
    engine::Engine engine;
    engine.AddSystem(std::make_unique<engine::AudioSystem>(engine::AudioOutput::None));
    std::string error;
    auto sdl = engine::SdlRenderer::Create(
        {.target = engine::SdlTarget::Surface, .width = 1280, .height = 720}, &error);
    ASSERT_TRUE(sdl) << error;
    auto& render = engine.AddSystem(std::make_unique<engine::RenderSystem>(engine, std::move(sdl)));
    render.AddPass(std::make_unique<engine::UiRenderPass>(engine));
    RegisterEffectTemplates(engine.resources());
    engine::Random::InitState(99);

    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetPosition({0, 0, -10});
    cameraObject->AddComponent<engine::Camera>()->SetBackgroundColor(kSky);
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::RectTransform>();
    ResourceEffect& effect = *ResourceEffect::Create(canvas->transform());

    GameObject* animal = GameObject::Create("Animal");
    animal->transform().SetPosition({-3, -1, 0});
    effect.PlayFeedEffect(animal->transform());
    effect.PlayAmberEffect(3, Vec3{900, 200, 0});
    effect.PlaySeedEffect(3, Vec3{300, 500, 0});
    // 14 frames make 0.7 s: past the longest wait of 0.5 s before an icon shows, and well before
    // the first one reaches its counter and is removed.
    for (int i = 0; i < 14; ++i)
        engine.Step(0.05f); // every icon out, scattering

    const auto file = std::filesystem::path(ATOLL_BINARY_DIR) / "effects_in_flight.png";
    // The shot is asked for by frame number, one ahead, so the next Step draws and saves it; the
    // icon positions read below belong to that same frame.
    render.RequestScreenshot(file, engine.frameCount() + 1);
    engine.Step(0.05f);
    const auto shot = engine::testing::PngPixels::Load(file);
    ASSERT_FALSE(shot.empty());

    // Three amber and three seed icons; the feeding effect hangs on the animal, so it is not among
    // these children.
    ASSERT_EQ(effect.transform().childCount(), 6u);
    for (std::size_t i = 0; i < effect.transform().childCount(); ++i) {
        GameObject& icon = effect.transform().GetChild(i).gameObject();
        const Vec3 p = effect.PointOf(icon); // canvas units are screen pixels at 1280×720
        // More than 300 of the 625 pixels must differ from the sky, so nearly half the square
        // around the icon's point has to be covered.
        EXPECT_GT(Painted(shot, static_cast<int>(p.x), static_cast<int>(p.y), 12), 300) << icon.name();
    }
    // The heart rises above the animal's feet.
    auto* camera = engine::Camera::main();
    const Vec3 feet = camera->WorldToScreenPoint(animal->transform().position());
    int above = 0;
    // Six squares of 21 by 21 pixels, centred 60 to 160 pixels above the feet; neighbours share
    // one row, whose pixels can count twice.
    for (int dy = 60; dy <= 160; dy += 20)
        above += Painted(shot, static_cast<int>(feet.x), static_cast<int>(feet.y) + dy, 10);
    EXPECT_GT(above, 200);
    // Far from everything: the sky.
    EXPECT_EQ(Painted(shot, 640, 700, 10), 0);
}

} // namespace
} // namespace atl::game
