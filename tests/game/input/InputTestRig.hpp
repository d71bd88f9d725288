#pragma once

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Screen.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/input/ScriptedPointerEvent.hpp"
#include "engine/physics/PhysicsSystem2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/NullRenderer.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiRenderPass.hpp"

#include <SDL.h>

#include <memory>
#include <vector>

namespace atl::game::testing {

/// An engine with input, the pointer router and a 1280 × 720 main camera at
/// (0, 0, −10) showing 5 units above and below: 72 pixels per unit, world
/// (0, 0) at pixel (640, 360). Pointers are scripted by frame number.
class InputTestRig {
public:
    static constexpr float kPixelsPerUnit = 72;

    InputTestRig() {
        engine::Screen::SetSize(1280, 720);
        input = &engine.AddSystem(std::make_unique<engine::InputSystem>(engine));
        events = &engine.AddSystem(std::make_unique<engine::EventSystem>(engine));
        auto& render = engine.AddSystem(
            std::make_unique<engine::RenderSystem>(engine, std::make_unique<engine::NullRenderer>()));
        render.AddPass(std::make_unique<engine::UiRenderPass>(engine));
        cameraObject = engine::GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->transform().SetPosition({0, 0, -10});
        camera = cameraObject->AddComponent<engine::Camera>();
        camera->SetOrthographicSize(5);
        (void)engine::PhysicsSystem2D::For(engine); // world colliders take pointers
    }

    /// The frame that the next `Frame()` runs.
    [[nodiscard]] std::uint64_t next() const { return engine.frameCount() + 1; }

    /// A pointer event in the next frame (fingers 0 and up; −1 the mouse).
    void Pointer(engine::PointerAction action, engine::Vec2 at, int finger = -1) {
        input->Script({engine::ScriptedPointerEvent::AtFrame(next(), action, at, finger)});
    }
    void Frame(float dt = 0.05f) { engine.Step(dt); }
    void Frames(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i)
            Frame(dt);
    }

    /// A key held down or let go, as SDL reports it.
    void KeyEvent(SDL_Keycode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = code;
        input->HandleSdlEvent(e);
    }
    /// A mouse button (SDL's numbering) at a window point (y down).
    void MouseButton(Uint8 button, bool down, engine::Vec2 at) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.x = static_cast<int>(at.x);
        e.button.y = static_cast<int>(720 - at.y);
        input->HandleSdlEvent(e);
    }
    void MouseMove(engine::Vec2 at) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<int>(at.x);
        e.motion.y = static_cast<int>(720 - at.y);
        input->HandleSdlEvent(e);
    }
    /// A touch-screen finger as SDL reports it (normalised, y down).
    void SdlFinger(Uint32 type, SDL_FingerID finger, engine::Vec2 at) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = finger;
        e.tfinger.x = at.x / 1280;
        e.tfinger.y = 1 - at.y / 720;
        input->HandleSdlEvent(e);
    }
    void Wheel(float steps) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = static_cast<Sint32>(steps);
        e.wheel.preciseY = steps;
        input->HandleSdlEvent(e);
    }

    /// An opaque interface panel over the screen rectangle (pixels, y up).
    engine::GameObject* Panel(engine::Vec2 lowerLeft, engine::Vec2 size) {
        if (!canvas) {
            canvas = engine::GameObject::Create("Canvas");
            canvas->AddComponent<engine::Canvas>();
        }
        auto* panel = engine::GameObject::Create("Panel");
        panel->transform().SetParent(&canvas->transform(), false);
        auto* rect = panel->AddComponent<engine::RectTransform>();
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({0, 0});
        rect->SetPivot({0, 0});
        rect->SetAnchoredPosition(lowerLeft);
        rect->SetSizeDelta(size);
        panel->AddComponent<engine::Image>();
        return panel;
    }

    /// Screen pixel of a world point, through the camera as it is now.
    [[nodiscard]] engine::Vec2 ScreenOf(engine::Vec2 world) const {
        return camera->WorldToScreenPoint({world.x, world.y, 0}).xy();
    }
    [[nodiscard]] engine::Vec2 WorldOf(engine::Vec2 screen) const {
        return camera->ScreenToWorldPoint({screen.x, screen.y, 0}).xy();
    }

    engine::Engine engine;
    engine::InputSystem* input = nullptr;
    engine::EventSystem* events = nullptr;
    engine::GameObject* cameraObject = nullptr;
    engine::Camera* camera = nullptr;
    engine::GameObject* canvas = nullptr;
};

} // namespace atl::game::testing
