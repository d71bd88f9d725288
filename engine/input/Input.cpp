/*
 * Answers the `Input` functions from the current engine's `InputState`. Reads share one helper
 * that never creates a state, so they also work before the engine has one, while
 * `SetKeyboardOwner` goes to the state itself and makes it if needed.
 */
#include "engine/input/Input.hpp"

#include "engine/input/InputState.hpp"

namespace atl::engine::Input {
namespace {
/// The current engine's input, or nothing pressed when it has none yet
/// (reading never makes the state).
const InputState& Read() {
    // Static, since `inputString()` and `compositionString()` return references into it that must
    // outlive the call.
    static const InputState nothing;
    const InputState* state = InputState::Existing();
    return state ? *state : nothing;
}
} // namespace

int touchCount() { return Read().touchCount(); }
Touch GetTouch(int index) { return Read().GetTouch(index); }
bool GetMouseButton(int button) { return Read().GetMouseButton(button); }
bool GetMouseButtonDown(int button) { return Read().GetMouseButtonDown(button); }
bool GetMouseButtonUp(int button) { return Read().GetMouseButtonUp(button); }
Vec2 mousePosition() { return Read().mousePosition(); }
Vec2 mouseScrollDelta() { return Read().mouseScrollDelta(); }
bool GetKey(Key key) { return Read().GetKey(key); }
bool GetKeyDown(Key key) { return Read().GetKeyDown(key); }
bool GetKeyUp(Key key) { return Read().GetKeyUp(key); }
const std::string& inputString() { return Read().inputString(); }
const std::string& compositionString() { return Read().compositionString(); }
int compositionCursor() { return Read().compositionCursor(); }
bool keyboardTaken() { return Read().keyboardOwner() != nullptr; }
bool keyboardTakenThisFrame() {
    const InputState& state = Read();
    // The flag outlives the owner: a field that gives the keyboard back mid-frame leaves it set
    // until the next `BeginFrame`.
    return state.keyboardOwner() != nullptr || state.keyboardTakenThisFrame();
}
void SetKeyboardOwner(const void* owner) { InputState::Current().SetKeyboardOwner(owner); }
const void* keyboardOwner() { return Read().keyboardOwner(); }

} // namespace atl::engine::Input
