/*
 * Checks which key presses belong to the window and which go on to the game. A table first puts
 * keys and modifiers through CommandFor alone, with no engine. A fixture then sends SDL key events
 * to an InputSystem and looks at the results: keys through Input after a step, the quit request on
 * the engine.
 */
#include "engine/input/WindowKeys.hpp"

#include <SDL.h>

#include <gtest/gtest.h>

using atl::engine::WindowCommand;
namespace WindowKeys = atl::engine::WindowKeys;

TEST(WindowKeys, FullScreenAndQuitKeysAreTheWindowsOthersGoToTheGame) {
    struct Case {
        const char* what;
        SDL_Keycode key;
        Uint16 mod;
        WindowCommand expected;
    };
    // Either Alt or either Ctrl will do, and Shift changes nothing for F11 or Ctrl+Q. Ctrl and Alt
    // together give no command. The AltGr row differs from the right Alt row only by KMOD_MODE,
    // and that bit alone turns the toggle into None.
    const Case cases[] = {
        {"F11", SDLK_F11, KMOD_NONE, WindowCommand::ToggleFullscreen},
        {"F11 with Shift", SDLK_F11, KMOD_LSHIFT, WindowCommand::ToggleFullscreen},
        {"Ctrl+F11 is not ours", SDLK_F11, KMOD_LCTRL, WindowCommand::None},
        {"Alt+Enter", SDLK_RETURN, KMOD_LALT, WindowCommand::ToggleFullscreen},
        {"right Alt+Enter", SDLK_RETURN, KMOD_RALT, WindowCommand::ToggleFullscreen},
        {"Alt+keypad Enter", SDLK_KP_ENTER, KMOD_LALT, WindowCommand::ToggleFullscreen},
        {"Enter alone is the game's", SDLK_RETURN, KMOD_NONE, WindowCommand::None},
        {"Shift+Enter is the game's", SDLK_RETURN, KMOD_LSHIFT, WindowCommand::None},
        {"AltGr+Enter types, it is the game's", SDLK_RETURN, KMOD_RALT | KMOD_MODE, WindowCommand::None},
        {"Ctrl+Alt+Enter is not ours", SDLK_RETURN, KMOD_LCTRL | KMOD_LALT, WindowCommand::None},
        {"Ctrl+Q", SDLK_q, KMOD_LCTRL, WindowCommand::Quit},
        {"right Ctrl+Q", SDLK_q, KMOD_RCTRL, WindowCommand::Quit},
        {"Ctrl+Shift+Q", SDLK_q, KMOD_LCTRL | KMOD_LSHIFT, WindowCommand::Quit},
        {"Q alone is typed", SDLK_q, KMOD_NONE, WindowCommand::None},
        {"Ctrl+Alt+Q is not ours", SDLK_q, KMOD_LCTRL | KMOD_LALT, WindowCommand::None},
        {"Escape is the game's", SDLK_ESCAPE, KMOD_NONE, WindowCommand::None},
        {"Ctrl+W is the game's", SDLK_w, KMOD_LCTRL, WindowCommand::None},
    };
    for (const Case& c : cases) EXPECT_EQ(WindowKeys::CommandFor(c.key, c.mod), c.expected) << c.what;
}

#include "engine/core/Engine.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputSystem.hpp"

namespace {

using namespace atl::engine;

class WindowKeysInInputSystem : public ::testing::Test {
protected:
    void SetUp() override { input_ = &engine_.AddSystem(std::make_unique<InputSystem>(engine_)); }
    // The modifiers travel in the event itself, so a release can carry others than its press did,
    // as when Alt is let go before Enter.
    void Key(SDL_Keycode code, Uint16 mod, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = code;
        e.key.keysym.mod = mod;
        input_->HandleSdlEvent(e);
    }
    Engine engine_;
    InputSystem* input_ = nullptr;
};

TEST_F(WindowKeysInInputSystem, CtrlQQuitsAndNeitherItNorAltEnterReachesTheGame) {
    // Alt+Enter is the window's: the game sees no Return, press or release,
    // even when Alt is let go first.
    Key(SDLK_RETURN, KMOD_LALT, true);
    // A step is taken before looking, so that a Return passed on by mistake would have had its
    // frame to show up in.
    engine_.Step(0.1f);
    EXPECT_FALSE(Input::GetKeyDown(Key::Return));
    EXPECT_FALSE(Input::GetKey(Key::Return));
    Key(SDLK_RETURN, KMOD_NONE, false);
    engine_.Step(0.1f);
    // The release arrived without Alt and looks just like that of a plain Return; it is held back
    // because its press was the window's.
    EXPECT_FALSE(Input::GetKeyUp(Key::Return));

    // A plain Return after it is the game's again.
    Key(SDLK_RETURN, KMOD_NONE, true);
    // Holding back ends with that one release: the next press and release both get through.
    engine_.Step(0.1f);
    EXPECT_TRUE(Input::GetKeyDown(Key::Return));
    Key(SDLK_RETURN, KMOD_NONE, false);
    engine_.Step(0.1f);
    EXPECT_TRUE(Input::GetKeyUp(Key::Return));

    EXPECT_FALSE(engine_.quitRequested());
    Key(SDLK_q, KMOD_LCTRL, true);
    // No step is needed here; the request is set while the event is being handled.
    EXPECT_TRUE(engine_.quitRequested());
}

} // namespace
