#include "engine/input/InputState.hpp"

#include "engine/core/Engine.hpp"

#include <algorithm>

namespace atl::engine {

InputState& InputState::Current() { return Of(Engine::Current()); }

namespace {
/// Where an engine keeps its input state.
struct InputStateHolder final : EngineSystem {
    InputState state;
};
} // namespace

InputState& InputState::Of(Engine& engine) { return engine.GetOrAddSystem<InputStateHolder>().state; }

InputState* InputState::Existing() {
    Engine* engine = Engine::TryCurrent();
    auto* holder = engine ? engine->GetSystem<InputStateHolder>() : nullptr;
    return holder ? &holder->state : nullptr;
}

void InputState::Reset() {
    const void* owner = keyboardOwner_;
    *this = InputState{};
    keyboardOwner_ = owner;
}

void InputState::BeginFrame() {
    std::erase_if(touches_, [](const Finger& f) {
        return f.touch.phase == TouchPhase::Ended || f.touch.phase == TouchPhase::Canceled;
    });
    for (Finger& f : touches_) {
        f.touch.phase = TouchPhase::Stationary;
        f.touch.deltaPosition = {};
        f.frameStart = f.touch.position;
    }
    buttonDown_.fill(false);
    buttonUp_.fill(false);
    keyDown_.fill(false);
    keyUp_.fill(false);
    text_.clear();
    scroll_ = {};
    // A control that still has the keyboard takes this frame's keys too.
    keyboardTaken_ = Input::keyboardTaken();
}

// Movement is measured once, from the frame's start to the last position, however many moves came
// between. A finger going from x 10 to 15 and back to 10 was marked Moved, but its delta is zero,
// so it reads Stationary.
void InputState::EndFrame() {
    for (Finger& f : touches_) {
        if (f.touch.phase == TouchPhase::Began) {
            f.touch.deltaPosition = {};
            continue;
        }
        f.touch.deltaPosition = f.touch.position - f.frameStart;
        if (f.touch.phase == TouchPhase::Moved && f.touch.deltaPosition == Vec2{}) {
            f.touch.phase = TouchPhase::Stationary;
        }
    }
}

Touch InputState::GetTouch(int index) const {
    if (index < 0 || index >= touchCount()) return {};
    return touches_[static_cast<std::size_t>(index)].touch;
}

// The pointer goes into the vector, so it is valid only until touches_ grows or shrinks.
InputState::Finger* InputState::Find(std::int64_t source) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Finger& f) { return f.source == source; });
    return it == touches_.end() ? nullptr : &*it;
}

// Gives the preferred id if it is free, else the lowest free one: with 0 and 2 taken and −1
// preferred, the result is 1. A touch lifted in this frame still holds its id until the next
// BeginFrame.
int InputState::FreeFingerId(int preferred) const {
    auto taken = [this](int id) {
        return std::any_of(touches_.begin(), touches_.end(), [id](const Finger& f) { return f.touch.fingerId == id; });
    };
    if (preferred >= 0 && !taken(preferred)) return preferred;
    int id = 0;
    while (taken(id)) ++id;
    return id;
}

bool InputState::Press(std::int64_t source, Vec2 position, int preferredId) {
    if (Finger* f = Find(source)) {
        // Lifted earlier in this frame: the new press waits, or the Ended phase would be lost.
        if (f->touch.phase == TouchPhase::Ended || f->touch.phase == TouchPhase::Canceled) return false;
        Move(source, position);  // a second press of a held finger is only a move
        return true;
    }
    // The mouse emulates finger 0 whenever it can have it.
    const int id = FreeFingerId(source == MouseSource ? 0 : preferredId);
    touches_.push_back({source, Touch{id, position, {}, TouchPhase::Began}, position});
    return true;
}

void InputState::Move(std::int64_t source, Vec2 position) {
    Finger* f = Find(source);
    if (!f || f->touch.phase == TouchPhase::Ended || f->touch.phase == TouchPhase::Canceled) return;
    f->touch.position = position;
    if (f->touch.phase == TouchPhase::Began) {
        // Moving the start along keeps it equal to the position.
        f->frameStart = position;  // the press frame reports where the finger is, with no movement
    } else {
        f->touch.phase = TouchPhase::Moved;
    }
}

bool InputState::Release(std::int64_t source, Vec2 position, TouchPhase phase) {
    Finger* f = Find(source);
    // Nothing to lift, so the event counts as handled. Returning false would hold it, and the
    // events queued behind it, for a finger that may never appear.
    if (!f) return true;
    switch (f->touch.phase) {
    case TouchPhase::Began:
        return false;  // pressed in this frame: the release shows in the next one
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
        return true;
    default:
        break;
    }
    f->touch.position = position;
    f->touch.phase = phase;
    return true;
}

void InputState::CancelAll() {
    for (Finger& f : touches_) {
        if (f.touch.phase != TouchPhase::Ended) f.touch.phase = TouchPhase::Canceled;
    }
    for (int b = 0; b < ButtonCount; ++b) {
        if (buttons_[b]) {
            buttons_[b] = false;
            buttonUp_[b] = true;
        }
    }
    for (int k = 0; k < KeyCount; ++k) {
        if (keys_[k]) {
            keys_[k] = false;
            keyUp_[k] = true;
        }
    }
    // The window lost the keyboard, and its input method with it.
    composition_.clear();
    compositionCursor_ = 0;
}

bool InputState::Apply(const InputEvent& e) {
    using Type = InputEvent::Type;
    switch (e.type) {
    case Type::MouseDown: {
        if (!InRange(e.button)) return true;
        if (buttonUp_[e.button]) return false;  // released in this frame: wait
        if (e.button == 0 && !Press(MouseSource, e.position, 0)) return false;
        mouse_ = e.position;
        if (!buttons_[e.button]) {
            buttons_[e.button] = true;
            buttonDown_[e.button] = true;
        }
        return true;
    }
    case Type::MouseUp: {
        if (!InRange(e.button)) return true;
        if (buttonDown_[e.button]) return false;  // pressed in this frame: wait
        if (e.button == 0 && !Release(MouseSource, e.position, TouchPhase::Ended)) return false;
        mouse_ = e.position;
        if (buttons_[e.button]) {
            buttons_[e.button] = false;
            buttonUp_[e.button] = true;
        }
        return true;
    }
    case Type::MouseMove:
        mouse_ = e.position;
        if (buttons_[0]) Move(MouseSource, e.position);
        return true;
    case Type::FingerDown:
        return Press(e.source, e.position, e.preferredFingerId);
    case Type::FingerMove:
        Move(e.source, e.position);
        return true;
    case Type::FingerUp:
        return Release(e.source, e.position, TouchPhase::Ended);
    case Type::FingerCancel: {
        Finger* f = Find(e.source);
        return Release(e.source, f ? f->touch.position : e.position, TouchPhase::Canceled);
    }
    case Type::KeyDown: {
        if (!KeyInRange(e.key)) return true;
        // A held Escape must not fire "back" over and over, nor a held Return
        // press "OK" on one pop-up after another (it still types new lines);
        // editing keys do repeat.
        if (e.repeat && e.key == Key::Escape) return true;
        if (e.key == Key::Return) text_ += '\n';
        if (e.repeat && e.key == Key::Return) return true;
        keys_[Index(e.key)] = true;
        keyDown_[Index(e.key)] = true;
        if (e.key == Key::Backspace) text_ += '\b';
        return true;
    }
    case Type::KeyUp:
        if (!KeyInRange(e.key)) return true;
        if (keys_[Index(e.key)]) {
            keys_[Index(e.key)] = false;
            keyUp_[Index(e.key)] = true;
        }
        return true;
    case Type::Text:
        text_ += e.text;
        // Committed text ends the composition it came from.
        composition_.clear();
        compositionCursor_ = 0;
        return true;
    case Type::Composition:
        composition_ = e.text;
        compositionCursor_ = std::max(0, e.cursor);
        return true;
    case Type::CancelAll:
        CancelAll();
        return true;
    case Type::Wheel:
        scroll_ += e.scroll;
        return true;
    }
    return true;
}

} // namespace atl::engine
