/*
 * The fixture sets up an engine on a 1280 × 720 screen with an event system, a renderer that
 * records sprites, and one canvas. Most tests then push pointer phases straight into the event
 * system, with no frame step, and read the result from a click counter, the button's pressed state
 * or the static pointer-over query. The drawing-order test instead steps one frame and reads the
 * recorded sprites. Expected points follow from the canvas centre at (640, 360) with y pointing
 * up.
 */
#include "engine/core/Engine.hpp"
#include "engine/core/Screen.hpp"
#include "engine/render/NullRenderer.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiRenderPass.hpp"

#include <gtest/gtest.h>

using namespace atl::engine;

namespace {

class EventSystemTest : public ::testing::Test {
protected:
    // The screen size is set before anything else because the tests' screen points are worked out
    // from 1280 × 720.
    void SetUp() override {
        Screen::SetSize(1280, 720);
        events_ = &engine_.AddSystem(std::make_unique<EventSystem>(engine_));
        auto null = std::make_unique<NullRenderer>();
        // The raw pointer is taken before the unique_ptr is moved away. The render system owns the
        // renderer from then on, so null_ must not be used once that system is gone.
        null_ = null.get();
        auto& render = engine_.AddSystem(std::make_unique<RenderSystem>(engine_, std::move(null)));
        render.AddPass(std::make_unique<UiRenderPass>(engine_));
        auto* go = GameObject::Create("Canvas");
        go->AddComponent<Canvas>();
        canvas_ = &go->transform();
    }

    /// A button of `size` at `position` (canvas centre-relative) with a click counter.
    Button* MakeButton(const char* name, Vec2 position, Vec2 size, int* clicks, Transform* parent = nullptr) {
        auto* go = GameObject::Create(name, parent ? parent : canvas_);
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(position);
        go->AddComponent<Image>();
        auto* b = go->AddComponent<Button>();
        // The lambda keeps the caller's pointer, not a copy of the number, so the int must outlive
        // every click on the button.
        b->onClick().AddListener([clicks] { ++*clicks; });
        return b;
    }

    // The move in between lands at the midpoint. From (640, 360) to (800, 360) that is (720, 360),
    // still on a button ending at 740, so only the release itself is outside.
    void Tap(Vec2 down, Vec2 up, int finger = 0) {
        events_->ProcessPointer(finger, down, PointerPhase::Began);
        events_->ProcessPointer(finger, (down + up) * 0.5f, PointerPhase::Moved);
        events_->ProcessPointer(finger, up, PointerPhase::Ended);
    }

    // Owns the systems that events_ and null_ point into; those pointers are only borrowed.
    Engine engine_;
    EventSystem* events_ = nullptr;
    NullRenderer* null_ = nullptr;
    Transform* canvas_ = nullptr;
};

TEST_F(EventSystemTest, PressAndReleaseOverTheButtonClicksIt) {
    int clicks = 0;
    MakeButton("ok", {0, 0}, {200, 80}, &clicks);  // screen 540..740 × 320..400
    struct Case {
        const char* name;
        Vec2 down, up;
        int clicks;
    };
    // Both ends of the tap must hit. The rectangle includes its lower edges and excludes its upper
    // ones, so (540, 320) counts and (740, 400) does not.
    const Case cases[] = {
        {"tap in the middle", {640, 360}, {640, 360}, 1},
        {"drag inside the button", {560, 330}, {730, 390}, 1},
        {"released beside it", {640, 360}, {800, 360}, 0},
        {"pressed beside it, released on it", {800, 360}, {640, 360}, 0},
        {"lower-left corner is inside", {540, 320}, {540, 320}, 1},
        {"upper-right edge is outside", {740, 400}, {740, 400}, 0},
    };
    for (const Case& c : cases) {
        // One button and one counter serve all the cases, so the count has to start again at zero
        // for each.
        clicks = 0;
        Tap(c.down, c.up);
        EXPECT_EQ(clicks, c.clicks) << c.name;
    }
}

// The press stays tied to the button while the pointer is away at x 900, beyond its right edge at
// 740, which is why coming back shows it pressed again. A cancel drops the press without a click,
// so the count stays at 1.
TEST_F(EventSystemTest, DragOutAndBackStillClicksCancelDoesNot) {
    int clicks = 0;
    Button* b = MakeButton("ok", {0, 0}, {200, 80}, &clicks);
    events_->ProcessPointer(0, {640, 360}, PointerPhase::Began);
    EXPECT_TRUE(b->pressed());
    events_->ProcessPointer(0, {900, 360}, PointerPhase::Moved);
    EXPECT_FALSE(b->pressed());  // shown released while the pointer is away
    events_->ProcessPointer(0, {650, 360}, PointerPhase::Moved);
    EXPECT_TRUE(b->pressed());
    events_->ProcessPointer(0, {650, 360}, PointerPhase::Ended);
    EXPECT_EQ(clicks, 1);
    events_->ProcessPointer(0, {640, 360}, PointerPhase::Began);
    events_->ProcessPointer(0, {640, 360}, PointerPhase::Canceled);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, OnlyTheTopmostElementCatchesThePointer) {
    int below = 0;
    int above = 0;
    MakeButton("below", {0, 0}, {200, 80}, &below);
    Button* top = MakeButton("above", {50, 0}, {200, 80}, &above);  // later sibling: on top
    // The upper button covers x 590..790 and the lower one 540..740, so 700 lies on both and 560
    // further down lies on the lower one alone.
    Tap({700, 360}, {700, 360});
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    Tap({560, 360}, {560, 360});  // only the lower one is there
    EXPECT_EQ(below, 1);
    // Drawn below now: the other button takes the overlap.
    top->transform().SetAsFirstSibling();
    // Same point as the first tap: sibling order alone decides who gets it, with no frame stepped
    // in between.
    Tap({700, 360}, {700, 360});
    EXPECT_EQ(below, 2);
    EXPECT_EQ(above, 1);
}

TEST_F(EventSystemTest, ClicksGoToTheButtonAboveTheHitGraphicUnlessItCannotTakeThem) {
    int clicks = 0;
    Button* b = MakeButton("ok", {0, 0}, {200, 80}, &clicks);
    auto* caption = GameObject::Create("caption", &b->transform());
    // Stretched over the whole button, so a tap at the centre meets the caption first and has to
    // find the Button on its parent.
    caption->AddComponent<RectTransform>()->Stretch();
    caption->AddComponent<Text>("OK");  // a raycast target itself: the hit lands on it
    Tap({640, 360}, {640, 360});
    EXPECT_EQ(clicks, 1);
    b->SetInteractable(false);
    Tap({640, 360}, {640, 360});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->targetGraphic()->stateTint(), b->disabledColor);
    b->SetInteractable(true);
    // Deactivating the button's object takes the caption, its child, out of the hit test as well.
    b->gameObject().SetActive(false);
    Tap({640, 360}, {640, 360});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
}

TEST_F(EventSystemTest, PointerOverUiIsTrueOverAnElementAndFalseBesideIt) {
    int clicks = 0;
    MakeButton("ok", {0, 0}, {200, 80}, &clicks);
    auto* decoration = GameObject::Create("decoration", canvas_);
    auto* rt = decoration->AddComponent<RectTransform>();
    rt->SetSizeDelta({100, 100});
    // Centred at x 640 + 400 = 1040, so it covers 990..1090. The point at 900 used below falls in
    // the gap between it and the button.
    rt->SetAnchoredPosition({400, 0});
    decoration->AddComponent<Image>()->SetRaycastTarget(false);

    events_->SetMousePosition({640, 360});
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
    events_->SetMousePosition({900, 360});
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
    events_->SetMousePosition({1040, 360});  // over an image that catches nothing
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());

    // Fingers are asked for by id while they touch.
    events_->ProcessPointer(2, {640, 360}, PointerPhase::Began);
    events_->ProcessPointer(3, {100, 100}, PointerPhase::Began);
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(2));
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(3));
    // Once lifted, a finger is over nothing, even though its last position was on the button. Id
    // 7, which never touched, gives the same answer.
    events_->ProcessPointer(2, {640, 360}, PointerPhase::Ended);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(2));
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(7));
}

TEST_F(EventSystemTest, HandlersMayChangeTheirListenersAndTheButtonsState) {
    int clicks = 0;
    Button* b = MakeButton("once", {0, 0}, {200, 80}, &clicks);
    // Added after the counting listener and run within the same click: the first tap counts once
    // and then disables its own button, so the second tap adds nothing. Disabling leaves both
    // listeners in place.
    b->onClick().AddListener([b] { b->SetInteractable(false); });
    Tap({640, 360}, {640, 360});
    Tap({640, 360}, {640, 360});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->onClick().listenerCount(), 2u);
    b->onClick().RemoveAllListeners();
    b->SetInteractable(true);
    Tap({640, 360}, {640, 360});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, CanvasesAndSiblingsAreDrawnInTheirOrder) {
    // The red channel serves as a name tag, so the recorded tints tell which image was drawn when.
    auto image = [&](Transform* parent, Color c) {
        auto* go = GameObject::Create("img", parent);
        go->AddComponent<RectTransform>();
        go->AddComponent<Image>()->SetColor(c);
    };
    auto* second = GameObject::Create("Overlay");
    second->AddComponent<Canvas>()->SetSortingOrder(5);
    image(&second->transform(), {0.9f, 0, 0, 1});
    image(canvas_, {0.1f, 0, 0, 1});
    image(canvas_, {0.2f, 0, 0, 1});
    // Moves the 0.2 image in front of the 0.1 one in the child list, so it is drawn first. The
    // overlay comes last through its sorting order of 5, although its image was created before the
    // other two.
    canvas_->GetChild(1).SetAsFirstSibling();
    engine_.Step(0.016f);
    std::vector<float> order;
    for (const auto& s : null_->sprites()) order.push_back(s.tint.r);
    EXPECT_EQ(order, (std::vector<float>{0.2f, 0.1f, 0.9f}));
}

} // namespace
