#include "engine/input/Input.hpp"

#include "engine/input/InputState.hpp"

namespace atl::engine::Input {
namespace {
const void* g_keyboardOwner = nullptr;
} // namespace

int touchCount() { return InputState::Current().touchCount(); }
Touch GetTouch(int index) { return InputState::Current().GetTouch(index); }
bool GetMouseButton(int button) { return InputState::Current().GetMouseButton(button); }
bool GetMouseButtonDown(int button) { return InputState::Current().GetMouseButtonDown(button); }
bool GetMouseButtonUp(int button) { return InputState::Current().GetMouseButtonUp(button); }
Vec2 mousePosition() { return InputState::Current().mousePosition(); }
Vec2 mouseScrollDelta() { return InputState::Current().mouseScrollDelta(); }
bool GetKey(Key key) { return InputState::Current().GetKey(key); }
bool GetKeyDown(Key key) { return InputState::Current().GetKeyDown(key); }
bool GetKeyUp(Key key) { return InputState::Current().GetKeyUp(key); }
const std::string& inputString() { return InputState::Current().inputString(); }
bool keyboardTaken() { return g_keyboardOwner != nullptr; }
bool keyboardTakenThisFrame() { return g_keyboardOwner != nullptr || InputState::Current().keyboardTakenThisFrame(); }
void SetKeyboardOwner(const void* owner) {
    g_keyboardOwner = owner;
    if (owner) InputState::Current().MarkKeyboardTaken();
}
const void* keyboardOwner() { return g_keyboardOwner; }

} // namespace atl::engine::Input
