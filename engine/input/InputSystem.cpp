/*
 * Turns SDL events and scripted pointer events into `InputEvent`s and feeds them to the engine's
 * `InputState` once per frame. `BeginFrame` drives it: SDL's queue is drained first, due script
 * entries follow, and both collect in `frame_`. They then join the end of `carried_`, which is
 * applied from the front until the state refuses an event; the rest waits for the next frame.
 * Quitting, resizing and window keys are handled during polling and never enter that queue.
 * Pointer positions are converted to frame pixels, origin bottom-left, before they are queued.
 */
#include "engine/input/InputSystem.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Letterbox.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/InputState.hpp"
#include "engine/input/WindowKeys.hpp"

#include <SDL.h>

#include <algorithm>
#include <optional>

namespace atl::engine {

namespace {

// Maps by keycode, so letters follow the keyboard layout and not the place of the key. Left, right
// and keypad variants fold into one `Key`; a key without a counterpart gives nothing and its event
// is dropped.
std::optional<Key> KeyFromSdl(SDL_Keycode code) {
    switch (code) {
    case SDLK_ESCAPE:
    // Android's back button arrives as this code.
    case SDLK_AC_BACK:
        return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Return;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_TAB: return Key::Tab;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_SPACE: return Key::Space;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return Key::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return Key::Control;
    case SDLK_a: return Key::A;
    case SDLK_c: return Key::C;
    case SDLK_v: return Key::V;
    case SDLK_x: return Key::X;
    case SDLK_w: return Key::W;
    case SDLK_s: return Key::S;
    case SDLK_d: return Key::D;
    case SDLK_PLUS:
    case SDLK_EQUALS: // + shares its key with = on most layouts
    case SDLK_KP_PLUS:
        return Key::Plus;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
        return Key::Minus;
    default: return std::nullopt;
    }
}

/// SDL numbers buttons from 1 (left, middle, right); ours are 0 left, 1 right, 2 middle.
int ButtonFromSdl(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    // Extra buttons have no slot in the state; the caller drops them on −1.
    default: return -1;
    }
}

/// Scripted fingers get sources of their own, apart from SDL's finger ids.
constexpr std::int64_t ScriptedFingerSource = std::int64_t{1} << 62;

} // namespace

InputSystem::InputSystem(Engine& engine) : engine_(engine) {
    // The state belongs to the engine, not to this system, so presses left in it from before would
    // otherwise still read as held.
    InputState::Of(engine).Reset();
    // An input method's composition arrives whole, however long it grows (a
    // sentence of Japanese does not fit the 32 bytes of the plain event), and
    // the method shows its own list of candidates: we draw only the text being
    // composed, at the caret.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
}

InputSystem::~InputSystem() = default;

// Appends without sorting. Delivery looks only at the front, so entries must come in the order
// they fall due: one for frame 5 queued ahead of one for frame 2 holds the latter back until frame
// 5.
void InputSystem::Script(std::vector<ScriptedPointerEvent> events) {
    for (auto& e : events) script_.push_back(e);
}

void InputSystem::Enqueue(InputEvent event) { frame_.push_back(std::move(event)); }

// Moves entries from the script into this frame's events until the first that is not due. Several
// can fall due together; if a press and its release do, both are queued now and
// `InputState::Apply` puts the release off to the next frame.
void InputSystem::DeliverDueScript() {
    const double now = Time::time();
    const auto frame = static_cast<double>(Time::frameCount());
    while (!script_.empty()) {
        const ScriptedPointerEvent& s = script_.front();
        // Game time adds up frame durations in floating point: allow for the rounding.
        const bool due = s.clock == ScriptedPointerEvent::Clock::Frames ? s.at <= frame : s.at <= now + 1e-6;
        // Stops instead of skipping ahead, which keeps the script's order even when entries use
        // different clocks.
        if (!due) break;
        InputEvent e;
        e.position = s.position;
        // A negative finger id scripts the mouse. `button` keeps its default 0, so this is the
        // left button, which also drives the emulated touch.
        if (s.fingerId < 0) {
            switch (s.action) {
            case PointerAction::Down: e.type = InputEvent::Type::MouseDown; break;
            case PointerAction::Move: e.type = InputEvent::Type::MouseMove; break;
            case PointerAction::Up:
            // Mouse events have no cancel, so the touch ends as `Ended`, not `Canceled`.
            case PointerAction::Cancel: e.type = InputEvent::Type::MouseUp; break;
            }
        } else {
            // Finger 2 gets source 2^62 + 2, while SDL fingers are masked to stay below 2^62. It
            // also asks for finger id 2, which it gets unless another touch holds it.
            e.source = ScriptedFingerSource + s.fingerId;
            e.preferredFingerId = s.fingerId;
            switch (s.action) {
            case PointerAction::Down: e.type = InputEvent::Type::FingerDown; break;
            case PointerAction::Move: e.type = InputEvent::Type::FingerMove; break;
            case PointerAction::Up: e.type = InputEvent::Type::FingerUp; break;
            case PointerAction::Cancel: e.type = InputEvent::Type::FingerCancel; break;
            }
        }
        Enqueue(std::move(e));
        // Popped last, because `s` refers to the front entry.
        script_.pop_front();
    }
}

void InputSystem::BeginFrame() {
    InputState& state = InputState::Of(engine_);
    // Must come before any event is applied: it clears the this-frame flags and text that those
    // events set.
    state.BeginFrame();

    // Without SDL's event subsystem there is nothing to poll, but scripted input still runs.
    if (SDL_WasInit(SDL_INIT_EVENTS) != 0) {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            HandleSdlEvent(event);
            // The long form's text is SDL's to allocate and ours to free.
            if (event.type == SDL_TEXTEDITING_EXT) SDL_free(event.editExt.text);
        }
    }
    DeliverDueScript();

    // Events carried over from the last frame go first, then this frame's, in
    // order; once one has to wait, everything after it waits too.
    for (auto& e : frame_) carried_.push_back(std::move(e));
    frame_.clear();
    while (!carried_.empty()) {
        // The event is popped only once accepted. For a click whose press and release arrive
        // together, the press is applied and the release refused, which ends the loop; in the next
        // frame the press flag is cleared and the release goes through.
        if (!state.Apply(carried_.front())) break;
        carried_.pop_front();
    }
    // Needs all the frame's moves applied, as it takes each touch's delta from where the frame
    // began: moves of 3 and 4 pixels to the right read as one of 7.
    state.EndFrame();
}

namespace {

/// The window's size in points and its drawing area's in pixels.
struct WindowSizes {
    int width = 0;
    int height = 0;
    int outputWidth = 0;
    int outputHeight = 0;
};

WindowSizes SizesOf(SDL_Window* window) {
    WindowSizes s;
    // All sizes stay zero, which both converters below take to mean that there is no window.
    if (!window) return s;
    SDL_GetWindowSize(window, &s.width, &s.height);
    // Without a renderer a point counts as one pixel.
    s.outputWidth = s.width;
    s.outputHeight = s.height;
    // Drawing pixels: a high-density display has more of them than points.
    if (SDL_Renderer* renderer = SDL_GetRenderer(window)) SDL_GetRendererOutputSize(renderer, &s.outputWidth, &s.outputHeight);
    return s;
}

} // namespace

Vec2 InputSystem::WindowToPixels(unsigned windowId, int x, int y) const {
    const WindowSizes s = SizesOf(SDL_GetWindowFromID(windowId));
    if (s.width <= 0 || s.height <= 0) {
        // No window to measure: the coordinates are taken as frame pixels and only y is flipped.
        // In a frame 720 high, row 0 becomes 719 and row 719 becomes 0.
        return {static_cast<float>(x), static_cast<float>(Screen::height()) - 1.0f - static_cast<float>(y)};
    }
    return Letterbox::WindowPointToFrame(static_cast<float>(x), static_cast<float>(y), s.width, s.height, s.outputWidth,
                                         s.outputHeight, Screen::width(), Screen::height());
}

Vec2 InputSystem::NormalizedToPixels(unsigned windowId, float x, float y) const {
    // Touch positions are fractions of the window.
    const WindowSizes s = SizesOf(SDL_GetWindowFromID(windowId));
    if (s.width <= 0 || s.height <= 0) {
        // Fractions run from the top, so y = 0.25 lands at three quarters of the height. There is
        // no −1 here, as this is a continuous position and not a pixel row.
        return {x * static_cast<float>(Screen::width()), (1.0f - y) * static_cast<float>(Screen::height())};
    }
    // The conversion takes points, so the fractions are scaled up first: 0.5 of a window 800 wide
    // is 400.
    return Letterbox::WindowPointToFrame(x * static_cast<float>(s.width), y * static_cast<float>(s.height), s.width,
                                         s.height, s.outputWidth, s.outputHeight, Screen::width(), Screen::height());
}

// Carries out key commands meant for the window. True means the event is used up and must not
// reach the game's keys; that covers the release of a key whose press was taken.
bool InputSystem::HandleWindowKey(const SDL_Event& event) {
    const std::int32_t code = event.key.keysym.sym;
    if (event.type == SDL_KEYUP) {
        // Matched by keycode alone, because a modifier may be let go before the key itself. A key
        // whose press was not taken as a command returns false, so the game sees its release.
        const auto it = std::find(windowKeysDown_.begin(), windowKeysDown_.end(), code);
        if (it == windowKeysDown_.end()) return false;
        windowKeysDown_.erase(it);
        return true;
    }
    const WindowCommand command = WindowKeys::CommandFor(code, event.key.keysym.mod);
    if (command == WindowCommand::None) return false;
    // Repeats pass here too. Listing a key twice would leave an entry behind, since a release
    // erases just one, and a later release of that key would then be swallowed.
    if (std::find(windowKeysDown_.begin(), windowKeysDown_.end(), code) == windowKeysDown_.end())
        windowKeysDown_.push_back(code);
    if (event.key.repeat != 0) return true;  // a held F11 toggles once
    switch (command) {
    case WindowCommand::ToggleFullscreen:
        if (SDL_Window* window = SDL_GetWindowFromID(event.key.windowID)) {
            // SDL's desktop fullscreen flag includes this bit, so the test recognises both kinds
            // of fullscreen.
            const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
            SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        break;
    case WindowCommand::Quit:
        engine_.Quit();
        break;
    case WindowCommand::None:
        break;
    }
    return true;
}

void InputSystem::HandleSdlEvent(const SDL_Event& event) {
    using Type = InputEvent::Type;
    switch (event.type) {
    case SDL_QUIT:
        engine_.Quit();
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            // The event carries the size in points; with a renderer the values are replaced by its
            // output size in pixels.
            int w = event.window.data1;
            int h = event.window.data2;
            SDL_Window* window = SDL_GetWindowFromID(event.window.windowID);
            if (SDL_Renderer* renderer = window ? SDL_GetRenderer(window) : nullptr) {
                SDL_GetRendererOutputSize(renderer, &w, &h);
            }
            // The frame keeps the canvas's shape; the rest of the window is bars.
            if (w > 0 && h > 0) {
                const FramePlacement frame = Letterbox::Place(w, h);
                Screen::SetSize(frame.width, frame.height);
            }
            break;
        }
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            engine_.SetFocus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST: {
            InputEvent e;
            e.type = Type::CancelAll;
            // Queued and not applied at once, so that presses polled before it are applied first
            // and then let go with the rest.
            Enqueue(std::move(e));
            engine_.SetFocus(false);
            break;
        }
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Touches arrive as finger events; SDL's mouse copies of them would double them.
        if (event.button.which == SDL_TOUCH_MOUSEID) break;
        const int button = ButtonFromSdl(event.button.button);
        if (button < 0) break;
        InputEvent e;
        e.type = event.type == SDL_MOUSEBUTTONDOWN ? Type::MouseDown : Type::MouseUp;
        e.button = button;
        e.position = WindowToPixels(event.button.windowID, event.button.x, event.button.y);
        Enqueue(std::move(e));
        break;
    }
    case SDL_MOUSEMOTION: {
        if (event.motion.which == SDL_TOUCH_MOUSEID) break;
        InputEvent e;
        e.type = Type::MouseMove;
        e.position = WindowToPixels(event.motion.windowID, event.motion.x, event.motion.y);
        Enqueue(std::move(e));
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        InputEvent e;
        e.type = event.type == SDL_FINGERDOWN ? Type::FingerDown
                 : event.type == SDL_FINGERUP ? Type::FingerUp
                                              : Type::FingerMove;
        // Finger ids are unique per touch device only.
        const auto mixed = static_cast<std::uint64_t>(event.tfinger.fingerId) * 31u +
                           static_cast<std::uint64_t>(event.tfinger.touchId);
        // Keeps the low 62 bits, so the source is never negative and cannot meet the mouse's
        // `INT64_MIN` or a scripted finger. Finger 3 on device 2 gives 3 · 31 + 2 = 95 in each of
        // its events, which is how a move or release finds its press.
        e.source = static_cast<std::int64_t>(mixed & (static_cast<std::uint64_t>(ScriptedFingerSource) - 1));
        e.position = NormalizedToPixels(event.tfinger.windowID, event.tfinger.x, event.tfinger.y);
        Enqueue(std::move(e));
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Asked first, so that a key used as a window command does not also act in the game.
        if (HandleWindowKey(event)) break;
        const auto key = KeyFromSdl(event.key.keysym.sym);
        if (!key) break;
        InputEvent e;
        e.type = event.type == SDL_KEYDOWN ? Type::KeyDown : Type::KeyUp;
        e.key = *key;
        // Repeats are passed on; the state decides per key whether they count.
        e.repeat = event.key.repeat != 0;
        Enqueue(std::move(e));
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
        InputEvent e;
        e.type = Type::Wheel;
        // Precise values carry the fractions of smooth-scrolling touchpads.
        const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        // A flipped wheel reports the opposite sign, so −1.5 becomes 1.5. The state adds up all
        // wheel events of a frame.
        e.scroll = {event.wheel.preciseX * flip, event.wheel.preciseY * flip};
        Enqueue(std::move(e));
        break;
    }
    case SDL_TEXTINPUT: {
        InputEvent e;
        e.type = Type::Text;
        e.text = event.text.text;
        Enqueue(std::move(e));
        break;
    }
    case SDL_TEXTEDITING:
    case SDL_TEXTEDITING_EXT: {
        const bool extended = event.type == SDL_TEXTEDITING_EXT;
        InputEvent e;
        e.type = Type::Composition;
        const char* text = extended ? event.editExt.text : event.edit.text;
        // A `std::string` must not be built from null. The copy is also needed because
        // `BeginFrame` frees the extended text as soon as this method returns.
        e.text = text ? text : "";
        e.cursor = extended ? event.editExt.start : event.edit.start;
        e.selectionLength = extended ? event.editExt.length : event.edit.length;
        Enqueue(std::move(e));
        break;
    }
    default:
        break;
    }
}

} // namespace atl::engine
