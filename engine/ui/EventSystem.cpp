#include "engine/ui/EventSystem.hpp"

#include "engine/core/Engine.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/UiRenderPass.hpp"

namespace atl::engine {

EventSystem::EventSystem(Engine& engine) : engine_(engine) {}

EventSystem* EventSystem::current() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->GetSystem<EventSystem>() : nullptr;
}

void EventSystem::BeginFrame() {
    SetMousePosition(Input::mousePosition());
    const int count = Input::touchCount();
    for (int i = 0; i < count; ++i) {
        const Touch t = Input::GetTouch(i);
        PointerPhase phase = PointerPhase::Moved;
        switch (t.phase) {
        case TouchPhase::Began: phase = PointerPhase::Began; break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary: phase = PointerPhase::Moved; break;
        case TouchPhase::Ended: phase = PointerPhase::Ended; break;
        case TouchPhase::Canceled: phase = PointerPhase::Canceled; break;
        }
        ProcessPointer(t.fingerId, t.position, phase);
    }
}

GameObject* EventSystem::Raycast(Vec2 p) const {
    GameObject* top = nullptr;
    ForEachGraphicInDrawingOrder(engine_, [&](Graphic& g, const Rect& r, float) {
        if (g.raycastTarget() && r.Contains(p)) top = &g.gameObject();
    });
    return top;
}

Button* EventSystem::ButtonOf(GameObject* hit) {
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
        if (auto* b = t->gameObject().GetComponent<Button>(); b && b->isActiveAndEnabled()) return b;
    }
    return nullptr;
}

void EventSystem::SetMousePosition(Vec2 p) {
    mouse_ = p;
    mouseKnown_ = true;
    Button* over = ButtonOf(Raycast(p));
    if (hovered_.Get() != over) {
        if (Button* old = hovered_.Get()) old->SetHighlighted(false);
        if (over) over->SetHighlighted(true);
        hovered_ = over;
    }
}

void EventSystem::ProcessPointer(int fingerId, Vec2 p, PointerPhase phase) {
    if (fingerId < 0) fingerId = 0;  // the mouse is finger 0
    Pointer& pointer = pointers_[fingerId];
    pointer.position = p;
    switch (phase) {
    case PointerPhase::Began: {
        pointer.down = true;
        Button* b = ButtonOf(Raycast(p));
        pointer.pressed = b;
        if (b) b->SetPressed(true);
        break;
    }
    case PointerPhase::Moved:
        pointer.down = true;
        if (Button* b = pointer.pressed.Get()) b->SetPressed(ButtonOf(Raycast(p)) == b);
        break;
    case PointerPhase::Ended:
    case PointerPhase::Canceled: {
        Button* b = pointer.pressed.Get();
        pointer.pressed = nullptr;
        pointer.down = false;
        if (b) {
            b->SetPressed(false);
            if (phase == PointerPhase::Ended && ButtonOf(Raycast(p)) == b) b->Press();
        }
        // A lifted finger is gone; the mouse stays where it is.
        if (fingerId != 0) pointers_.erase(fingerId);
        break;
    }
    }
}

bool EventSystem::OverUi(int fingerId) const {
    if (fingerId < 0) fingerId = 0;
    if (auto it = pointers_.find(fingerId); it != pointers_.end()) {
        if (fingerId != 0 || it->second.down) return Raycast(it->second.position) != nullptr;
    }
    if (fingerId == 0 && mouseKnown_) return Raycast(mouse_) != nullptr;
    return false;
}

bool EventSystem::IsPointerOverGameObject() { return IsPointerOverGameObject(0); }

bool EventSystem::IsPointerOverGameObject(int fingerId) {
    const EventSystem* es = current();
    return es && es->OverUi(fingerId);
}

} // namespace atl::engine
