/*
 * Carries a scripted run from the command line to the exit status. Prepare reads the script into
 * prepared_, UseGameClock installs a clock while prepared_ is still set, and Attach moves the
 * script into a runner that the engine owns. From then on runner_, not prepared_, tells that a
 * script is playing, and Finish reads the outcome from it. The dump file and the course seed work
 * without a script as well.
 */
#include "app/ScriptedPlay.hpp"
#include "game/world/IslandScripting.hpp"

#include "engine/core/Clock.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/script/EngineDumpSections.hpp"
#include "engine/script/Script.hpp"
#include "engine/script/ScriptRunner.hpp"
#include "engine/script/StateDump.hpp"
#include "engine/script/WaitConditions.hpp"
#include "game/audio/AudioDump.hpp"
#include "game/flow/FlowDump.hpp"
#include "game/gateway/GatewayDump.hpp"
#include "game/input/InputDump.hpp"
#include "game/player/PlayerDump.hpp"
#include "game/ui/APITesterDump.hpp"
#include "game/ui/GameboyDump.hpp"
#include "game/ui/MailScripting.hpp"
#include "game/ui/RewardDump.hpp"
#include "game/ui/ScreenDump.hpp"
#include "game/ui/SettingDump.hpp"
#include "game/ui/ShopDump.hpp"
#include "game/wiring/WiringDump.hpp"
#include "game/world/WorldDump.hpp"
#include "game/ui/UIGameboy.hpp"

#include <CLI/CLI.hpp>

#include <iostream>

namespace atl::game {
namespace {

/// Every `wait-for` kind the game's parts add (`text` is the engine's own).
void RegisterWaits(engine::WaitConditions& conditions) {
    // Prepare fills a temporary set through this function and Attach fills the engine's, so a kind
    // added here is known both when the script is checked and when it runs.
    RegisterFlowWaits(conditions);
    RegisterGatewayWaits(conditions);
    RegisterScreenWaits(conditions);
    RegisterGameboyWaits(conditions);
    RegisterWorldWaits(conditions);
    RegisterBubbleWait(conditions);
}

/// Every section of the dump but the server's (added where the embedded
/// server starts); their ranks, not this order, order the text.
void RegisterDump(engine::StateDump& dump, engine::Engine& engine) {
    engine::RegisterEngineDumpSections(dump, engine);
    RegisterFlowDump(dump);
    RegisterWiringDump(dump);
    RegisterPlayerDump(dump);
    RegisterGatewayDump(dump);
    RegisterScreenDump(dump);
    RegisterShopDump(dump);
    RegisterSettingDump(dump);
    RegisterMailScripting(dump);
    RegisterRewardScreensDump(dump);
    RegisterGameboyDump(dump);
    RegisterAPITesterDump(dump);
    RegisterWorldDump(dump);
    RegisterInputDump(dump);
    RegisterAudioDump(dump);
}

} // namespace

// Completed only here, so the header can hold a pointer to it without including the script types.
struct ScriptedPlay::Prepared {
    engine::Script script;
};

ScriptedPlay::ScriptedPlay() = default;
// The destructor is defined where Prepared is complete, which the unique_ptr needs to delete it.
ScriptedPlay::~ScriptedPlay() = default;

void ScriptedPlay::AddOptions(CLI::App& cli) {
    // The options write straight into the members, so this object must outlive the parse.
    cli.add_option("--script", scriptFile_,
                   "Play the commands of this file (tests, bots; see docs/state-dump.md)");
    cli.add_option("--dump-state", dumpFile_,
                   "Write the game's state as JSON to this file when the game ends");
    cli.add_option("--course-seed", courseSeed_,
                   "Build every mini-game course from this seed (the same course at any frame rate)");
    cli.add_option("--clock-start", clockStartText_,
                   "With --script and the game's own server: the run's clock starts at this UTC time "
                   "(2023-07-15T23:59:00Z) instead of the machine's")
        ->option_text("TIME");
}

std::optional<std::chrono::sys_seconds> ScriptedPlay::ParseUtcTime(std::string_view text) {
    if (text.ends_with('Z')) text.remove_suffix(1);
    // YYYY-MM-DDTHH:MM:SS, every field its fixed number of digits.
    constexpr std::string_view shape = "dddd-dd-ddTdd:dd:dd";
    // Without its Z, 2023-07-15T23:59:00 has exactly the 19 characters of the shape. A fraction or
    // an offset such as +02:00 makes the text longer and fails here, which also keeps the loop
    // below inside the text.
    if (text.size() != shape.size()) return std::nullopt;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // A d in the shape stands for one digit; every other character must match itself.
        if (shape[i] == 'd' ? !digit : text[i] != shape[i]) return std::nullopt;
    }
    // Needs no check of its own because the loop above has proved these places to be digits:
    // number(11, 2) reads 23 from 2023-07-15T23:59:00.
    auto number = [&](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    const std::chrono::year_month_day date{std::chrono::year{number(0, 4)},
                                           std::chrono::month{static_cast<unsigned>(number(5, 2))},
                                           std::chrono::day{static_cast<unsigned>(number(8, 2))}};
    const int hours = number(11, 2), minutes = number(14, 2), seconds = number(17, 2);
    // The shape alone would let 2023-02-30 or 24:00:00 through. A leap second, :60, is refused as
    // well.
    if (!date.ok() || hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
    return std::chrono::sys_days{date} + std::chrono::hours{hours} + std::chrono::minutes{minutes} +
           std::chrono::seconds{seconds};
}

int ScriptedPlay::Prepare() {
    // Checked before the script is looked at, so a bad time is reported even when no script is
    // given.
    if (!clockStartText_.empty()) {
        clockStart_ = ParseUtcTime(clockStartText_);
        if (!clockStart_) {
            std::cerr << "atoll: --clock-start: expected a UTC time such as 2023-07-15T23:59:00Z\n";
            return kBadScriptStatus;
        }
        if (scriptFile_.empty()) {
            std::cerr << "atoll: --clock-start moves the clock of a scripted run: it needs --script\n";
            return kBadScriptStatus;
        }
    }
    if (scriptFile_.empty()) return 0;
    // Checked before any engine exists, against the kinds the engine's own
    // conditions will have (Attach registers them there).
    engine::WaitConditions kinds;
    RegisterWaits(kinds);
    auto prepared = std::make_unique<Prepared>();
    engine::ScriptError error;
    if (!engine::LoadScript(scriptFile_, kinds, prepared->script, error)) {
        std::cerr << error.Message() << "\n";
        return kBadScriptStatus;
    }
    // Stored only after the script has loaded, so a set prepared_ means a script that passed its
    // check.
    prepared_ = std::move(prepared);
    return 0;
}

std::shared_ptr<engine::GameTimeClock> ScriptedPlay::UseGameClock() {
    // Attach empties prepared_, so this must be called before it; afterwards the answer is null
    // even if a clock was installed.
    if (!prepared_) return nullptr;
    // A second call returns the clock already installed and does not start the time anew.
    if (!clock_) {
        const engine::SystemClock machine;
        // Only the starting point can be replaced; the local offset stays the machine's in both
        // cases.
        const engine::Clock::TimePoint start = clockStart_ ? engine::Clock::TimePoint{*clockStart_} : machine.UtcNow();
        clock_ = std::make_shared<engine::GameTimeClock>(start, machine.LocalOffset());
        engine::Clock::Set(clock_);
    }
    return clock_;
}

void ScriptedPlay::Attach(engine::Engine& engine) {
    engine_ = &engine;
    engine::StateDump& dump = engine::StateDump::Of(engine);
    engine::WaitConditions& conditions = engine::WaitConditions::Of(engine);
    RegisterDump(dump, engine);
    RegisterWaits(conditions);
    // Stands before the return below so that the seed also holds in a run without a script.
    if (courseSeed_) FixGameboyCourses(engine.resources(), *courseSeed_);
    if (!prepared_) return;
    runner_ = &engine.AddSystem(
        std::make_unique<engine::ScriptRunner>(engine, std::move(prepared_->script), dump, conditions));
    // Null when UseGameClock was not called; the warning below then tells that a start time was
    // given for nothing.
    runner_->SetClock(clock_.get());
    if (clockStart_ && !clock_)
        engine::Log::Warning("atoll: --clock-start has no effect against another game server (--backend)");
    runner_->SetObjectLocator(LocateIslandObject);
    prepared_.reset();
}

int ScriptedPlay::Finish() {
    int status = 0;
    // True when the loop ended with the script neither failed, finished nor quitting by itself.
    // This only warns and leaves the status at 0.
    if (runner_ && !runner_->failed() && !runner_->quitByScript() && !runner_->finished()) {
        if (const auto* command = runner_->current())
            engine::Log::Warning("script: stopped before " + scriptFile_ + ":" +
                                 std::to_string(command->line) + " (the frame limit was reached)");
    }
    if (!dumpFile_.empty() && engine_) {
        std::string error;
        if (engine::StateDump::Of(*engine_).WriteFile(dumpFile_, &error)) {
            engine::Log::Debug("atoll: state dump written to " + dumpFile_);
        } else {
            std::cerr << "atoll: " << error << "\n";
            status = 1;
        }
    }
    // Comes after the dump so that a failed script still leaves its dump, and its status replaces
    // the 1 of a dump that could not be written.
    if (runner_ && runner_->failed()) status = runner_->exitStatus();
    // The embedded server stops after this; it still holds the clock it reads.
    if (clock_) engine::Clock::Set(nullptr);
    return status;
}

} // namespace atl::game
