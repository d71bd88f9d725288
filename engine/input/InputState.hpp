#pragma once

#include "engine/input/Input.hpp"
#include "engine/input/InputEvent.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace atl::engine {

class Engine;

/// The input of the current frame, as `Input::` reads it. The input system
/// opens a frame, applies the frame's events in order, and closes it.
///
/// A finger that is pressed and released within one frame still shows every
/// phase: `Apply` refuses an event that would hide the previous transition of
/// the same finger or button (a release right after its press), and the caller
/// carries it, with everything after it, over to the next frame.
///
/// One per engine (kept by one of its systems, made on first use): two
/// engines in a process never see each other's fingers, keys or keyboard owner.
class InputState {
public:
    /// The state `Input::` reads: the current engine's.
    [[nodiscard]] static InputState& Current();
    [[nodiscard]] static InputState& Of(Engine& engine);
    /// The current engine's state if it has one; never makes one (for what
    /// lets go of the keyboard while its engine closes).
    [[nodiscard]] static InputState* Existing();

    /// Starts a frame: drops touches that ended, marks the others stationary
    /// and clears this-frame flags and text.
    void BeginFrame();
    /// Applies one event; false when it has to wait for the next frame.
    [[nodiscard]] bool Apply(const InputEvent& event);
    /// Ends the frame: a touch that moved and came back reads stationary.
    void EndFrame();
    /// Forgets every finger, button, key and text (a new input system, tests);
    /// the keyboard stays with its owner, which lets go of it itself.
    void Reset();

    [[nodiscard]] int touchCount() const { return static_cast<int>(touches_.size()); }
    [[nodiscard]] Touch GetTouch(int index) const;
    [[nodiscard]] bool GetMouseButton(int b) const { return InRange(b) && buttons_[b]; }
    [[nodiscard]] bool GetMouseButtonDown(int b) const { return InRange(b) && buttonDown_[b]; }
    [[nodiscard]] bool GetMouseButtonUp(int b) const { return InRange(b) && buttonUp_[b]; }
    [[nodiscard]] Vec2 mousePosition() const { return mouse_; }
    [[nodiscard]] Vec2 mouseScrollDelta() const { return scroll_; }
    [[nodiscard]] bool GetKey(Key k) const { return KeyInRange(k) && keys_[Index(k)]; }
    [[nodiscard]] bool GetKeyDown(Key k) const { return KeyInRange(k) && keyDown_[Index(k)]; }
    [[nodiscard]] bool GetKeyUp(Key k) const { return KeyInRange(k) && keyUp_[Index(k)]; }
    [[nodiscard]] const std::string& inputString() const { return text_; }
    /// The input method's composition as it stands (it lasts across frames
    /// until the method replaces, commits or drops it); empty when none.
    [[nodiscard]] const std::string& compositionString() const { return composition_; }
    /// The method's cursor in the composition, in code points from its start.
    [[nodiscard]] int compositionCursor() const { return compositionCursor_; }
    /// An editing control had the keyboard at some moment of this frame.
    [[nodiscard]] bool keyboardTakenThisFrame() const { return keyboardTaken_; }
    void MarkKeyboardTaken() { keyboardTaken_ = true; }
    /// The editing control that has the keyboard now (null: the game's keys).
    [[nodiscard]] const void* keyboardOwner() const { return keyboardOwner_; }
    void SetKeyboardOwner(const void* owner) {
        keyboardOwner_ = owner;
        if (owner) keyboardTaken_ = true;
    }

private:
    static constexpr int ButtonCount = 3;
    static constexpr int KeyCount = static_cast<int>(Key::Count);
    /// The mouse's left button drives this source (never an SDL finger id:
    /// those are hashed device values, scripted fingers use small numbers).
    static constexpr std::int64_t MouseSource = INT64_MIN;

    struct Finger {
        std::int64_t source;
        Touch touch;
        Vec2 frameStart;  // position when the frame began
    };

    static bool InRange(int b) { return b >= 0 && b < ButtonCount; }
    static bool KeyInRange(Key k) { return Index(k) >= 0 && Index(k) < KeyCount; }
    static int Index(Key k) { return static_cast<int>(k); }

    Finger* Find(std::int64_t source);
    [[nodiscard]] int FreeFingerId(int preferred) const;
    bool Press(std::int64_t source, Vec2 position, int preferredId);
    void Move(std::int64_t source, Vec2 position);
    bool Release(std::int64_t source, Vec2 position, TouchPhase phase);
    void CancelAll();

    std::vector<Finger> touches_;
    std::array<bool, ButtonCount> buttons_{};
    std::array<bool, ButtonCount> buttonDown_{};
    std::array<bool, ButtonCount> buttonUp_{};
    Vec2 mouse_;
    Vec2 scroll_;
    std::array<bool, KeyCount> keys_{};
    std::array<bool, KeyCount> keyDown_{};
    std::array<bool, KeyCount> keyUp_{};
    std::string text_;
    std::string composition_;
    int compositionCursor_ = 0;
    bool keyboardTaken_ = false;
    const void* keyboardOwner_ = nullptr;
};

} // namespace atl::engine
