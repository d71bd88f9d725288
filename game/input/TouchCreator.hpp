#pragma once

#include "engine/core/Math.hpp"
#include "engine/input/Input.hpp"

#include <string_view>

namespace atl::game {

/// A synthetic touch made from the mouse, for devices without a touch
/// screen: `InitWithMouseTouch()` once a frame follows the left button.
class TouchCreator {
public:
    [[nodiscard]] float deltaTime() const { return deltaTime_; }
    void SetDeltaTime(float seconds) { deltaTime_ = seconds; }
    [[nodiscard]] int tapCount() const { return tapCount_; }
    void SetTapCount(int count) { tapCount_ = count; }
    [[nodiscard]] engine::TouchPhase phase() const { return phase_; }
    void SetPhase(engine::TouchPhase phase) { phase_ = phase; }
    /// Pixels moved since the last frame.
    [[nodiscard]] engine::Vec2 deltaPosition() const { return deltaPosition_; }
    void SetDeltaPosition(engine::Vec2 delta) { deltaPosition_ = delta; }
    [[nodiscard]] int fingerId() const { return fingerId_; }
    void SetFingerId(int id) { fingerId_ = id; }
    [[nodiscard]] engine::Vec2 position() const { return position_; }
    void SetPosition(engine::Vec2 position) { position_ = position; }
    [[nodiscard]] engine::Vec2 rawPosition() const { return rawPosition_; }
    void SetRawPosition(engine::Vec2 position) { rawPosition_ = position; }

    /// A copy of the touch as the engine's touches are.
    [[nodiscard]] engine::Touch Create() const;
    /// Fills the touch from the mouse's left button: began in the frame it
    /// went down, ended in the frame it went up, moved while held. False,
    /// with the touch left as it was, when the button is not involved.
    bool InitWithMouseTouch();

private:
    int fingerId_ = 0;
    engine::Vec2 position_;
    engine::Vec2 rawPosition_;
    engine::Vec2 deltaPosition_;
    float deltaTime_ = 0;
    int tapCount_ = 0;
    engine::TouchPhase phase_ = engine::TouchPhase::Began;
};

/// The system clipboard for the screens.
class Clipboard {
public:
    Clipboard() = delete;
    /// Puts `text` on the system clipboard.
    static void SetText(std::string_view text);
};

} // namespace atl::game
