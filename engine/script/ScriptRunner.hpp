#pragma once

#include "engine/core/EngineSystem.hpp"
#include "engine/core/Math.hpp"
#include "engine/script/Script.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace atl::engine {

class Engine;
class InputSystem;
class StateDump;
class WaitConditions;
class ScriptScreenshotPass;
class GameTimeClock;

/// Plays a script in the running game. Commands run in order at the end of
/// each frame (after drawing), from the first frame on, for as long as they
/// need no further frame; a
/// command that does (a wait, a tap, a screenshot) holds the rest until the
/// frames it needs have run. Input goes through the input system's own entry
/// points: pointers as its scripted pointer events (the mouse for taps,
/// fingers 0 and 1 for a pinch), keys, text and the wheel as SDL events, so
/// whatever routes the mouse routes them too.
///
/// Coordinates of `tap`, `press`, `move`, `release`, `drag`, `pinch` and
/// `wheel`, and the offset of `drag-object`, are pixels of the 1280×720
/// reference canvas (origin bottom-left, y up), scaled to the real screen;
/// `tap-world` takes world units through the main camera. A command that cannot be carried out (a `wait-for` that
/// times out, `tap-text` with nothing showing the text, a file that cannot be
/// written) fails the script: the "FILE:LINE: reason" line is logged as an
/// error, the dump is written to the failure file and the game quits with
/// exit status 3. Quitting (`quit` or a failure) is asked of the engine at
/// the start of the next frame, which is the last, as a closed window's is.
/// The end of the script leaves the game running.
/// Main loop only.
class ScriptRunner final : public EngineSystem {
public:
    /// Exit status of a script that failed while it ran.
    static constexpr int kFailedStatus = 3;
    /// Size of the canvas the script's pixel coordinates are given on.
    static constexpr Vec2 kReferenceSize{1280, 720};

    /// `dump` and `conditions` must outlive the runner. The failure dump goes
    /// to the script's file name with ".failed.json" appended.
    ScriptRunner(Engine& engine, Script script, const StateDump& dump, const WaitConditions& conditions);
    ~ScriptRunner() override;
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    /// The wall clock of the run, which the runner moves with the game time at
    /// the start of every frame and `advance-clock` jumps ahead. Without one
    /// (a run against a server that keeps its own time) `advance-clock`
    /// fails. `clock` must outlive the runner.
    void SetClock(GameTimeClock* clock) { clock_ = clock; }

    /// Finds the world point `tap-object NAME` taps (and `drag-object NAME`
    /// presses): the program's own names
    /// for the things its scenes show (where they are at that moment). Null,
    /// or nothing found, fails the command with `why`.
    using ObjectLocator = std::function<std::optional<Vec2>(std::string_view name, std::string& why)>;
    void SetObjectLocator(ObjectLocator locator) { locator_ = std::move(locator); }

    /// Start of a frame: moves the clock to the game time; asks the engine to
    /// quit after `quit` or a failure, so this frame is the last.
    void BeginFrame() override;
    /// End of a frame: carries on with the script. The first command runs at
    /// the end of the first frame, once the scene's components have started
    /// (before it, a scene shows objects that its Start hides).
    void Render() override;

    [[nodiscard]] bool failed() const { return failed_; }
    /// 0 while nothing failed, kFailedStatus after a failure.
    [[nodiscard]] int exitStatus() const { return failed_ ? kFailedStatus : 0; }
    /// "FILE:LINE: reason" of the failure; empty while none.
    [[nodiscard]] const std::string& failure() const { return failure_; }
    /// True once the script's `quit` ran.
    [[nodiscard]] bool quitByScript() const { return quit_; }
    /// True once every command has run.
    [[nodiscard]] bool finished() const { return next_ >= script_.commands.size(); }
    /// The command running or due next; null once finished.
    [[nodiscard]] const ScriptCommand* current() const {
        return finished() ? nullptr : &script_.commands[next_];
    }
    [[nodiscard]] const std::filesystem::path& failureDumpFile() const { return failureDump_; }

private:
    enum class Outcome { Done, Wait, Fail };

    void Advance();
    Outcome Run(const ScriptCommand& command);
    Outcome RunWaitFor(const ScriptCommand& command);
    Outcome RunScreenshot(const ScriptCommand& command);
    /// The screen point of the object the command names (through the
    /// locator and the main camera); fails the command when there is none.
    Outcome LocateOnScreen(const ScriptCommand& command, std::string_view verb, std::optional<Vec2>& screen);
    /// Schedules a press and release at `screen` for the next two frames.
    Outcome Tap(Vec2 screen);
    Outcome PointerAt(const ScriptCommand& command);
    Outcome Gesture(const ScriptCommand& command);
    Outcome Wheel(const ScriptCommand& command);
    Outcome Key(const ScriptCommand& command);
    /// Hands the window's focus event (lost or gained) to the input system.
    Outcome Focus(const ScriptCommand& command);
    Outcome TypeText(const ScriptCommand& command);
    Outcome Compose(const ScriptCommand& command);
    /// Wait until the frame `untilFrame_` has run and the game time reached `untilTime_`.
    [[nodiscard]] Outcome Waiting() const;
    [[nodiscard]] Vec2 ToScreen(double x, double y) const;
    [[nodiscard]] InputSystem* Input(const ScriptCommand& command);
    Outcome Fail(std::string reason);

    Engine& engine_;
    Script script_;
    const StateDump& dump_;
    const WaitConditions& conditions_;
    std::filesystem::path failureDump_;
    ScriptScreenshotPass* screenshots_ = nullptr; // owned by the render system
    GameTimeClock* clock_ = nullptr;
    ObjectLocator locator_;

    std::size_t next_ = 0;
    // The running command's progress.
    bool begun_ = false;
    int stage_ = 0;
    double startTime_ = 0;
    std::uint64_t untilFrame_ = 0;
    double untilTime_ = 0;

    // The running drag or pinch: its fingers (-1 is the mouse), its length
    // and the game time of its press frame.
    struct Finger {
        int fingerId;
        Vec2 from;
        Vec2 to;
    };
    std::vector<Finger> fingers_;
    double gestureSeconds_ = 0;
    double gestureStart_ = -1;

    bool quit_ = false;
    bool quitPending_ = false;
    bool failed_ = false;
    bool announcedEnd_ = false;
    std::string failure_;
};

} // namespace atl::engine
