#pragma once

#include "backend/Functions.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "game/player/PlayerConnections.hpp"
#include "game/player/PlayerController.hpp"
#include "game/tables/TableController.hpp"
#include "tests/support/ScriptedTransport.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace atl::test {

using Payload = backend::CallPayload;

/// A player controller wired to the real gateway, whose calls go to a
/// scripted transport; a manual device clock; the log captured; the
/// connection points recording what they are told.
class PlayerTest : public ::testing::Test {
public:
    void SetUp() override {
        engine::Log::SetSink([this](engine::LogLevel, std::string_view line) { logLines.emplace_back(line); });
        engine::Clock::Set(clock);
        backend::Functions::SetDefaultInstance(ScriptedTransport::MakeFunctions(transport));
        auto& context = game::GameContext::Of(engine);
        gateway = &context.MakeCrossScene<game::RTDBConnection>();
        gateway->Init();
        gateway->AuthAccount = "acc";
        tables = &context.MakeCrossScene<game::TableController>();
        player = &context.MakeCrossScene<game::PlayerController>();
        game::PlayerConnections::Reset();
        auto& slots = game::PlayerConnections::Current();
        slots.SyncTile = [this](const std::shared_ptr<game::TileData>& tile) {
            told.push_back("SyncTile " + tile->id);
        };
        slots.PlayEggAppear = [this] { told.push_back("PlayEggAppear"); };
        slots.PlayEggBorn = [this](const std::shared_ptr<game::AnimalData>& animal) {
            told.push_back("PlayEggBorn " + animal->id);
        };
        slots.SyncEgg = [this] { told.push_back("SyncEgg"); };
        slots.forceSyncTrash = [this] { told.push_back("forceSyncTrash"); };
        slots.SetTrashProgress = [this](std::int32_t id, float progress) {
            told.push_back("SetTrashProgress " + std::to_string(id));
            progresses.push_back(progress);
        };
        slots.UpdateCurrentUI = [this] { told.push_back("UpdateCurrentUI"); };
        slots.UpdatePage = [this](std::string_view tag) { told.push_back("UpdatePage " + std::string(tag)); };
        slots.PlaySE = [this](std::string_view name) { told.push_back("PlaySE " + std::string(name)); };
        slots.IsGameplay = [this] { return gameplay; };
    }

    void TearDown() override {
        game::PlayerConnections::Reset();
        backend::Functions::SetDefaultInstance(nullptr);
        engine::Clock::Set(nullptr);
        engine::Log::SetSink({});
    }

    /// The calls the transport received.
    std::vector<RecordedCall> Calls() const { return transport->Calls(); }

    /// Finishes call `index` with the answer `text` and hands it over.
    void Answer(std::size_t index, std::string text) {
        transport->Finish(index, CallOutcome::Success(std::move(text)));
        gateway->DispatchFinished();
    }
    /// Finishes call `index` as failed and hands it over.
    void Fail(std::size_t index) {
        transport->Finish(index, CallOutcome::Fault({}));
        gateway->DispatchFinished();
    }
    /// Answers the only call sent, after checking that exactly one was sent.
    void AnswerOnly(std::string text) {
        ASSERT_EQ(Calls().size(), 1u);
        Answer(0, std::move(text));
    }

    static game::GeneralEventArgs Result(std::string text) {
        game::GeneralEventArgs args;
        args.Result = std::move(text);
        args.Code = static_cast<std::int32_t>(game::RTDBResult::Success);
        return args;
    }

    bool Logged(const std::string& line) const {
        return std::find(logLines.begin(), logLines.end(), line) != logLines.end();
    }

    /// The four answer texts that must change nothing.
    static std::vector<std::string> Unusable(const std::string& dataJson) {
        return {"", "not json", R"({"resultcode":0,"data":)" + dataJson + "}",
                R"({"resultcode":999,"data":)" + dataJson + "}", R"({"resultcode":1})"};
    }

    std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>(
        std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000)));
    engine::Engine engine;
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    game::RTDBConnection* gateway = nullptr;
    game::TableController* tables = nullptr;
    game::PlayerController* player = nullptr;
    std::vector<std::string> logLines;
    std::vector<std::string> told;
    std::vector<float> progresses;
    bool gameplay = false;
};

} // namespace atl::test
