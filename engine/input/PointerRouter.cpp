/*
 * Turns each frame's mouse, touch and wheel input into calls on handler components of the objects
 * hit by the raycasters. BeginFrame feeds ProcessPointer, which refreshes the hit and the hover
 * through Update, then moves the pointer through press, drag and release. The state kept per
 * pointer id in `pointers_` links one frame to the next, so it must run after the input for the
 * frame is in place. Handlers can call back in or destroy objects, so state is stored before they
 * are called and objects are kept as `Ref`.
 */
#include "engine/input/PointerRouter.hpp"

#include "engine/core/Engine.hpp"
#include "engine/input/Input.hpp"

#include <algorithm>
#include <cmath>

namespace atl::engine {
namespace {

// A disabled or inactive handler does not count, so the search in Nearest goes on to the parent.
template <class H>
bool HasHandler(const GameObject& object) {
    for (const auto& c : object.components()) {
        if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return true;
    }
    return false;
}

/// The object at or above `from` that has a handler of type H.
template <class H>
GameObject* Nearest(GameObject* from) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
        if (HasHandler<H>(t->gameObject())) return &t->gameObject();
    }
    return nullptr;
}

/// Calls `call` on every enabled H of `target`. A handler may destroy the
/// others (or the object): they are held by reference and checked each time.
template <class H, class F>
void Execute(GameObject* target, F&& call) {
    if (!target) return;
    // Collected before the first call, because a handler may add or remove components and that
    // would upset a loop over the live list.
    std::vector<Ref<Component>> handlers;
    for (const auto& c : target->components()) {
        if (dynamic_cast<H*>(c.get())) handlers.emplace_back(c.get());
    }
    for (const auto& ref : handlers) {
        Component* c = ref.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        call(*dynamic_cast<H*>(c));
    }
}

// The mouse and finger 0 share one entry: -1 becomes 0, while 2 stays 2.
int NormalId(int id) { return id < 0 ? 0 : id; }

} // namespace

PointerRouter::PointerRouter(Engine& engine) : engine_(engine) {}
PointerRouter::~PointerRouter() = default;

PointerRouter* PointerRouter::Current() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->GetSystem<PointerRouter>() : nullptr;
}

// Null and repeated raycasters are ignored. Priority is read here for sorting, so a value that
// changes later does not reorder the list until the next add.
void PointerRouter::AddRaycaster(PointerRaycaster* raycaster) {
    if (!raycaster || std::find(raycasters_.begin(), raycasters_.end(), raycaster) != raycasters_.end()) return;
    raycasters_.push_back(raycaster);
    // Higher priority first; equal ones in the order they were added.
    std::stable_sort(raycasters_.begin(), raycasters_.end(),
                     [](const PointerRaycaster* a, const PointerRaycaster* b) { return a->Priority() > b->Priority(); });
}

void PointerRouter::RemoveRaycaster(PointerRaycaster* raycaster) { std::erase(raycasters_, raycaster); }

PointerRouter::Hit PointerRouter::HitTest(Vec2 p) const {
    for (PointerRaycaster* r : raycasters_) {
        // Reset for each raycaster, so a miss cannot pass its point on to the next one's hit.
        Vec2 world{};
        if (GameObject* hit = r->Raycast(p, &world)) return {hit, world, r->Priority()};
    }
    return {};
}

void PointerRouter::BeginFrame() {
    // Comes before the touches, so a press finds the hover already at the mouse's position.
    SetMousePosition(Input::mousePosition());
    const int count = Input::touchCount();
    for (int i = 0; i < count; ++i) {
        const Touch t = Input::GetTouch(i);
        PointerPhase phase = PointerPhase::Moved;
        switch (t.phase) {
        case TouchPhase::Began: phase = PointerPhase::Began; break;
        case TouchPhase::Moved:
        // A finger at rest is still processed, since the object under it may have moved or gone.
        // Its delta is zero, so it gets no OnDrag.
        case TouchPhase::Stationary: phase = PointerPhase::Moved; break;
        case TouchPhase::Ended: phase = PointerPhase::Ended; break;
        case TouchPhase::Canceled: phase = PointerPhase::Canceled; break;
        }
        ProcessPointer(t.fingerId, t.position, phase);
    }
    // The frame's wheel turns at the mouse: a list under it scrolls.
    if (const Vec2 wheel = Input::mouseScrollDelta(); wheel.y != 0) ProcessScroll(Input::mousePosition(), wheel.y);
}

PointerEventData PointerRouter::EventData(const Pointer& pointer, int id, Vec2 delta) const {
    PointerEventData data;
    data.pointerId = id;
    data.position = pointer.position;
    data.pressPosition = pointer.pressPosition;
    data.delta = delta;
    data.worldPosition = pointer.hit.worldPosition;
    data.dragging = pointer.dragging;
    data.pointerPress = pointer.press.Get();
    data.pointerCurrentRaycast = pointer.hitRef.Get();
    return data;
}

void PointerRouter::Update(Pointer& pointer, int id, Vec2 position) {
    pointer.position = position;
    pointer.known = true;
    pointer.hit = HitTest(position);
    // The raw pointer in `hit` is good only right after the test. Later reads go through this
    // reference, which turns null when the object is destroyed.
    pointer.hitRef = pointer.hit.object;
    UpdateHover(pointer, id, pointer.hit.object);
}

// Compares the nearest enter handlers, not the hit objects, so moving between two children of one
// handler sends nothing. A null `under` means the pointer leaves.
void PointerRouter::UpdateHover(Pointer& pointer, int id, GameObject* under) {
    GameObject* now = Nearest<IPointerEnterHandler>(under);
    GameObject* before = pointer.entered.Get();
    if (now == before) return;
    // Stored before the calls, and read again after the exit, whose handler may have destroyed the
    // new object.
    pointer.entered = now;
    const PointerEventData data = EventData(pointer, id, {});
    Execute<IPointerExitHandler>(before, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    Execute<IPointerEnterHandler>(pointer.entered.Get(), [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
}

void PointerRouter::SetMousePosition(Vec2 p) {
    Pointer& pointer = pointers_[0];
    // While pressed, the touch of finger 0 carries the moves. A still mouse is
    // asked again all the same: what is under it may have changed.
    if (!pointer.down) Update(pointer, 0, p);
}

void PointerRouter::ProcessPointer(int pointerId, Vec2 p, PointerPhase phase) {
    const int id = NormalId(pointerId);
    Pointer& pointer = pointers_[id];
    // Must be taken before Update overwrites the position. A pointer seen for the first time has
    // no delta.
    const Vec2 delta = pointer.known ? p - pointer.position : Vec2{};
    switch (phase) {
    case PointerPhase::Began: {
        if (pointer.down) {
            // A press without its release (focus lost in between): let the old one go first.
            ProcessPointer(id, pointer.position, PointerPhase::Canceled);
        }
        // Looked up again because the cancel above erases the entry of any id but 0, which leaves
        // `pointer` dangling.
        Pointer& fresh = pointers_[id];
        Update(fresh, id, p);
        fresh.down = true;
        fresh.dragging = false;
        fresh.pressPosition = p;
        GameObject* under = fresh.hit.object;
        GameObject* down = Nearest<IPointerDownHandler>(under);
        // Click and drag targets are found separately from the down handler, so a button inside a
        // list can give the click to the button and the drag to the list.
        fresh.click = Nearest<IPointerClickHandler>(under);
        fresh.drag = Nearest<IDragHandler>(under);
        // Without a down handler the click handler's object holds the press, and no OnPointerDown
        // is sent.
        fresh.press = down ? down : fresh.click.Get();
        const PointerEventData data = EventData(fresh, id, {});
        Execute<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
        break;
    }
    case PointerPhase::Moved: {
        Update(pointer, id, p);
        if (!pointer.down) break;
        if (!pointer.dragging) {
            const Vec2 d = p - pointer.pressPosition;
            // Straight-line distance from the press, limit included: with a threshold of 10, a
            // move of (6, 8) starts a drag and (6, 7), about 9.2, does not.
            if (std::sqrt(d.x * d.x + d.y * d.y) >= dragThreshold_) {
                pointer.dragging = true;
                // A drag taken by something else (a scroll list around a
                // button) is not a press of the button any more: it is let go
                // now and will not click.
                if (pointer.drag && pointer.drag.Get() != pointer.press.Get() &&
                    pointer.drag.Get() != pointer.click.Get()) {
                    const Ref<GameObject> press = pointer.press;
                    pointer.press = nullptr;
                    pointer.click = nullptr;
                    const PointerEventData up = EventData(pointer, id, {});
                    Execute<IPointerUpHandler>(press.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(up); });
                }
                const PointerEventData data = EventData(pointer, id, delta);
                Execute<IBeginDragHandler>(pointer.drag.Get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
            }
        }
        // Also runs on the move that crossed the threshold, so OnBeginDrag is followed at once by
        // an OnDrag with the same delta.
        if (pointer.dragging && (delta.x != 0 || delta.y != 0)) {
            const PointerEventData data = EventData(pointer, id, delta);
            Execute<IDragHandler>(pointer.drag.Get(), [&](IDragHandler& h) { h.OnDrag(data); });
        }
        break;
    }
    case PointerPhase::Ended:
    case PointerPhase::Canceled: {
        Update(pointer, id, p);
        if (pointer.down) {
            // Copies: the handlers may press again or destroy what they got.
            const PointerEventData data = EventData(pointer, id, delta);
            const Ref<GameObject> press = pointer.press;
            const Ref<GameObject> click = pointer.click;
            const Ref<GameObject> drag = pointer.drag;
            const bool dragged = pointer.dragging;
            // Cleared before the handlers run, so they see the pointer as up and a new press made
            // by one of them is not wiped afterwards. `data` was filled earlier and still reports
            // the drag and the press.
            pointer.down = false;
            pointer.dragging = false;
            pointer.press = nullptr;
            pointer.click = nullptr;
            pointer.drag = nullptr;
            Execute<IPointerUpHandler>(press.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            // The hit is read again after OnPointerUp, which may have destroyed or disabled the
            // target. Handlers are compared, so pressing a button's label and releasing on its
            // icon still clicks.
            if (phase == PointerPhase::Ended && click &&
                Nearest<IPointerClickHandler>(pointers_[id].hitRef.Get()) == click.Get()) {
                Execute<IPointerClickHandler>(click.Get(), [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
            }
            // Sent after a cancel too, so every drag that began is closed.
            if (dragged) Execute<IEndDragHandler>(drag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(data); });
        }
        // A lifted finger is gone; the mouse stays where it is.
        if (id != 0) {
            // The exit goes out before the erase, because the entry holds the object to leave.
            UpdateHover(pointers_[id], id, nullptr);
            pointers_.erase(id);
        }
        break;
    }
    }
}

// Makes its own hit test and leaves `pointers_` untouched, so scrolling changes neither hover nor
// press.
void PointerRouter::ProcessScroll(Vec2 p, float delta) {
    const Hit hit = HitTest(p);
    PointerEventData data;
    data.position = p;
    data.worldPosition = hit.worldPosition;
    data.scrollDelta = delta;
    data.pointerCurrentRaycast = hit.object;
    Execute<IScrollHandler>(Nearest<IScrollHandler>(hit.object), [&](IScrollHandler& h) { h.OnScroll(data); });
}

bool PointerRouter::IsPointerOverUserInterface(int pointerId) const {
    const int id = NormalId(pointerId);
    auto it = pointers_.find(id);
    if (it == pointers_.end() || !it->second.known) return false;
    const Pointer& p = it->second;
    // The priority outlives the object it came from, so the reference is checked first. A hit at
    // 100 counts, one at 0 does not.
    return p.hitRef && p.hit.priority >= PointerRaycaster::kUserInterfacePriority;
}

GameObject* PointerRouter::PressedObject(int pointerId) const {
    // Uses find rather than the index operator, so asking about an unknown finger does not create
    // an entry for it.
    auto it = pointers_.find(NormalId(pointerId));
    return it == pointers_.end() ? nullptr : it->second.press.Get();
}

bool PointerRouter::IsDragging(int pointerId) const {
    auto it = pointers_.find(NormalId(pointerId));
    return it != pointers_.end() && it->second.dragging;
}

} // namespace atl::engine
