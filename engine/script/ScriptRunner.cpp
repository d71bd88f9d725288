/*
 * Plays a parsed script against the running engine, a step per frame, by feeding input events and
 * watching game time and state. Render calls Advance, which runs commands until one has to wait;
 * that command is run again in later frames until it is done or fails. What it remembers between
 * calls is shared by all verbs: whether it has begun, its stage, and the frame and time it waits
 * for. Input is aimed at the next frame. A failure logs the line, writes a state dump and, like
 * the quit command, leaves a pending quit that BeginFrame passes to the engine.
 */
#include "engine/script/ScriptRunner.hpp"

#include "engine/core/Clock.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Screen.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/script/ScriptScreenshotPass.hpp"
#include "engine/script/StateDump.hpp"
#include "engine/script/UiQuery.hpp"
#include "engine/script/WaitConditions.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace atl::engine {
namespace {

// Game time adds up frame durations in floating point: allow for the rounding.
constexpr double kTimeSlack = 1e-6;
// A pinch starts with its fingers this far from the centre (reference pixels).
constexpr float kPinchRadius = 100;

// Streams the number so that 30 reads as "30"; std::to_string would give "30.000000".
std::string Seconds(double s) {
    std::ostringstream out;
    out << s;
    return out.str();
}

std::string Quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

/// What the wait-for line waited for, as written: `state Gameplay`, `text "OK"`.
std::string WaitedFor(const ScriptCommand& c) {
    return c.kind + " " + (c.kind == "text" ? Quote(c.argument) : c.argument);
}

/// The labels on show, for the message of a text that did not come.
std::string VisibleTexts(Engine& engine) {
    constexpr std::size_t kMost = 8;
    const UiSnapshot ui = QueryUi(engine);
    if (ui.labels.empty()) return "no label is visible";
    std::string list = "visible: ";
    for (std::size_t i = 0; i < ui.labels.size() && i < kMost; ++i) {
        if (i > 0) list += ", ";
        std::string text = ui.labels[i].text;
        if (text.size() > 40) text = text.substr(0, 40) + "...";
        list += Quote(text);
    }
    if (ui.labels.size() > kMost) list += ", ...";
    return list;
}

// Compares the whole label, so "OK" does not match "OK!". The query is made anew for each call,
// which lets a waiting command see labels that appear later.
bool LabelShows(Engine& engine, std::string_view text) {
    const UiSnapshot ui = QueryUi(engine);
    return std::any_of(ui.labels.begin(), ui.labels.end(), [&](const UiLabel& l) { return l.text == text; });
}

} // namespace

ScriptRunner::ScriptRunner(Engine& engine, Script script, const StateDump& dump,
                           const WaitConditions& conditions)
    : engine_(engine), script_(std::move(script)), dump_(dump), conditions_(conditions) {
    // Reads the member, as the parameter has been moved from by now. For a script `intro.txt` the
    // dump goes to `intro.txt.failed.json` beside it.
    failureDump_ = script_.file + ".failed.json";
}

ScriptRunner::~ScriptRunner() = default;

// The clock, when there is one, is brought to the game time here, before the commands that run
// from Render. The test of quitRequested keeps a quit that is already under way from being asked
// for twice.
void ScriptRunner::BeginFrame() {
    if (clock_) clock_->FollowGameTime(engine_.time());
    // The engine's own quits (a closed window, Ctrl-C) come at the start of
    // a frame, which then runs to its end with the quit known (the screenshot
    // at quit is drawn in it); the script's quit comes the same way.
    if (quitPending_ && !engine_.quitRequested()) engine_.Quit();
}

void ScriptRunner::Render() {
    Advance();
}

// One call can finish several commands: those that need no frame, such as clipboard or dump,
// return Done at once and the next one starts in the same call. The loop ends at the first command
// that waits, at a failure, at a quit or at the end of the script.
void ScriptRunner::Advance() {
    while (!failed_ && !quit_ && !finished()) {
        const ScriptCommand& command = script_.commands[next_];
        // Runs once for each command. The start time is what wait and wait-for measure from, and
        // stage 0 is where the commands of several steps begin.
        if (!begun_) {
            Log::Debug("script: " + script_.file + ":" + std::to_string(command.line) + ": " +
                       command.source);
            startTime_ = engine_.time();
            stage_ = 0;
        }
        const Outcome outcome = Run(command);
        // Set after the call, not before, so that Run finds it false exactly once and can queue
        // its events a single time.
        begun_ = true;
        // The position stays where it is, so the next call comes back to this same command.
        if (outcome == Outcome::Wait) return;
        // The position stays here too. Fail has set failed_, which keeps the loop from being
        // entered again.
        if (outcome == Outcome::Fail) return;
        ++next_;
        begun_ = false;
    }
    // The end is logged once, though Render keeps calling. A script ended by quit or by a failure
    // does not get this message.
    if (finished() && !failed_ && !quit_ && !announcedEnd_) {
        announcedEnd_ = true;
        Log::Debug("script: " + script_.file + ": end of the script; the game keeps running");
    }
}

// Both the frame and the time must have been reached. The input commands set the time to 0, so for
// them the frame alone decides.
ScriptRunner::Outcome ScriptRunner::Waiting() const {
    return engine_.frameCount() >= untilFrame_ && engine_.time() + kTimeSlack >= untilTime_ ? Outcome::Done
                                                                                            : Outcome::Wait;
}

// Scales each axis by itself from reference pixels to the real screen: at twice the reference
// width, x 100 becomes 200. With no origin added, it serves for distances such as DX and DY as
// well as for points.
Vec2 ScriptRunner::ToScreen(double x, double y) const {
    return {static_cast<float>(x) * static_cast<float>(Screen::width()) / kReferenceSize.x,
            static_cast<float>(y) * static_cast<float>(Screen::height()) / kReferenceSize.y};
}

// Reports the failure itself when it returns null, so callers just return Outcome::Fail; a second
// Fail would log and dump again. The name in the message is the source line up to its first space.
InputSystem* ScriptRunner::Input(const ScriptCommand& command) {
    InputSystem* input = engine_.GetSystem<InputSystem>();
    if (!input)
        Fail("there is no input system to take the " + command.source.substr(0, command.source.find(' ')));
    return input;
}

// Takes the line from the current position, so it must be called while the failing command is
// still the current one.
ScriptRunner::Outcome ScriptRunner::Fail(std::string reason) {
    const ScriptCommand& command = script_.commands[next_];
    failed_ = true;
    failure_ = script_.file + ":" + std::to_string(command.line) + ": " + reason;
    Log::Error(failure_);
    std::string error;
    // A dump that cannot be written is logged but does not replace the script's own failure, which
    // is already stored and logged.
    if (dump_.WriteFile(failureDump_, &error)) {
        Log::Error("script: the state at the failure is in " + failureDump_.string());
    } else {
        Log::Error("script: " + error);
    }
    // The engine is not stopped from here: BeginFrame passes the quit on, so the present frame
    // runs to its end.
    quitPending_ = true;
    return Outcome::Fail;
}

// Called again in each frame until the command is done. Cases that queue events therefore test
// begun_ or stage_ first, as the events would otherwise be sent again on each call.
ScriptRunner::Outcome ScriptRunner::Run(const ScriptCommand& c) {
    switch (c.verb) {
    case ScriptVerb::Wait:
        // The goal is fixed at the first call and only compared after that. Begun at 12 s, `wait
        // 1.5` ends at 13.5 s, and a clock summed to 13.4999999 still counts thanks to the slack.
        // `wait 0` is done in the same call.
        if (!begun_) untilTime_ = startTime_ + c.numbers[0];
        return engine_.time() + kTimeSlack >= untilTime_ ? Outcome::Done : Outcome::Wait;
    case ScriptVerb::WaitFor:
        return RunWaitFor(c);
    case ScriptVerb::AdvanceClock:
        // There is a clock to move only in some runs; BeginFrame makes the same test.
        if (!clock_) return Fail("advance-clock: this run's clock is the server's own and cannot be moved");
        // The cast cuts to whole nanoseconds, so 1.5 becomes 1500000000. Game time itself is not
        // moved, and the command takes no frame.
        clock_->Advance(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(c.numbers[0])));
        Log::Debug("script: the clock is " + Seconds(std::chrono::duration<double>(clock_->advanced()).count()) +
                   " s ahead of the game time");
        return Outcome::Done;
    case ScriptVerb::Tap:
        if (begun_) return Waiting();
        return Tap(ToScreen(c.numbers[0], c.numbers[1]));
    case ScriptVerb::TapText: {
        if (begun_) return Waiting();
        Vec2 target;
        // The target is looked up once, when the command starts. Press and release go to that same
        // point even if the label moves between the two frames.
        if (!FindTapTarget(engine_, c.argument, target))
            return Fail("tap-text: no visible button or label shows " + Quote(c.argument));
        return Tap(target);
    }
    case ScriptVerb::TapWorld: {
        if (begun_) return Waiting();
        Camera* camera = Camera::main();
        if (!camera) return Fail("tap-world: there is no main camera");
        // The script gives x and y only; the point is taken on the plane z = 0, as in
        // LocateOnScreen.
        const Vec3 p = camera->WorldToScreenPoint(
            {static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1]), 0});
        return Tap({p.x, p.y});
    }
    case ScriptVerb::TapObject: {
        if (begun_) return Waiting();
        std::optional<Vec2> at;
        // The point is filled only when the outcome is Done, so it must not be read before this
        // test. A failure has been reported by then and is simply passed on.
        if (const Outcome o = LocateOnScreen(c, "tap-object", at); o != Outcome::Done) return o;
        return Tap(*at);
    }
    case ScriptVerb::Press:
    case ScriptVerb::Move:
    case ScriptVerb::Release:
        return PointerAt(c);
    case ScriptVerb::Drag:
    case ScriptVerb::DragObject:
    case ScriptVerb::DragObjectTo:
    case ScriptVerb::Pinch:
        return Gesture(c);
    case ScriptVerb::Wheel:
        return Wheel(c);
    case ScriptVerb::Key:
        return Key(c);
    case ScriptVerb::Type:
        return TypeText(c);
    case ScriptVerb::Compose:
        return Compose(c);
    case ScriptVerb::Clipboard:
        if (!Platform::CopyToClipboard(c.argument)) return Fail("clipboard: the clipboard refused the text");
        return Outcome::Done;
    case ScriptVerb::Screenshot:
        return RunScreenshot(c);
    case ScriptVerb::Dump: {
        std::string error;
        if (!dump_.WriteFile(c.argument, &error)) return Fail("dump: " + error);
        Log::Debug("script: state dump written to " + c.argument);
        return Outcome::Done;
    }
    case ScriptVerb::Focus:
        return Focus(c);
    case ScriptVerb::Quit:
        // The two flags do different work: quit_ stops Advance, so commands after this line do not
        // run, while quitPending_ makes BeginFrame end the engine.
        quit_ = true;
        quitPending_ = true;
        return Outcome::Done;
    }
    return Outcome::Done;
}

// Looks at the condition in the first call already, so a wait for something that already holds
// costs no frame. Later calls look again, once per frame.
ScriptRunner::Outcome ScriptRunner::RunWaitFor(const ScriptCommand& c) {
    bool holds = false;
    const WaitConditions::Condition* condition = nullptr;
    if (c.kind == "text") {
        holds = LabelShows(engine_, c.argument);
    } else if (c.kind == "file") {
        // Another program's sign that it is done (a test driving two programs).
        std::error_code ignored;
        // An error while looking counts as "not there yet", so the wait goes on until its timeout.
        holds = std::filesystem::exists(c.argument, ignored);
    } else {
        // Looked up again on each call instead of being kept from the parse, since the set of
        // kinds may have changed in the meantime; a kind that is gone fails the script at once.
        condition = conditions_.Find(c.kind);
        if (!condition || !condition->holds)
            return Fail("wait-for " + c.kind + ": nothing can tell this kind any more");
        holds = condition->holds(c.argument);
    }
    // Tested before the timeout, so a condition that comes true in the very frame the time runs
    // out still counts.
    if (holds) return Outcome::Done;
    // Measured in game time from the start of the command. With a timeout of 30 and a start at 5
    // s, the wait fails in the first frame at 35 s or later.
    if (engine_.time() - startTime_ + kTimeSlack >= c.timeout) {
        std::string seen;
        if (condition && condition->describe) seen = " (" + condition->describe() + ")";
        if (c.kind == "text") seen = " (" + VisibleTexts(engine_) + ")";
        if (c.kind == "file") seen = " (there is no such file)";
        return Fail("wait-for " + WaitedFor(c) + " timed out after " + Seconds(c.timeout) +
                    " s of game time" + seen);
    }
    return Outcome::Wait;
}

// Finds the object by name through the locator and turns its world position into a screen point.
// It reports its own failures, and Done also tells the caller that a main camera exists.
ScriptRunner::Outcome ScriptRunner::LocateOnScreen(const ScriptCommand& c, std::string_view verb,
                                                   std::optional<Vec2>& screen) {
    const std::string name(verb);
    if (!locator_) return Fail(name + ": this program names no objects");
    Camera* camera = Camera::main();
    if (!camera) return Fail(name + ": there is no main camera");
    std::string why;
    const std::optional<Vec2> at = locator_(c.argument, why);
    // The locator may say why it found nothing; its words go into the message, and "not found"
    // stands in for an empty reason.
    if (!at) return Fail(name + ": " + Quote(c.argument) + ": " + (why.empty() ? "not found" : why));
    const Vec3 p = camera->WorldToScreenPoint({at->x, at->y, 0});
    screen = Vec2{p.x, p.y};
    return Outcome::Done;
}

ScriptRunner::Outcome ScriptRunner::Tap(Vec2 screen) {
    // Tap gets a point and no command, so it takes the current one for the error message.
    InputSystem* input = Input(script_.commands[next_]);
    if (!input) return Outcome::Fail;
    const std::uint64_t frame = engine_.frameCount();
    // Press in the next frame, release in the one after: the mouse's own
    // order, and the button sees both phases.
    input->Script({ScriptedPointerEvent::AtFrame(frame + 1, PointerAction::Down, screen),
                   ScriptedPointerEvent::AtFrame(frame + 2, PointerAction::Up, screen)});
    // Called in frame 10, it presses in 11 and releases in 12. Waiting reports Done once the frame
    // count is 12, so the next command does not start between the two.
    untilFrame_ = frame + 2;
    untilTime_ = 0;
    return Outcome::Wait;
}

// Sends one event and waits one frame. A press is not released here: the pointer stays down over
// the commands that follow until the script says release, which lets a script build its own drags
// from press, move and release.
ScriptRunner::Outcome ScriptRunner::PointerAt(const ScriptCommand& c) {
    if (begun_) return Waiting();
    InputSystem* input = Input(c);
    if (!input) return Outcome::Fail;
    const PointerAction action = c.verb == ScriptVerb::Press  ? PointerAction::Down
                                 : c.verb == ScriptVerb::Move ? PointerAction::Move
                                                              : PointerAction::Up;
    const std::uint64_t frame = engine_.frameCount();
    input->Script({ScriptedPointerEvent::AtFrame(frame + 1, action, ToScreen(c.numbers[0], c.numbers[1]))});
    untilFrame_ = frame + 1;
    untilTime_ = 0;
    return Outcome::Wait;
}

// Goes through three stages: 0 puts the fingers down, 1 moves them once per frame for as long as
// the gesture lasts, and 2 means that they are up. One batch of events is sent per frame, and the
// first test holds the next batch back until that frame has come.
ScriptRunner::Outcome ScriptRunner::Gesture(const ScriptCommand& c) {
    if (begun_ && Waiting() == Outcome::Wait) return Outcome::Wait;
    // Reached once the frame with the release has come, so the gesture is over before the next
    // command starts.
    if (stage_ >= 2) return Outcome::Done;
    InputSystem* input = Input(c);
    if (!input) return Outcome::Fail;
    const std::uint64_t frame = engine_.frameCount();
    std::vector<ScriptedPointerEvent> events;
    if (stage_ == 0) {
        // The fingers go down in the next frame where the gesture starts;
        // they move from the frame after, as a hand would.
        fingers_.clear();
        if (c.verb == ScriptVerb::Drag) {
            gestureSeconds_ = c.numbers[4];
            fingers_.push_back(
                {-1, ToScreen(c.numbers[0], c.numbers[1]), ToScreen(c.numbers[2], c.numbers[3])});
        } else if (c.verb == ScriptVerb::DragObject) {
            // From where tap-object would tap it now, by the reference pixels given.
            std::optional<Vec2> from;
            // The name is not among the numbers, so DX and DY are at 0 and 1 and the seconds at 2;
            // in a plain drag the seconds are at 4.
            if (const Outcome o = LocateOnScreen(c, "drag-object", from); o != Outcome::Done) return o;
            gestureSeconds_ = c.numbers[2];
            fingers_.push_back({-1, *from, *from + ToScreen(c.numbers[0], c.numbers[1])});
        } else if (c.verb == ScriptVerb::DragObjectTo) {
            // From where tap-object would tap it now to the world point, both
            // through the camera as it is when the finger goes down.
            std::optional<Vec2> from;
            if (const Outcome o = LocateOnScreen(c, "drag-object-to", from); o != Outcome::Done) return o;
            // Needs no test for a missing camera: LocateOnScreen has just failed if there was
            // none.
            const Vec3 to = Camera::main()->WorldToScreenPoint(
                {static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1]), 0});
            gestureSeconds_ = c.numbers[2];
            fingers_.push_back({-1, *from, Vec2{to.x, to.y}});
        } else {
            gestureSeconds_ = c.numbers[3];
            const Vec2 centre = ToScreen(c.numbers[0], c.numbers[1]);
            // The radius is scaled by the width alone, so both fingers lie level with the centre
            // at equal distances. With a factor of 2 they go from 100 to 200 reference pixels on
            // each side; a factor below 1 draws them together.
            const float r0 = kPinchRadius * static_cast<float>(Screen::width()) / kReferenceSize.x;
            const float r1 = r0 * static_cast<float>(c.numbers[2]);
            fingers_.push_back({0, centre - Vec2{r0, 0}, centre - Vec2{r1, 0}});
            fingers_.push_back({1, centre + Vec2{r0, 0}, centre + Vec2{r1, 0}});
        }
        for (const Finger& f : fingers_)
            events.push_back(
                ScriptedPointerEvent::AtFrame(frame + 1, PointerAction::Down, f.from, f.fingerId));
        stage_ = 1;
        // A negative value means that the gesture's time has not started. It starts with the first
        // move, so the frame of the press does not count towards the seconds.
        gestureStart_ = -1;
    } else {
        // The press frame has run. Each next frame shows the fingers where
        // the gesture's time puts them, the frame's length taken to be the
        // last one's (exact with a fixed frame time).
        if (gestureStart_ < 0) gestureStart_ = engine_.time();
        // The events are for the next frame, so the position is worked out for that frame's time
        // and not for the present one.
        const double next = engine_.time() + static_cast<double>(engine_.deltaTime());
        // With 0.5 s and frames of 0.1 s the shares are 0.2, 0.4, 0.6, 0.8 and 1. A gesture of 0
        // seconds skips the division and reaches its end with the first move, and the minimum
        // keeps a long frame from overshooting.
        const double share =
            gestureSeconds_ <= 0 ? 1.0 : std::min(1.0, (next - gestureStart_) / gestureSeconds_);
        for (const Finger& f : fingers_) {
            const Vec2 at = f.from + (f.to - f.from) * static_cast<float>(share);
            events.push_back(ScriptedPointerEvent::AtFrame(frame + 1, PointerAction::Move, at, f.fingerId));
        }
        // The slack catches a share that rounding left just below 1, which would cost one more
        // frame. The release follows the last move in the same frame and uses the exact end point.
        if (share >= 1.0 - kTimeSlack) {
            for (const Finger& f : fingers_)
                events.push_back(
                    ScriptedPointerEvent::AtFrame(frame + 1, PointerAction::Up, f.to, f.fingerId));
            stage_ = 2;
        }
    }
    input->Script(std::move(events));
    untilFrame_ = frame + 1;
    untilTime_ = 0;
    return Outcome::Wait;
}

// Takes two steps a frame apart: the pointer moves, then the wheel turns. The third call finds
// stage 2 and is done.
ScriptRunner::Outcome ScriptRunner::Wheel(const ScriptCommand& c) {
    if (begun_ && Waiting() == Outcome::Wait) return Outcome::Wait;
    InputSystem* input = Input(c);
    if (!input) return Outcome::Fail;
    const std::uint64_t frame = engine_.frameCount();
    switch (stage_) {
    case 0:
        // The mouse goes to the point first, so the turn happens over it.
        input->Script({ScriptedPointerEvent::AtFrame(frame + 1, PointerAction::Move,
                                                     ToScreen(c.numbers[0], c.numbers[1]))});
        break;
    case 1: {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.type = SDL_MOUSEWHEEL;
        event.wheel.which = 0;
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        // The event carries the steps twice, exact and as a whole number. For 1.5 steps preciseY
        // is 1.5 and y is 1, and a turn of less than one step leaves y at 0.
        event.wheel.preciseY = static_cast<float>(c.numbers[2]);
        event.wheel.y = static_cast<Sint32>(c.numbers[2]);
        // Handed straight to the input system and not put on SDL's queue, so it is taken in during
        // this call.
        input->HandleSdlEvent(event);
        break;
    }
    default:
        return Outcome::Done;
    }
    ++stage_;
    untilFrame_ = frame + 1;
    untilTime_ = 0;
    return Outcome::Wait;
}

// Presses in one call and releases in the next, with a frame between them so that the game can see
// the key held. One more frame passes after the release before the command is done.
ScriptRunner::Outcome ScriptRunner::Key(const ScriptCommand& c) {
    if (begun_ && Waiting() == Outcome::Wait) return Outcome::Wait;
    if (stage_ >= 2) return Outcome::Done;
    InputSystem* input = Input(c);
    if (!input) return Outcome::Fail;
    const bool down = stage_ == 0;
    // Gathers the flags of all modifiers first. The events of the chord all carry the same set,
    // those of the modifiers themselves included.
    Uint16 mod = 0;
    for (const std::int32_t m : c.modifierKeys) {
        mod |= m == SDLK_LCTRL ? KMOD_LCTRL : m == SDLK_LSHIFT ? KMOD_LSHIFT : m == SDLK_LALT ? KMOD_LALT : 0;
    }
    auto send = [&](std::int32_t code, bool press) {
        SDL_Event event{};
        event.type = press ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.type = event.type;
        event.key.state = press ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = 0;
        event.key.keysym.sym = code;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(code);
        event.key.keysym.mod = mod;
        input->HandleSdlEvent(event);
    };
    // A chord as the fingers play it: the modifiers go down first and come
    // up last, so the key's own frame sees them held.
    if (down) {
        for (const std::int32_t m : c.modifierKeys) send(m, true);
        send(c.keyCode, true);
    } else {
        send(c.keyCode, false);
        // Releases in reverse order: for Ctrl+Shift+V the presses are Ctrl, Shift, V and the
        // releases V, Shift, Ctrl.
        for (auto m = c.modifierKeys.rbegin(); m != c.modifierKeys.rend(); ++m) send(*m, false);
    }
    ++stage_;
    untilFrame_ = engine_.frameCount() + 1;
    untilTime_ = 0;
    return Outcome::Wait;
}

ScriptRunner::Outcome ScriptRunner::Focus(const ScriptCommand& c) {
    if (begun_) return Waiting();
    InputSystem* input = Input(c);
    if (!input) return Outcome::Fail;
    // The window's own event, so that the game hears it the way it hears
    // another window taking the focus: the touches let go, then the news.
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.type = SDL_WINDOWEVENT;
    // Whatever is not "gained" counts as lost here; the parser has let only these two words
    // through.
    event.window.event = c.argument == "gained" ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    input->HandleSdlEvent(event);
    untilFrame_ = engine_.frameCount() + 1;
    untilTime_ = 0;
    return Outcome::Wait;
}

ScriptRunner::Outcome ScriptRunner::TypeText(const ScriptCommand& c) {
    if (begun_) return Waiting();
    InputSystem* input = Input(c);
    if (!input) return Outcome::Fail;
    // SDL hands text over in pieces of at most 31 bytes, cut between characters.
    constexpr std::size_t kPiece = sizeof(SDL_TextInputEvent::text) - 1;
    const std::string& text = c.argument;
    std::size_t at = 0;
    // All pieces go out in this one call, so a long text still takes a single frame. An empty text
    // sends nothing but waits for the frame all the same.
    while (at < text.size()) {
        std::size_t n = std::min(kPiece, text.size() - at);
        // Looks at the first byte left for the next piece and steps back while it lies inside a
        // character. With 30 ASCII letters and a two-byte character, n goes from 31 to 30 and the
        // character moves whole to the next piece. As the parser checked the UTF-8, this takes at
        // most three steps and n stays above 0.
        while (at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80)
            --n;
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.type = SDL_TEXTINPUT;
        std::memcpy(event.text.text, text.data() + at, n);
        // A piece has at most one byte less than the array, which leaves room for this end mark.
        event.text.text[n] = '\0';
        input->HandleSdlEvent(event);
        at += n;
    }
    untilFrame_ = engine_.frameCount() + 1;
    untilTime_ = 0;
    return Outcome::Wait;
}

ScriptRunner::Outcome ScriptRunner::Compose(const ScriptCommand& c) {
    if (begun_) return Waiting();
    InputSystem* input = Input(c);
    if (!input) return Outcome::Fail;
    // What an input method sends while it composes: the whole composition,
    // its cursor at the end (the long form of the event carries any length).
    std::string text = c.argument;
    SDL_Event event{};
    event.type = SDL_TEXTEDITING_EXT;
    event.editExt.type = SDL_TEXTEDITING_EXT;
    // Points into the local string, which lives until this method returns. The handler must not
    // free it and has to copy what it wants to keep.
    event.editExt.text = text.data();
    int codePoints = 0;
    // Counts characters, not bytes, by leaving out the following bytes of UTF-8: "né" has three
    // bytes but puts the cursor at 2. An empty composition gives 0.
    for (char ch : text) codePoints += (static_cast<unsigned char>(ch) & 0xC0) == 0x80 ? 0 : 1;
    event.editExt.start = codePoints;
    event.editExt.length = 0;
    input->HandleSdlEvent(event);
    untilFrame_ = engine_.frameCount() + 1;
    untilTime_ = 0;
    return Outcome::Wait;
}

// The first call arms the pass and later calls ask whether it has finished, so how long this takes
// depends on the drawing and not on a frame count.
ScriptRunner::Outcome ScriptRunner::RunScreenshot(const ScriptCommand& c) {
    if (!begun_) {
        RenderSystem* rendering = engine_.GetSystem<RenderSystem>();
        if (!rendering) return Fail("screenshot: nothing draws the frames (no render system)");
        // The pass is added with the first screenshot and armed again for later ones, so a script
        // with several does not pile up passes.
        if (!screenshots_) {
            auto pass = std::make_unique<ScriptScreenshotPass>();
            // The plain pointer has to be taken before the move, which gives the pass to the
            // render system. From then on this class uses it without owning it.
            screenshots_ = pass.get();
            rendering->AddPass(std::move(pass));
        }
        screenshots_->Arm(c.argument);
        return Outcome::Wait;
    }
    if (!screenshots_->done()) return Outcome::Wait;
    // A file that cannot be written fails the script here, when the pass reports back, and not
    // when the command starts.
    if (!screenshots_->ok()) return Fail("screenshot: cannot write " + Quote(c.argument));
    Log::Debug("script: screenshot written to " + c.argument);
    return Outcome::Done;
}

} // namespace atl::engine
