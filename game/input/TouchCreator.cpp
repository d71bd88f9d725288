/*
 * Builds a touch from the left mouse button, one call per frame, and passes text to the system
 * clipboard. The position kept from the previous call is what the next movement is measured
 * against.
 */
#include "game/input/TouchCreator.hpp"

#include "engine/core/Log.hpp"
#include "engine/platform/Platform.hpp"

namespace atl::game {

engine::Touch TouchCreator::Create() const {
    engine::Touch touch;
    touch.fingerId = fingerId_;
    touch.position = position_;
    touch.deltaPosition = deltaPosition_;
    touch.phase = phase_;
    return touch;
}

bool TouchCreator::InitWithMouseTouch() {
    const engine::Vec2 mouse = engine::Input::mousePosition();
    // Tested first, so a press and release within one frame reports Began.
    if (engine::Input::GetMouseButtonDown(0)) {
        phase_ = engine::TouchPhase::Began;
        deltaPosition_ = {};
        position_ = mouse;
    } else if (engine::Input::GetMouseButtonUp(0) || engine::Input::GetMouseButton(0)) {
        phase_ = engine::Input::GetMouseButtonUp(0) ? engine::TouchPhase::Ended : engine::TouchPhase::Moved;
        // Must precede the position update: from (100, 100) to (104, 97) gives (4, -3). A button
        // held still gives Moved with a zero delta.
        deltaPosition_ = mouse - position_;
        position_ = mouse;
    } else {
        return false;
    }
    fingerId_ = -1;
    return true;
}

void Clipboard::SetText(std::string_view text) {
    if (!engine::Platform::CopyToClipboard(text))
        engine::Log::Warning("Clipboard: the system clipboard refused the text");
}

} // namespace atl::game
