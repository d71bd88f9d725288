#pragma once

// The screens as the game runs them, for the screen and shop benchmarks: an
// engine with the screen manager, the player controller, the shipped design
// tables (texts, eggs, tiles, animals, DNA, the market, missions, the daily
// bonus, the index's rewards) and a clock that
// stands still at 2024-03-01 10:00 UTC unless a benchmark moves it. Log lines
// are swallowed. Drawn, the screens go to the software renderer's 1280×720
// off-screen surface as in the game's headless frames.

#include "engine/core/Clock.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Screen.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SdlRenderer.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiRenderPass.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "game/player/PlayerController.hpp"
#include "records/tables/DesignTables.hpp"
#include "game/tables/TableController.hpp"
#include "game/ui/FontController.hpp"
#include "game/ui/ScreenTemplates.hpp"
#include "game/ui/UIController.hpp"

#include <chrono>
#include <memory>

namespace atl::bench {

enum class Drawing { None, SoftwareSurface };

struct ScreensRig {
    engine::Engine engine;
    std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>(
        std::chrono::sys_days{std::chrono::year{2024} / 3 / 1} + std::chrono::hours(10));
    game::UIController* manager = nullptr;
    game::PlayerController* player = nullptr;
    /// The renderer when drawn.
    engine::SdlRenderer* renderer = nullptr;

    explicit ScreensRig(Drawing drawing = Drawing::None) {
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        if (drawing == Drawing::SoftwareSurface) {
            engine::Screen::SetSize(1280, 720);
            engine.AddSystem(std::make_unique<engine::EventSystem>(engine));
            auto sdl = engine::SdlRenderer::Create({.target = engine::SdlTarget::Surface, .width = 1280, .height = 720});
            renderer = sdl.get();
            auto& render = engine.AddSystem(std::make_unique<engine::RenderSystem>(engine, std::move(sdl)));
            render.AddPass(std::make_unique<engine::UiRenderPass>(engine));
        }
        engine::Clock::Set(clock);
        auto& context = game::GameContext::Of(engine);
        context.MakeCrossScene<game::RTDBConnection>();
        context.MakeCrossScene<game::TableController>();
        player = &context.MakeCrossScene<game::PlayerController>();
        context.MakeCrossScene<game::FontController>();
        game::RegisterScreenTemplates(engine.resources());
        // As play begins: the main scene's screen manager, initialised.
        manager = game::UIController::CreateInActiveScene();
        manager->Init();
        // The shipped tables, as the server sends them; read once per program.
        static const auto tables = game::DesignTables::Load(engine.resources().assetRoot() / "tables");
        if (tables.ok()) {
            const auto& d = *tables.respond->data;
            auto* t = &game::TableController::Get();
            t->ContentTable = game::TableController::ListToDictionary(d.constantlocalization);
            t->EggTable = *game::TableController::ListToDictionary(d.constantegg);
            t->TileTable = *game::TableController::ListToDictionary(d.constanttile);
            t->AnimalTable = *game::TableController::ListToDictionary(d.constantanimal);
            t->DNATable = *game::TableController::ListToDictionary(d.constantdna);
            t->MerchandiseTable = *game::TableController::ListToDictionary(d.constantmerchandise);
            t->PurchaseTable = *game::TableController::ListToDictionary(d.constantpurchase);
            t->MissionTable = *game::TableController::ListToDictionary(d.constantdailymission);
            t->DailyBonusTable = *game::TableController::ListToDictionary(d.constantdailybonus);
            t->ItemTable = *game::TableController::ListToDictionary(d.constantitem);
            t->DNAUnlockRewardTable = *game::TableController::ListToDictionary(d.constantdnaunlockreward);
            t->DNACountRewardTable = *game::TableController::ListToDictionary(d.constantdnacountreward);
        }
    }
    ~ScreensRig() {
        engine::Clock::Set(nullptr);
        engine::Log::SetSink({});
    }
    ScreensRig(const ScreensRig&) = delete;
    ScreensRig& operator=(const ScreensRig&) = delete;
};

} // namespace atl::bench
