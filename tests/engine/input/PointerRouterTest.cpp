/*
 * Drives a pointer router with made-up presses, moves, releases and wheel turns, and compares the
 * handler calls that come out with a list of expected strings. Two box raycasters play the world
 * and the interface; the fixture registers both, and Make puts a box into one of them with a
 * recorder on the same object. The recorders append to one log, so the order of events across
 * objects is checked as well as their number. The tests call the router directly, except the last,
 * which fills the engine's InputState and lets the router's BeginFrame read it.
 */
#include "engine/core/Engine.hpp"
#include "engine/input/InputState.hpp"
#include "engine/input/PointerRouter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace atl::engine;

namespace {

/// Hits axis-aligned boxes, the last added on top (a stand-in for the
/// interface's graphics or the world's colliders).
class BoxRaycaster final : public PointerRaycaster {
public:
    explicit BoxRaycaster(int priority) : priority_(priority) {}
    [[nodiscard]] int Priority() const override { return priority_; }
    // Walks the boxes from the newest to the oldest, so where two overlap the one added later
    // wins. The lower edges belong to a box and the upper ones do not: for {0, 0} to {100, 100}, x
    // = 0 hits and x = 100 misses. A box whose reference yields null or whose object is inactive
    // is passed over, and the search goes on to what lies beneath.
    GameObject* Raycast(Vec2 p, Vec2* world) override {
        for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
            GameObject* o = it->object.Get();
            if (o && o->activeInHierarchy() && p.x >= it->min.x && p.x < it->max.x && p.y >= it->min.y && p.y < it->max.y) {
                // One pixel is 0.01 world units, so a hit at {30, 10} reports {0.3, 0.1}, which
                // the drag test reads back through lastWorld. The caller may pass null when it
                // needs no world position.
                if (world) *world = p * 0.01f;
                return o;
            }
        }
        return nullptr;
    }
    struct Box {
        // Looked up anew at each raycast, because a test may destroy the object while its box
        // stays in the list.
        Ref<GameObject> object;
        Vec2 min, max;
    };
    std::vector<Box> boxes;

private:
    int priority_;
};

/// Writes every event it gets as "<object>:<event>" into a shared log.
class Recorder final : public Component,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerClickHandler,
                       public IBeginDragHandler,
                       public IDragHandler,
                       public IEndDragHandler,
                       public IScrollHandler {
public:
    // The log is borrowed, so it must be alive whenever an event arrives.
    explicit Recorder(std::vector<std::string>* log) : log_(log) {}
    void OnPointerDown(const PointerEventData& d) override { Note("down", d); }
    void OnPointerUp(const PointerEventData& d) override { Note("up", d); }
    void OnPointerClick(const PointerEventData& d) override { Note("click", d); }
    void OnBeginDrag(const PointerEventData& d) override { Note("begin", d); }
    void OnDrag(const PointerEventData& d) override { Note("drag", d); }
    void OnEndDrag(const PointerEventData& d) override { Note("end", d); }
    // The amount is cut to a whole number to keep the text simple: a turn of -2 is logged as
    // "scroll-2". Use whole turns in tests, since a fraction would be lost here.
    void OnScroll(const PointerEventData& d) override { Note("scroll" + std::to_string(static_cast<int>(d.scrollDelta)), d); }
    // Overwritten by each event of whatever kind, so a test has to read it before it sends the
    // next one.
    Vec2 lastDelta;
    Vec2 lastWorld;
    bool destroyOnDown = false;

private:
    void Note(const std::string& what, const PointerEventData& d) {
        // Pointer 0 gets no suffix, other pointers do: finger 2 pressing "right" gives
        // "right:down#2".
        log_->push_back(gameObject().name() + ":" + what + (d.pointerId ? "#" + std::to_string(d.pointerId) : ""));
        lastDelta = d.delta;
        lastWorld = d.worldPosition;
        // Must stay the last statement: the recorder belongs to the object destroyed here, so no
        // member may be touched afterwards.
        if (destroyOnDown && what == "down") DestroyImmediate(&gameObject());
    }
    std::vector<std::string>* log_;
};

class PointerRouterTest : public ::testing::Test {
protected:
    // The raycasters are declared below the engine, but all members exist before this body runs,
    // so their addresses can be handed over here. The world goes in first although the interface
    // has to win; the two differ in their priority.
    PointerRouterTest() {
        router_ = &engine_.AddSystem(std::make_unique<PointerRouter>(engine_));
        router_->AddRaycaster(&world_);
        router_->AddRaycaster(&ui_);
    }
    // The box and the recorder share one object, so a hit finds its handler without climbing to a
    // parent. The choice of raycaster decides whether the object counts as world or interface.
    Recorder* Make(const char* name, BoxRaycaster& where, Vec2 min, Vec2 max, Transform* parent = nullptr) {
        auto* go = GameObject::Create(name, parent);
        where.boxes.push_back({go, min, max});
        return go->AddComponent<Recorder>(&log_);
    }
    void Send(Vec2 p, PointerPhase phase, int id = 0) { router_->ProcessPointer(id, p, phase); }

    Engine engine_;
    PointerRouter* router_ = nullptr;
    BoxRaycaster world_{0};
    BoxRaycaster ui_{PointerRaycaster::kUserInterfacePriority};
    std::vector<std::string> log_;
};

using Log = std::vector<std::string>;

TEST_F(PointerRouterTest, ThePressedObjectKeepsThePointerUntilItIsReleased) {
    Make("crate", world_, {0, 0}, {100, 100});
    Make("tree", world_, {200, 0}, {300, 100});
    struct Case {
        const char* name;
        std::vector<Vec2> moves;
        Vec2 up;
        Log expected;
    };
    // The move that starts a drag sends both "begin" and the first "drag". A click depends on
    // where the pointer is released, not on whether it dragged: back on the crate it comes between
    // "up" and "end", over the tree it is missing. The jitter case strays by (4, 3), a distance of
    // 5 px, which stays below the default threshold.
    const Case cases[] = {
        {"tap", {}, {50, 50}, {"crate:down", "crate:up", "crate:click"}},
        {"jitter under the threshold", {{54, 53}}, {55, 50}, {"crate:down", "crate:up", "crate:click"}},
        {"drag inside and release on it",
         {{70, 50}, {80, 50}},
         {80, 50},
         {"crate:down", "crate:begin", "crate:drag", "crate:drag", "crate:up", "crate:click", "crate:end"}},
        // Over the tree the crate still gets the drag and the release; the tree nothing.
        {"dragged onto another collider",
         {{250, 50}},
         {250, 50},
         {"crate:down", "crate:begin", "crate:drag", "crate:up", "crate:end"}},
        {"out and back", {{500, 50}, {40, 40}}, {40, 40},
         {"crate:down", "crate:begin", "crate:drag", "crate:drag", "crate:up", "crate:click", "crate:end"}},
    };
    for (const Case& c : cases) {
        // The cases share one router and one crate, so each starts with an empty log and has to
        // leave no press behind, which the last check in the loop confirms.
        log_.clear();
        Send({50, 50}, PointerPhase::Began);
        for (Vec2 m : c.moves) Send(m, PointerPhase::Moved);
        Send(c.up, PointerPhase::Ended);
        EXPECT_EQ(log_, c.expected) << c.name;
        EXPECT_EQ(router_->PressedObject(0), nullptr) << c.name;
    }
}

TEST_F(PointerRouterTest, DragThresholdDeltasAndCancel) {
    Recorder* crate = Make("crate", world_, {0, 0}, {100, 100});
    // The threshold is measured from the press at x = 10, not from the previous move: x = 25 is 15
    // px away, x = 30 is 20 px away. Reaching it exactly is enough to drag.
    router_->SetDragThreshold(20);
    Send({10, 10}, PointerPhase::Began);
    Send({25, 10}, PointerPhase::Moved);  // 15 px: still a press
    EXPECT_FALSE(router_->IsDragging(0));
    Send({30, 10}, PointerPhase::Moved);  // 20 px: drags from here
    EXPECT_TRUE(router_->IsDragging(0));
    // The delta counts from the last position, even one that was still below the threshold: 30 -
    // 25 = 5, not the 20 px since the press.
    EXPECT_EQ(crate->lastDelta, (Vec2{5, 0}));
    EXPECT_FLOAT_EQ(crate->lastWorld.x, 0.3f);
    EXPECT_FLOAT_EQ(crate->lastWorld.y, 0.1f);
    Send({30, 10}, PointerPhase::Moved);  // a still finger sends no drag
    Send({30, 10}, PointerPhase::Canceled);
    // A cancel closes the press with "up" and "end" but gives no click, though the pointer is
    // still over the crate. The single "drag" shows that the repeated position sent nothing.
    EXPECT_EQ(log_, (Log{"crate:down", "crate:begin", "crate:drag", "crate:up", "crate:end"}));
}

TEST_F(PointerRouterTest, InterfaceInFrontNeverLetsThePointerReachTheWorld) {
    // The tile also covers {150, 150}, so only the panel in front keeps the first press from it;
    // {300, 300} lies outside the panel and reaches the tile.
    Make("tile", world_, {0, 0}, {400, 400});
    Make("panel", ui_, {100, 100}, {200, 200});
    Send({150, 150}, PointerPhase::Began);
    EXPECT_TRUE(router_->IsPointerOverUserInterface(0));
    Send({150, 150}, PointerPhase::Ended);
    Send({300, 300}, PointerPhase::Began);
    EXPECT_FALSE(router_->IsPointerOverUserInterface(0));  // a world hit is not the interface
    Send({300, 300}, PointerPhase::Ended);
    EXPECT_EQ(log_, (Log{"panel:down", "panel:up", "panel:click", "tile:down", "tile:up", "tile:click"}));
}

TEST_F(PointerRouterTest, EachFingerHasItsOwnCapture) {
    Make("left", world_, {0, 0}, {100, 100});
    Make("right", world_, {200, 0}, {300, 100});
    Send({50, 50}, PointerPhase::Began, 1);
    Send({250, 50}, PointerPhase::Began, 2);
    Send({250, 60}, PointerPhase::Ended, 1);  // finger 1 lifts over the right one: no click anywhere
    Send({250, 50}, PointerPhase::Ended, 2);
    // Finger 1 lifts inside the right box, yet its "up" goes to the left object it had pressed.
    // Finger 2's press is untouched by that and still ends in a click.
    EXPECT_EQ(log_, (Log{"left:down#1", "right:down#2", "left:up#1", "right:up#2", "right:click#2"}));
    EXPECT_FALSE(router_->IsPointerOverUserInterface(1));  // a lifted finger is nowhere
}

TEST_F(PointerRouterTest, HandlersAreFoundOnTheNearestParentAndMayDestroyThemselves) {
    auto* parent = GameObject::Create("board");
    parent->AddComponent<Recorder>(&log_);
    auto* child = GameObject::Create("piece", &parent->transform());
    // The box names the child, which has no recorder; the events can only show up in the log by
    // way of the parent.
    world_.boxes.push_back({child, {0, 0}, {100, 100}});
    Send({50, 50}, PointerPhase::Began);
    Send({50, 50}, PointerPhase::Ended);
    EXPECT_EQ(log_, (Log{"board:down", "board:up", "board:click"}));

    log_.clear();
    Recorder* bomb = Make("bomb", world_, {200, 0}, {300, 100});
    bomb->destroyOnDown = true;
    // The object is destroyed inside its own press handler. The move and the release that follow
    // must neither reach it nor leave it as the pressed object.
    Send({250, 50}, PointerPhase::Began);
    Send({260, 50}, PointerPhase::Moved);
    Send({250, 50}, PointerPhase::Ended);
    EXPECT_EQ(log_, (Log{"bomb:down"}));
    EXPECT_EQ(router_->PressedObject(0), nullptr);
}

TEST_F(PointerRouterTest, ScrollGoesToTheObjectUnderThePointer) {
    Make("list", ui_, {0, 0}, {100, 100});
    router_->ProcessScroll({50, 50}, 3);
    router_->ProcessScroll({500, 50}, 1);
    EXPECT_EQ(log_, (Log{"list:scroll3"}));
}

// The player's wheel, as the input system puts it in the frame: it reaches
// the list under the mouse, once per frame that turned it, and nothing else.
TEST_F(PointerRouterTest, TheFramesWheelScrollsWhatIsUnderTheMouse) {
    Make("list", ui_, {0, 0}, {100, 100});
    InputState& input = InputState::Of(engine_);
    // Plays one whole frame. The router comes last, so that it reads the state with this frame's
    // events already applied.
    auto frame = [&](std::vector<InputEvent> events) {
        input.BeginFrame();
        // A failed ASSERT leaves only this lambda, not the test, so the checks after the call
        // still run.
        for (const InputEvent& e : events) ASSERT_TRUE(input.Apply(e));
        input.EndFrame();
        router_->BeginFrame();
    };
    InputEvent move;
    move.type = InputEvent::Type::MouseMove;
    move.position = {50, 50};
    InputEvent wheel;
    wheel.type = InputEvent::Type::Wheel;
    wheel.scroll = {0, -2};
    frame({move, wheel});
    // The mouse still rests on the list from the frame before, so a turn that lingered would add a
    // second entry to the log.
    frame({});  // a frame without a turn scrolls nothing
    move.position = {500, 50};
    frame({move, wheel});  // beside the list
    EXPECT_EQ(log_, (Log{"list:scroll-2"}));
}

} // namespace
