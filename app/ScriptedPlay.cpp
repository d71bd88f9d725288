#include "app/ScriptedPlay.hpp"
#include "app/IslandScripting.hpp"
#include "game/world/WorldSetup.hpp"

#include "engine/core/Clock.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/script/EngineDumpSections.hpp"
#include "engine/script/Script.hpp"
#include "engine/script/ScriptRunner.hpp"
#include "engine/script/StateDump.hpp"
#include "engine/script/WaitConditions.hpp"
#include "game/debug/GameScripting.hpp"
#include "game/ui/GameboyScripting.hpp"
#include "game/ui/MailScripting.hpp"
#include "game/ui/ScreenScripting.hpp"
#include "game/ui/SettingScripting.hpp"
#include "game/ui/ShopScripting.hpp"
#include "game/ui/UIGameboy.hpp"

#include <CLI/CLI.hpp>

#include <iostream>

namespace atl::game {

struct ScriptedPlay::Prepared {
    engine::Script script;
};

ScriptedPlay::ScriptedPlay() = default;
ScriptedPlay::~ScriptedPlay() = default;

void ScriptedPlay::AddOptions(CLI::App& cli) {
    cli.add_option("--script", scriptFile_,
                   "Play the commands of this file (tests, bots; see docs/state-dump.md)");
    cli.add_option("--dump-state", dumpFile_,
                   "Write the game's state as JSON to this file when the game ends");
    cli.add_option("--course-seed", courseSeed_,
                   "Build every mini-game course from this seed (the same course at any frame rate)");
}

int ScriptedPlay::Prepare() {
    RegisterGameScripting(engine::StateDump::Global(), engine::WaitConditions::Global());
    RegisterScreenScripting(engine::StateDump::Global(), engine::WaitConditions::Global());
    RegisterShopScripting(engine::StateDump::Global());
    RegisterMailScripting(engine::StateDump::Global());
    RegisterSettingScripting(engine::StateDump::Global());
    RegisterGameboyScripting(engine::StateDump::Global(), engine::WaitConditions::Global());
    RegisterWorldDump(engine::StateDump::Global());
    RegisterWorldWaitConditions(engine::WaitConditions::Global());
    app::RegisterBubbleWait(engine::WaitConditions::Global());
    if (scriptFile_.empty()) return 0;
    auto prepared = std::make_unique<Prepared>();
    engine::ScriptError error;
    if (!engine::LoadScript(scriptFile_, engine::WaitConditions::Global(), prepared->script, error)) {
        std::cerr << error.Message() << "\n";
        return kBadScriptStatus;
    }
    prepared_ = std::move(prepared);
    return 0;
}

std::shared_ptr<engine::GameTimeClock> ScriptedPlay::UseGameClock() {
    if (!prepared_) return nullptr;
    if (!clock_) {
        const engine::SystemClock machine;
        clock_ = std::make_shared<engine::GameTimeClock>(machine.UtcNow(), machine.LocalOffset());
        engine::Clock::Set(clock_);
    }
    return clock_;
}

void ScriptedPlay::Attach(engine::Engine& engine) {
    engine::RegisterEngineDumpSections(engine::StateDump::Global(), engine);
    if (courseSeed_) FixGameboyCourses(engine.resources(), *courseSeed_);
    if (!prepared_) return;
    runner_ = &engine.AddSystem(std::make_unique<engine::ScriptRunner>(
        engine, std::move(prepared_->script), engine::StateDump::Global(), engine::WaitConditions::Global()));
    runner_->SetClock(clock_.get());
    runner_->SetObjectLocator(app::LocateIslandObject);
    prepared_.reset();
}

int ScriptedPlay::Finish() {
    int status = 0;
    if (runner_ && !runner_->failed() && !runner_->quitByScript() && !runner_->finished()) {
        if (const auto* command = runner_->current())
            engine::Log::Warning("script: stopped before " + scriptFile_ + ":" +
                                 std::to_string(command->line) + " (the frame limit was reached)");
    }
    if (!dumpFile_.empty()) {
        std::string error;
        if (engine::StateDump::Global().WriteFile(dumpFile_, &error)) {
            engine::Log::Debug("atoll: state dump written to " + dumpFile_);
        } else {
            std::cerr << "atoll: " << error << "\n";
            status = 1;
        }
    }
    if (runner_ && runner_->failed()) status = runner_->exitStatus();
    // The embedded server stops after this; it still holds the clock it reads.
    if (clock_) engine::Clock::Set(nullptr);
    return status;
}

} // namespace atl::game
