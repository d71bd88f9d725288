#pragma once

#include "backend/Functions.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/flow/FlowConnections.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "game/player/PlayerConnections.hpp"
#include "game/player/PlayerController.hpp"
#include "records/tables/DesignTables.hpp"
#include "records/tables/DeviceLanguage.hpp"
#include "game/tables/TableController.hpp"
#include "game/ui/FontController.hpp"
#include "game/ui/ScreenConnections.hpp"
#include "game/ui/UIConnections.hpp"
#include "game/ui/UIController.hpp"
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
    std::string contents;
    void UpdatePage() override { ++updatePages; }
    void UpdateWithResources() override { ++resourceUpdates; }
    [[nodiscard]] std::string_view ClassName() const override { return "ProbeScreen"; }
};

/// The real engine with every screen template registered, a screen manager
/// in the active scene, the real gateway on a scripted transport, the texts
/// of assets/tables loaded, a fixed clock, and the sounds and log recorded.
class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetSink([this](engine::LogLevel, std::string_view line) { log.emplace_back(line); });
        clock = std::make_shared<engine::ManualClock>(std::chrono::sys_days{std::chrono::year{2024} / 3 / 1} +
                                                      std::chrono::hours(10));
        engine::Clock::Set(clock);
        game::DeviceLanguage::Set(game::SystemLanguage::English);
        backend::Functions::SetDefaultInstance(ScriptedTransport::MakeFunctions(transport));
        game::RTDBConnection::ResetStatus();
        game::TableController::ResetStatus();
        game::PlayerController::ResetStatus();
        game::UIController::ResetStatus();
        game::FontController::ResetStatus();
        game::PlayerConnections::Reset();
        game::FlowConnections::Reset();
        game::UIConnections::Reset();

        engine_ = std::make_unique<engine::Engine>();
        AddSystems(*engine_);
        game::ConnectScreens(*engine_);
        auto& player = game::PlayerConnections::Current();
        player.PlaySE = [this](std::string_view name) { sounds.emplace_back(name); };
        player.IsGameplay = [this] { return gameplay; };
        LoadTexts();
        game::FlowConnections::Current().UIInit();
        manager = game::UIController::Find();
        ASSERT_NE(manager, nullptr);
    }

    void TearDown() override {
        engine_.reset();
        backend::Functions::SetDefaultInstance(nullptr);
        game::PlayerConnections::Reset();
        game::FlowConnections::Reset();
        game::UIConnections::Reset();
        engine::Clock::Set(nullptr);
        engine::Log::SetSink({});
    }

    /// Platform systems a test needs (drawing, input), before anything else.
    virtual void AddSystems(engine::Engine&) {}

    /// The shipped texts, as the server would send them.
    static void LoadTexts() {
        static const auto tables = game::DesignTables::Load(std::filesystem::path(ATOLL_SOURCE_DIR) / "assets/tables");
        ASSERT_TRUE(tables.ok()) << tables.error;
        auto* store = game::TableController::Instance();
        store->ContentTable = game::TableController::ListToDictionary(tables.respond->data->constantlocalization);
        ASSERT_TRUE(store->ContentTable.has_value());
    }

    /// Registers a probe screen template under the tag's path.
    void RegisterProbe(game::UITAG tag, game::UIType type, bool cache = false) {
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
    game::PlayerController& Player() { return *game::PlayerController::Instance(); }

    engine::Engine& engine() { return *engine_; }

    std::vector<std::string> log;
    std::vector<std::string> sounds;
    bool gameplay = true;
    std::shared_ptr<engine::ManualClock> clock;
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    game::UIController* manager = nullptr;

private:
    std::unique_ptr<engine::Engine> engine_;
};

} // namespace atl::test
