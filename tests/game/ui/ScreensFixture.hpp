#pragma once

#include "engine/core/Clock.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/flow/FlowPorts.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "game/player/PlayerPorts.hpp"
#include "game/player/PlayerController.hpp"
#include "records/tables/DesignTables.hpp"
#include "game/tables/TableController.hpp"
#include "game/ui/FontController.hpp"
#include "game/ui/ScreenTemplates.hpp"
#include "game/ui/ScreensPorts.hpp"
#include "game/ui/UIController.hpp"
#include "game/wiring/WireGame.hpp"
#include "tests/support/ScriptedTransport.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace atl::test {

/// A screen for the stack tests: counts its refreshes and holds a text that
/// stands for its contents.
class ProbeScreen : public game::UIControllerBasic {
public:
    int updatePages = 0;
    int resourceUpdates = 0;
    // Nothing in this class writes it, so a newly made probe starts empty while a reused one still
    // holds what a test put there.
    std::string contents;
    void UpdatePage() override { ++updatePages; }
    void UpdateWithResources() override { ++resourceUpdates; }
    [[nodiscard]] std::string_view ClassName() const override { return "ProbeScreen"; }
};

/// The screens' ports in a screen test: the sounds they ask for go to
/// `sounds`, whether the game is in play is the test's `gameplay`, and
/// their calls into the island and the camera go to the functions a test
/// sets (none: nothing happens, as without an island).
class ScreenTestPorts final : public game::SoundPort,
                              public game::PlayerFlowPort,
                              public game::ScreensWorldPort,
                              public game::ScreensInputPort {
public:
    ScreenTestPorts(std::vector<std::string>& sounds, const bool& gameplay) : sounds_(sounds), gameplay_(gameplay) {}

    std::function<void(game::Vec2Int)> showIndicator;
    std::function<void()> closeIndicator;
    std::function<void(const std::shared_ptr<game::AnimalData>&)> playFeedEffect;
    std::function<void(const std::shared_ptr<game::AnimalData>&)> removeAnimal;
    std::function<void(const std::shared_ptr<game::TileData>&)> destropyTile;
    std::function<void(bool)> setCameraStopControl;

    void PlaySE(std::string_view name) override { sounds_.emplace_back(name); }
    [[nodiscard]] bool IsGameplay() const override { return gameplay_; }
    void ShowIndicator(game::Vec2Int at) override {
        if (showIndicator) showIndicator(at);
    }
    void CloseIndicator() override {
        if (closeIndicator) closeIndicator();
    }
    void PlayFeedEffect(const std::shared_ptr<game::AnimalData>& animal) override {
        if (playFeedEffect) playFeedEffect(animal);
    }
    void RemoveAnimal(const std::shared_ptr<game::AnimalData>& animal) override {
        if (removeAnimal) removeAnimal(animal);
    }
    void DestropyTile(const std::shared_ptr<game::TileData>& tile) override {
        if (destropyTile) destropyTile(tile);
    }
    void SetCameraStopControl(bool stop) override {
        if (setCameraStopControl) setCameraStopControl(stop);
    }

private:
    std::vector<std::string>& sounds_;
    const bool& gameplay_;
};

/// The real engine with every screen template registered, a screen manager
/// in the active scene, the real gateway on a scripted transport, the texts
/// of assets/tables loaded, a fixed clock, and the sounds and log recorded.
///
/// Everything lives in the test's own engine and its game context (the
/// managers, the ports, the gateway's transport, the clock): a new engine
/// starts clean, so nothing is reset by hand. The one process-wide thing it
/// touches is the log's sink, to read the lines, and it gives it back.
class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetSink([this](engine::LogLevel, std::string_view line) { log.emplace_back(line); });
        clock = std::make_shared<engine::ManualClock>(std::chrono::sys_days{std::chrono::year{2024} / 3 / 1} +
                                                      std::chrono::hours(10));

        engine_ = std::make_unique<engine::Engine>();
        AddSystems(*engine_);
        auto& context = game::GameContext::Of(*engine_);
        context.SetClock(clock);
        context.MakeCrossScene<game::RTDBConnection>().UseFunctions(ScriptedTransport::MakeFunctions(transport));
        context.MakeCrossScene<game::TableController>();
        context.MakeCrossScene<game::PlayerController>();
        context.MakeCrossScene<game::FontController>();
        game::RegisterScreenTemplates(engine_->resources());
        game::WireFlowToScreens(context);
        game::WirePlayerToScreens(context);
        context.Fill<game::SoundPort>(ports);
        context.Fill<game::PlayerFlowPort>(ports);
        context.Fill<game::ScreensWorldPort>(ports);
        context.Fill<game::ScreensInputPort>(ports);
        LoadTexts();
        game::CurrentPort<game::FlowScreensPort>()->UIInit();
        manager = game::UIController::TryGet();
        ASSERT_NE(manager, nullptr);
    }

    void TearDown() override {
        engine_.reset();
        engine::Log::SetSink({});
    }

    /// Platform systems a test needs (drawing, input), before anything else.
    virtual void AddSystems(engine::Engine&) {}

    /// The shipped texts, as the server would send them.
    static void LoadTexts() {
        static const auto tables = game::DesignTables::Load(std::filesystem::path(ATOLL_SOURCE_DIR) / "assets/tables");
        ASSERT_TRUE(tables.ok()) << tables.error;
        auto* store = &game::TableController::Get();
        store->ContentTable = game::TableController::ListToDictionary(tables.respond->data->constantlocalization);
        ASSERT_TRUE(store->ContentTable.has_value());
    }

    /// Registers a probe screen template under the tag's path.
    void RegisterProbe(game::UITAG tag, game::UIType type, bool cache = false) {
        // The template runs later, when the screen is first asked for, so type and cache are
        // captured by value.
        engine_->resources().RegisterTemplate(game::UIController::TemplatePath(tag), [type, cache](engine::Transform* parent) {
            auto* object = engine::GameObject::Create("Probe", parent);
            object->AddComponent<engine::RectTransform>()->Stretch();
            auto* screen = object->AddComponent<ProbeScreen>();
            screen->uiType = type;
            screen->isCache = cache;
            return object;
        });
    }
    ProbeScreen* Probe(game::UITAG tag) { return manager->GetController<ProbeScreen>(tag); }

    void Frames(int count, float dt = 0.05f) {
        for (int i = 0; i < count; ++i) engine_->Step(dt);
    }
    int Count(const std::string& sound) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound));
    }
    std::vector<game::UIControllerBasic*> Stack() const {
        std::vector<game::UIControllerBasic*> out;
        for (const auto& ref : manager->UIStack) out.push_back(ref.Get());
        return out;
    }
    game::PlayerController& Player() { return game::PlayerController::Get(); }

    engine::Engine& engine() { return *engine_; }

    std::vector<std::string> log;
    std::vector<std::string> sounds;
    bool gameplay = true;
    ScreenTestPorts ports{sounds, gameplay};
    std::shared_ptr<engine::ManualClock> clock;
    // Made together with the fixture, so it already exists when SetUp hands it to the functions,
    // and each test starts with a transport of its own.
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    // Not owned. It is set at the end of SetUp and must not be used once TearDown has destroyed
    // the engine.
    game::UIController* manager = nullptr;

private:
    std::unique_ptr<engine::Engine> engine_;
};

} // namespace atl::test
