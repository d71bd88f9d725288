#pragma once

#include "engine/input/InputSystem.hpp"

#include <SDL.h>

namespace atl::test {

/// A key going down as SDL reports it, through the input system's own entry
/// point: the next frame reads it down. `repeat`: the auto-repeat of a key
/// held since an earlier frame.
inline void KeyDown(engine::InputSystem& input, SDL_Keycode code, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = code;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
    input.HandleSdlEvent(e);
}

/// The key let go.
inline void KeyUp(engine::InputSystem& input, SDL_Keycode code) {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    e.key.keysym.sym = code;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
    input.HandleSdlEvent(e);
}

/// Pressed and let go before the next frame: that frame reads it down, the
/// one after up (a release right after its press waits a frame).
inline void PressKey(engine::InputSystem& input, SDL_Keycode code) {
    KeyDown(input, code);
    KeyUp(input, code);
}

} // namespace atl::test
