#pragma once

#include "backend/Functions.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/PhysicsSystem2D.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "game/player/PlayerPorts.hpp"
#include "game/wiring/WireGame.hpp"
#include "game/player/PlayerController.hpp"
#include "game/tables/TableController.hpp"
#include "game/world/MapBuilder.hpp"
#include "game/world/SceneController.hpp"
#include "game/world/TileBuilder.hpp"
#include "game/effects/GeneralFunction.hpp"
#include "game/effects/ResourceEffect.hpp"
#include "game/world/WorldPorts.hpp"
#include "game/world/WorldSetup.hpp"
#include "tests/support/ScriptedTransport.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace atl::test {

/// The island's ports as a world test sees them: the food, amber and seed
/// icons, the camera glides and the sounds written to `told` ("food 5",
/// "focus Egg 0 1.2", "se Jump"); the feeding effect and the pop-in as the
/// game plays them unless a test sets `boomIn`; the screens' calls go to
/// the functions a test sets (none: nothing opens, the panel reads closed).
class WorldTestPorts final : public game::WorldEffectsPort,
                             public game::WorldInputPort,
                             public game::WorldScreensPort,
                             public game::SoundPort {
public:
    explicit WorldTestPorts(std::vector<std::string>& told) : told_(told) {}

    std::function<engine::Coroutine(engine::GameObject& target, float delay)> boomIn;
    std::function<void()> showEggShop;
    std::function<bool()> mapInfoIsShow;
    std::function<void()> mapInfoClose;
    std::function<void(game::AnimalObject&)> mapInfoShow;

    void PlayFoodEffect(int n, engine::Transform&) override { told_.push_back("food " + std::to_string(n)); }
    void PlayAmberEffect(int n, engine::Transform&) override { told_.push_back("amber " + std::to_string(n)); }
    void PlaySeedEffect(int n, engine::Transform&) override { told_.push_back("seed " + std::to_string(n)); }
    void PlayFeedEffect(engine::Transform& animal) override {
        if (game::ResourceEffect* effect = game::ResourceEffect::Find()) effect->PlayFeedEffect(animal);
    }
    engine::Coroutine BoomIn(engine::GameObject& target, float delay) override {
        return boomIn ? boomIn(target, delay) : game::GeneralFunction::BoomIn(target, delay);
    }
    void CameraFocus(engine::GameObject& target, float zoom, float seconds) override {
        told_.push_back("focus " + target.name() + " " + std::to_string(zoom) + " " + std::to_string(seconds));
    }
    void ShowEggShop() override {
        if (showEggShop) showEggShop();
    }
    [[nodiscard]] bool MapInfoIsShow() const override { return mapInfoIsShow && mapInfoIsShow(); }
    void MapInfoClose() override {
        if (mapInfoClose) mapInfoClose();
    }
    void MapInfoShow(game::AnimalObject& animal) override {
        if (mapInfoShow) mapInfoShow(animal);
    }
    void PlaySE(std::string_view name) override { told_.push_back("se " + std::string(name)); }

private:
    std::vector<std::string>& told_;
};

/// The island's scene built as the main scene builds it, over a player
/// controller whose gateway calls go to a scripted transport; a manual
/// device clock; the effect, camera and sound slots recording what they are
/// asked.
class WorldTest : public ::testing::Test {
public:
    void SetUp() override {
        engine::Log::SetSink([this](engine::LogLevel, std::string_view line) { logLines.emplace_back(line); });
        engine::Clock::Set(clock);
        engine::Random::InitState(7);
        backend::Functions::SetDefaultInstance(ScriptedTransport::MakeFunctions(transport));
        auto& context = game::GameContext::Of(engine);
        gateway = &context.MakeCrossScene<game::RTDBConnection>();
        gateway->Init();
        gateway->AuthAccount = "acc";
        tables = &context.MakeCrossScene<game::TableController>();
        player = &context.MakeCrossScene<game::PlayerController>();
        game::WirePlayerToWorld(context);
        context.Fill<game::WorldEffectsPort>(ports);
        context.Fill<game::WorldInputPort>(ports);
        context.Fill<game::WorldScreensPort>(ports);
        context.Fill<game::SoundPort>(ports);
        engine.AddSystem(std::make_unique<engine::PhysicsSystem2D>(engine));
        game::RegisterWorldTemplates(engine);
    }

    void TearDown() override {
        backend::Functions::SetDefaultInstance(nullptr);
        engine::Clock::Set(nullptr);
        engine::Log::SetSink({});
    }

    /// Builds the scene and the map from the player's map record.
    void BuildIsland() {
        game::BuildWorldScene();
        scene = &game::SceneController::Get();
        builder = scene->MainMapBuilder.Get();
        scene->MapInit();
    }

    void Step(float seconds, float dt = 0.05f) {
        // Rounds to the nearest whole frame: 4.2 / 0.05 gives 84 even if the float quotient falls
        // just under it. Anything below half a frame runs no frame at all.
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) engine.Step(dt);
    }

    /// Seconds since 1970 on the game clock now.
    std::int64_t Now() const {
        // Goes through the player's game time, so start times built from it, such as Now() - 10,
        // are on the scale the waits are measured with.
        return std::chrono::duration_cast<std::chrono::seconds>(player->GameTime().time_since_epoch()).count();
    }

    // The record returned is the one the player's map holds, so a test can still set its food
    // fields after this call. The tests use kind 1 for grass and kind 3 for water.
    std::shared_ptr<game::TileData> AddTile(const std::string& id, int x, int y, int kind = 1, int view = 0) {
        auto tile = std::make_shared<game::TileData>();
        tile->id = id;
        tile->tileid = kind;
        tile->viewindex = view;
        tile->coorx = x;
        tile->coory = y;
        player->PlayerMapData->TileDatas.push_back(tile);
        return tile;
    }

    /// A square of `columns` × `rows` grass tiles from (10, 10) on.
    void AddTiles(int columns, int rows) {
        // x is the outer loop, so the records go up a column first: t0_0, t0_1, t1_0, t1_1. Tests
        // that pick a tile by index rely on this order.
        for (int x = 0; x < columns; ++x)
            for (int y = 0; y < rows; ++y) AddTile("t" + std::to_string(x) + "_" + std::to_string(y), 10 + x, 10 + y);
    }

    // With `alive` false the island shows a tombstone for the record in place of an animal.
    std::shared_ptr<game::AnimalData> AddAnimal(const std::string& id, int species, bool alive = true) {
        auto animal = std::make_shared<game::AnimalData>();
        animal->id = id;
        animal->animalid = species;
        animal->isalive = alive;
        player->PlayerAnimalDatas.push_back(animal);
        return animal;
    }

    // Fills in the table row, where `taps` becomes conditiontime. A piece on the island also needs
    // an entry in player->TrashData under the same id.
    void AddTrashKind(int id, float taps, game::RewardType reward = game::RewardType::Amber, int qty = 5) {
        game::TrashTableData kind;
        kind.id = id;
        kind.conditiontime = taps;
        kind.rewardtype = reward;
        kind.rewardqty = qty;
        tables->TrashTable.TryAdd(id, kind);
    }

    // Returns copies in the order of the calls, so the result stays valid when more calls are
    // recorded later.
    std::vector<RecordedCall> CallsTo(const std::string& function) const {
        std::vector<RecordedCall> found;
        for (const auto& call : transport->Calls())
            if (call.function == function) found.push_back(call);
        return found;
    }

    // Matches a whole recorded line, not a part of one.
    bool Told(const std::string& what) const { return std::find(told.begin(), told.end(), what) != told.end(); }

    std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>(
        std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000)));
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    game::RTDBConnection* gateway = nullptr;
    game::TableController* tables = nullptr;
    game::PlayerController* player = nullptr;
    game::SceneController* scene = nullptr;
    game::MapBuilder* builder = nullptr;
    std::vector<std::string> logLines;
    std::vector<std::string> told;
    WorldTestPorts ports{told};
    // Last, so it goes first: nothing it holds outlives the ports.
    engine::Engine engine;
};

} // namespace atl::test
