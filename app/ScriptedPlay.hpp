#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace CLI {
class App;
}
namespace atl::engine {
class Engine;
class GameTimeClock;
class ScriptRunner;
} // namespace atl::engine

namespace atl::game {

/// `--script FILE`, `--dump-state FILE` and `--clock-start TIME` of the game
/// program: reads the script before anything runs, plays it in the engine,
/// and writes the dump when the program ends. `--course-seed N` builds every
/// mini-game course from one seed, so that a script meets the same course at
/// any frame rate.
///
///     ScriptedPlay play;
///     play.AddOptions(cli);
///     ... parse ...
///     if (int rc = play.Prepare()) return rc;   // a bad script: 2
///     ... engine set-up ...
///     play.Attach(engine);                      // right before the loop
///     engine.Run(...);
///     return play.Finish();                     // 0, or 1 / 3
class ScriptedPlay {
public:
    ScriptedPlay();
    ~ScriptedPlay();
    ScriptedPlay(const ScriptedPlay&) = delete;
    ScriptedPlay& operator=(const ScriptedPlay&) = delete;

    /// Exit status of a script that cannot be read or has a bad line.
    static constexpr int kBadScriptStatus = 2;

    void AddOptions(CLI::App& cli);
    /// Reads and checks the script. 0 when it is fine (or none was given);
    /// otherwise "FILE:LINE: reason" is written to stderr and the exit status
    /// is returned.
    [[nodiscard]] int Prepare();
    /// With a script and a server in the game: installs a wall clock that runs
    /// with the game time (`engine::GameTimeClock`, moved by the script's
    /// `advance-clock`) and returns it, for the embedded server to read the
    /// same time. Null without a script: the machine's clock stays.
    [[nodiscard]] std::shared_ptr<engine::GameTimeClock> UseGameClock();
    /// "2023-07-15T23:59:00Z" (UTC, whole seconds; the "Z" may be left out)
    /// as a time; nothing for any other text or a date that does not exist.
    [[nodiscard]] static std::optional<std::chrono::sys_seconds> ParseUtcTime(std::string_view text);
    /// Registers the dump's sections and the script's wait conditions on
    /// `engine` and adds the script's runner to it (after its other systems,
    /// so it acts on drawn frames).
    void Attach(engine::Engine& engine);
    /// After the frame loop, the engine still there: writes the --dump-state
    /// file from the engine's dump. The exit status:
    /// the script's (3 after a failure), else 1 when the dump could not be
    /// written, else 0.
    [[nodiscard]] int Finish();

private:
    std::string scriptFile_;
    std::string dumpFile_;
    /// --clock-start: where the run's clock starts instead of the machine's time.
    std::string clockStartText_;
    std::optional<std::chrono::sys_seconds> clockStart_;
    std::optional<std::uint32_t> courseSeed_;
    struct Prepared;
    std::unique_ptr<Prepared> prepared_;
    std::shared_ptr<engine::GameTimeClock> clock_;
    engine::Engine* engine_ = nullptr;       // the one attached to
    engine::ScriptRunner* runner_ = nullptr; // owned by the engine
};

} // namespace atl::game
