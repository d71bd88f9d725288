#pragma once

#include "backend/Functions.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "game/player/PlayerPorts.hpp"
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

/// The player controller's ports as a test sees them: every call written to
/// `told` ("SyncTile t1", "PlaySE Jump"), the trash progress to `progresses`.
class ToldPorts final : public game::PlayerWorldPort,
                        public game::PlayerScreensPort,
                        public game::PlayerFlowPort,
                        public game::SoundPort {
public:
    ToldPorts(std::vector<std::string>& told, std::vector<float>& progresses, const bool& gameplay)
        : told_(told), progresses_(progresses), gameplay_(gameplay) {}

    /// The clean-up sequence of a cleaned trash kind; none by default.
    std::function<engine::Coroutine(std::int32_t)> completeTrash;

    void SyncTile(const std::shared_ptr<game::TileData>& tile) override { told_.push_back("SyncTile " + tile->id); }
    void PlayEggAppear() override { told_.push_back("PlayEggAppear"); }
    void PlayEggBorn(const std::shared_ptr<game::AnimalData>& animal) override {
        told_.push_back("PlayEggBorn " + animal->id);
    }
    void SyncEgg() override { told_.push_back("SyncEgg"); }
    void forceSyncTrash() override { told_.push_back("forceSyncTrash"); }
    engine::Coroutine CompleteTrash(std::int32_t trashId) override {
        return completeTrash ? completeTrash(trashId) : Nothing();
    }
    void SetTrashProgress(std::int32_t id, float progress) override {
        told_.push_back("SetTrashProgress " + std::to_string(id));
        progresses_.push_back(progress);
    }
    void UpdateCurrentUI() override { told_.push_back("UpdateCurrentUI"); }
    void UpdatePage(std::string_view tag) override { told_.push_back("UpdatePage " + std::string(tag)); }
    [[nodiscard]] bool IsGameplay() const override { return gameplay_; }
    void PlaySE(std::string_view name) override { told_.push_back("PlaySE " + std::string(name)); }

private:
    static engine::Coroutine Nothing() { co_return; }
    std::vector<std::string>& told_;
    std::vector<float>& progresses_;
    const bool& gameplay_;
};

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
        context.Fill<game::PlayerWorldPort>(ports);
        context.Fill<game::PlayerScreensPort>(ports);
        context.Fill<game::PlayerFlowPort>(ports);
        context.Fill<game::SoundPort>(ports);
    }

    void TearDown() override {
        backend::Functions::SetDefaultInstance(nullptr);
        engine::Clock::Set(nullptr);
        engine::Log::SetSink({});
    }

    /// The calls the transport received.
    std::vector<RecordedCall> Calls() const { return transport->Calls(); }

    /// Finishes call `index` with the answer `text` and hands it over.
    void Answer(std::size_t index, std::string text) {
        // Finishing a call stores its outcome, and the handler runs on dispatch. Doing both here
        // lets a test check the effects as soon as the helper returns.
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
        // A failed ASSERT returns from this helper alone, so the calling test carries on without
        // the answer.
        ASSERT_EQ(Calls().size(), 1u);
        Answer(0, std::move(text));
    }

    // The code says that the call itself succeeded, even for an empty or broken text, so a handler
    // given this has to judge the text by its content.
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
        // Pass data that would visibly change the state under test, or the check proves nothing.
        // With {"amber":1} the third text is {"resultcode":0,"data":{"amber":1}}, well formed but
        // rejected by its code; the last has a success code and no data.
        return {"", "not json", R"({"resultcode":0,"data":)" + dataJson + "}",
                R"({"resultcode":999,"data":)" + dataJson + "}", R"({"resultcode":1})"};
    }

    std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>(
        std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000)));
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    game::RTDBConnection* gateway = nullptr;
    game::TableController* tables = nullptr;
    game::PlayerController* player = nullptr;
    std::vector<std::string> logLines;
    std::vector<std::string> told;
    std::vector<float> progresses;
    bool gameplay = false;
    ToldPorts ports{told, progresses, gameplay};
    // Last, so it goes first: nothing it holds outlives the ports.
    engine::Engine engine;
};

} // namespace atl::test
