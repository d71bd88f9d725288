/*
 * Drives a camera control with scripted touches, mouse, wheel and keys and checks where it wants
 * to be and where the camera is. Input is queued in the rig and takes effect in the next frame, so
 * the tests send events, step a frame and then read. Gestures and follows change targetPosition
 * and targetSize, while the camera trails behind and closes a share of the gap per frame. Tests of
 * the target can therefore read it at once, but tests of the view must first let the camera
 * settle. While fingers are down the wider bounce limits hold; after release the target returns
 * inside the normal ones.
 */
#include "InputTestRig.hpp"

#include "engine/core/Random.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/Input.hpp"
#include "engine/script/StateDump.hpp"
#include "game/input/CameraControl.hpp"
#include "game/input/InputDump.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace atl::game {
namespace {

using engine::PointerAction;
using engine::Vec2;
using engine::Vec3;
using testing::InputTestRig;

// At the starting size of 5 the view is 10 world units high on 720 pixels, so 72 pixels are one
// unit and half the view's width is 640 / 72 ≈ 8.89 units. Most distances below rest on these two
// numbers. Screen y grows upwards, like world y.
class CameraControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        control = rig.cameraObject->AddComponent<CameraControl>();
        // The camera has to be set before the first frame, because Start runs in that frame and
        // copies its position and size into the target.
        control->_camera = rig.camera;
        rig.Frame(); // Start: the target is where the camera is
    }

    [[nodiscard]] Vec3 at() const { return rig.camera->transform().position(); }
    [[nodiscard]] float size() const { return rig.camera->orthographicSize(); }

    /// Sets areas around the origin: normal ±`normal`, bounce ±`bounce` (world units).
    void Areas(Vec2 normal, Vec2 bounce) {
        // An area is stored as its lower-left corner and its full size: ±10 becomes an origin of
        // -10 and a size of 20.
        control->origin = normal * -1;
        control->visibleSize = normal * 2;
        control->BounceOrigin = bounce * -1;
        control->BounceVisibleSize = bounce * 2;
    }
    /// The view's corners in the world (lower-left, upper-right).
    [[nodiscard]] std::pair<Vec2, Vec2> View() const {
        return {rig.WorldOf({0, 0}), rig.WorldOf({1280, 720})};
    }

    /// Lets the camera come to rest with no touches.
    void Settle(int frames = 80) { rig.Frames(frames); }

    InputTestRig rig;
    CameraControl* control = nullptr;
};

TEST_F(CameraControlTest, StartTakesTheCamerasPlaceAndSize) {
    EXPECT_EQ(control->targetPosition, Vec3(0, 0, -10));
    EXPECT_FLOAT_EQ(control->targetSize, 5);
    EXPECT_EQ(CameraControl::TryGet(), control);
}

TEST_F(CameraControlTest, GlideCoversAFixedFractionPerFrameAndSnapsAfter26Frames) {
    control->targetPosition = {10, 0, -10};
    rig.Frame();
    // A frame leaves 78 % of the gap, so 10 units become 7.8 and the camera stands at 2.2.
    EXPECT_NEAR(at().x, 2.2f, 1e-4f); // 22 % of the way in the first frame
    EXPECT_TRUE(control->cameraDirty);
    rig.Frames(24);
    // After 25 frames the gap is 10 × 0.78^25 ≈ 0.0201, still just above 0.02. The next step would
    // leave about 0.0157, and there the camera is put exactly on the target and the dirty flag
    // clears. A change to the fraction or to the snap distance shifts this frame count.
    EXPECT_GT(10 - at().x, 0.02f) << "25 frames are not enough";
    EXPECT_TRUE(control->cameraDirty);
    rig.Frame();
    EXPECT_EQ(at(), Vec3(10, 0, -10)) << "the 26th frame snaps onto the target";
    EXPECT_FALSE(control->cameraDirty);
}

TEST_F(CameraControlTest, GlideIsPerFrameNotPerSecond) {
    control->targetPosition = {10, 0, -10};
    // Half a second in one frame moves the camera no further than a usual frame does, so the
    // glide's speed in seconds depends on the frame rate.
    rig.Frame(0.5f);
    EXPECT_NEAR(at().x, 2.2f, 1e-4f);
}

// Two fingers spreading or closing about the screen's centre.
struct PinchCase {
    // Distances are in pixels. Sizes are orthographic sizes, half the height of the view in world
    // units, so a smaller size is a closer zoom.
    float fromApart, toApart, startSize, expected;
};
class PinchTest : public CameraControlTest, public ::testing::WithParamInterface<PinchCase> {};

TEST_P(PinchTest, SizeFollowsTheRatioOfTheFingersDistanceWithinTheBounceLimits) {
    const PinchCase c = GetParam();
    control->CameraFocusImmediate({0, 0}, c.startSize);
    // The fingers lie evenly about x = 640 and move evenly, so their centre stays put and the
    // pinch adds no pan.
    rig.Pointer(PointerAction::Down, {640 - c.fromApart / 2, 360}, 0);
    rig.Pointer(PointerAction::Down, {640 + c.fromApart / 2, 360}, 1);
    rig.Frame();
    // With no distance at the start, the size has already changed in the frame in which the
    // fingers land, so the case ends here without a move.
    if (c.fromApart == 0) {
        // Both fingers landed on one spot: the ratio is undefined.
        EXPECT_FLOAT_EQ(control->targetSize, c.expected);
        return;
    }
    EXPECT_FLOAT_EQ(control->targetSize, c.startSize) << "fingers that just landed do not zoom";
    rig.Pointer(PointerAction::Move, {640 - c.toApart / 2, 360}, 0);
    rig.Pointer(PointerAction::Move, {640 + c.toApart / 2, 360}, 1);
    rig.Frame();
    // The new size is the start size times the old distance over the new one, then held within the
    // limits: 3 × 300 / 330 ≈ 2.73 passes as it is, and the infinite result of 200 / 0 ends at 8.
    EXPECT_FLOAT_EQ(control->targetSize, c.expected);
    EXPECT_EQ(control->lastGesture(), "pinch");
}

INSTANTIATE_TEST_SUITE_P(Cases, PinchTest,
                         ::testing::Values(PinchCase{200, 400, 6, 3}, // spreading zooms in
                                           PinchCase{400, 100, 6, 8}, // 24, held at the bounce maximum
                                           PinchCase{200, 0, 6, 8},   // one spot: an infinite ratio
                                           PinchCase{0, 0, 6, 2},     // an undefined ratio
                                           PinchCase{300, 330, 3, 3 * 300.0f / 330.0f}));

TEST_F(CameraControlTest, PinchKeepsTheWorldPointUnderTheFingersCentre) {
    // The centre lies away from the middle of the screen. Zooming about the middle needs no pan,
    // so a missing correction of the position would go unnoticed there.
    const Vec2 centre{900, 500};
    const Vec2 world = rig.WorldOf(centre);
    rig.Pointer(PointerAction::Down, centre - Vec2{100, 0}, 0);
    rig.Pointer(PointerAction::Down, centre + Vec2{100, 0}, 1);
    rig.Frame();
    rig.Pointer(PointerAction::Move, centre - Vec2{160, 0}, 0);
    rig.Pointer(PointerAction::Move, centre + Vec2{160, 0}, 1);
    rig.Frame();
    // Position and size both trail their targets, so the world point is back under the fingers
    // only when both have arrived. The distance grew from 200 to 320 pixels, which makes the size
    // 5 × 200 / 320 = 3.125.
    rig.Frames(60); // fingers held still while the camera comes to rest
    EXPECT_NEAR(size(), 5 * 200.0f / 320.0f, 1e-3f);
    const Vec2 now = rig.WorldOf(centre);
    EXPECT_NEAR(now.x, world.x, 0.01f);
    EXPECT_NEAR(now.y, world.y, 0.01f);
}

TEST_F(CameraControlTest, ATouchScreensFingersPinchAndLetGo) {
    control->CameraFocusImmediate({0, 0}, 6);
    // The same gesture as SDL finger events, with ids that do not start at 0. SDL carries finger
    // positions as fractions of the window, so converting from and to pixels can round, and the
    // size is compared with a tolerance.
    rig.SdlFinger(SDL_FINGERDOWN, 11, {540, 360});
    rig.SdlFinger(SDL_FINGERDOWN, 12, {740, 360});
    rig.Frame();
    rig.SdlFinger(SDL_FINGERMOTION, 11, {440, 360});
    rig.SdlFinger(SDL_FINGERMOTION, 12, {840, 360});
    rig.Frame();
    EXPECT_NEAR(control->targetSize, 3, 1e-3f) << "200 to 400 pixels apart halves the size";
    rig.SdlFinger(SDL_FINGERUP, 11, {440, 360});
    rig.SdlFinger(SDL_FINGERUP, 12, {840, 360});
    rig.Frames(80);
    EXPECT_EQ(engine::Input::touchCount(), 0);
    // Lifting the fingers does not undo the zoom, because 3 lies inside the normal limits.
    EXPECT_NEAR(size(), 3, 1e-3f);
}

TEST_F(CameraControlTest, TwoFingerPanKeepsTheWorldUnderTheMovingFingers) {
    const Vec2 start{500, 300};
    const Vec2 world = rig.WorldOf(start);
    rig.Pointer(PointerAction::Down, start - Vec2{80, 0}, 0);
    rig.Pointer(PointerAction::Down, start + Vec2{80, 0}, 1);
    rig.Frame();
    // Both fingers move by the same amount, so they stay 160 pixels apart and the size does not
    // change. The camera goes the opposite way, to (-2, 1), which keeps the world under the
    // fingers.
    const Vec2 moved{144, -72}; // two units right, one down
    rig.Pointer(PointerAction::Move, start - Vec2{80, 0} + moved, 0);
    rig.Pointer(PointerAction::Move, start + Vec2{80, 0} + moved, 1);
    rig.Frame();
    rig.Frames(60);
    const Vec2 now = rig.WorldOf(start + moved);
    EXPECT_NEAR(now.x, world.x, 0.01f);
    EXPECT_NEAR(now.y, world.y, 0.01f);
    EXPECT_NEAR(at().x, -2, 0.01f);
    EXPECT_NEAR(at().y, 1, 0.01f);
}

TEST_F(CameraControlTest, OneFingerDragPansByTheFingersMovement) {
    rig.Pointer(PointerAction::Down, {640, 360});
    rig.Frame();
    rig.Pointer(PointerAction::Move, {640 - 216, 360 + 72}); // three units left, one up
    rig.Frame();
    EXPECT_EQ(control->lastGesture(), "pan");
    // The target moves against the finger: three units left and one up on the screen become (3,
    // -1). It is read without settling because a pan writes it within the frame.
    EXPECT_NEAR(control->targetPosition.x, 3, 1e-4f);
    EXPECT_NEAR(control->targetPosition.y, -1, 1e-4f);
}

TEST_F(CameraControlTest, DragPastTheEdgeStopsAtTheBounceAreaAndGlidesBackOnRelease) {
    Areas({10, 10}, {14, 14});
    rig.Pointer(PointerAction::Down, {1200, 360});
    rig.Frame();
    // The drag asks for 1200 / 72 ≈ 16.7 units, far more than there is room for: with a half width
    // of 8.89 the camera may reach 14 - 8.89 ≈ 5.11 before the view leaves the bounce area.
    for (int i = 0; i < 30; ++i) { // drag the island far to the left
        rig.Pointer(PointerAction::Move, {1200.0f - 40.0f * static_cast<float>(i + 1), 360});
        rig.Frame();
    }
    // Frames without movement let the camera catch up with its target. The finger is still down,
    // so the bounce area stays in force.
    rig.Frames(40); // still held
    auto [lo, hi] = View();
    EXPECT_GT(hi.x, 10.5f) << "the view overshoots the normal area while held";
    EXPECT_LE(hi.x, 14 + 1e-3f) << "but not the bounce area";

    rig.Pointer(PointerAction::Up, {0, 360});
    rig.Frame();
    // From here the target is the normal area's edge, and every frame covers 22 % of the rest.
    const float goal = 10 - 1280.0f / 2 / InputTestRig::kPixelsPerUnit;
    // The frame of the release already moves the target to 10 - 8.89 ≈ 1.11, where the view's
    // right edge meets the normal area. The camera itself is still beyond it.
    EXPECT_NEAR(control->targetPosition.x, goal, 1e-3f);
    float gap = at().x - goal;
    // Ten frames leave about 8 % of the gap (0.78^10 ≈ 0.083), so the loop ends well before the
    // final snap would break the ratio.
    for (int i = 0; i < 10; ++i) {
        rig.Frame();
        const float now = at().x - goal;
        EXPECT_NEAR(now, gap * 0.78f, 1e-3f) << "frame " << i;
        gap = now;
    }
    Settle();
    std::tie(lo, hi) = View();
    EXPECT_LE(hi.x, 10 + 1e-3f);
    EXPECT_GE(lo.x, -10 - 1e-3f);
}

TEST_F(CameraControlTest, WithoutBounceADragStopsAtNoAreaWhileHeld) {
    Areas({10, 10}, {14, 14});
    control->Bounce = false;
    rig.Pointer(PointerAction::Down, {1200, 360});
    rig.Frame();
    rig.Pointer(PointerAction::Move, {200, 360});
    rig.Frame();
    // 1000 pixels are about 13.9 units, which puts the view's right edge near 22.8. That is past
    // the bounce area at 14 too, so without Bounce no limit acts on a held drag.
    EXPECT_NEAR(control->targetPosition.x, 1000 / InputTestRig::kPixelsPerUnit, 1e-3f);
}

TEST_F(CameraControlTest, ZoomReturnsInsideItsLimitsOnRelease) {
    // The normal maximum drops to 6 while the bounce maximum stays at 8. Sizes between the two are
    // open only to a pinch in progress.
    control->cameraMaxSize = 6;
    rig.Pointer(PointerAction::Down, {540, 360}, 0);
    rig.Pointer(PointerAction::Down, {740, 360}, 1);
    rig.Frame();
    // The fingers close from 200 to 20 pixels, which asks for 5 × 200 / 20 = 50.
    rig.Pointer(PointerAction::Move, {630, 360}, 0);
    rig.Pointer(PointerAction::Move, {650, 360}, 1);
    rig.Frame();
    EXPECT_FLOAT_EQ(control->targetSize, 8) << "while pinching the bounce limit holds";
    rig.Frames(30);
    EXPECT_GT(size(), 6.5f);
    rig.Pointer(PointerAction::Up, {630, 360}, 0);
    rig.Pointer(PointerAction::Up, {650, 360}, 1);
    rig.Frames(2);
    EXPECT_FLOAT_EQ(control->targetSize, 6);
    Settle();
    EXPECT_FLOAT_EQ(size(), 6);

    control->cameraMinSize = 3;
    // This size comes from a direct call and not from a gesture. A frame without touches is enough
    // to lift it to the minimum.
    control->CameraFocusImmediate({0, 0}, 1);
    rig.Frame();
    EXPECT_FLOAT_EQ(control->targetSize, 3) << "below the minimum comes back up as well";
}

TEST_F(CameraControlTest, NothingHappensWhileTheFirstTouchIsOverTheInterface) {
    rig.Panel({0, 0}, {400, 720});
    // Without a glide under way a blocked camera would look the same as one that has nowhere to
    // go. The first frame takes it to 2.2, and the touch then has to hold it there.
    control->targetPosition = {10, 0, -10}; // gliding
    rig.Frame();
    const Vec3 before = at();
    rig.Pointer(PointerAction::Down, {200, 360});
    rig.Frame();
    rig.Pointer(PointerAction::Move, {300, 300});
    rig.Frame();
    rig.Frame();
    EXPECT_EQ(at(), before) << "neither pans nor glides";
    EXPECT_EQ(control->targetPosition, Vec3(10, 0, -10));
    // A touch that starts on the panel stops the glide as well as the pan, but the target is kept,
    // so the camera can go on from where it stood.
    EXPECT_EQ(control->lastGesture(), "over-ui");
    rig.Pointer(PointerAction::Up, {300, 300});
    rig.Frames(2);
    EXPECT_GT(at().x, before.x) << "the glide goes on once the finger is gone";
}

TEST_F(CameraControlTest, StopControlIgnoresDragsButKeepsTheReleaseLimits) {
    Areas({10, 10}, {14, 14});
    control->StopControl = true;
    // At x = 8 the view's right edge would lie at about 16.9, past both areas. StopControl blocks
    // the player's gestures but not the limits, so the camera comes to rest at 10 - 8.89 ≈ 1.11
    // and the later drag of 540 pixels changes nothing.
    control->targetPosition = {8, 0, -10}; // the view's right edge past the area's
    rig.Frames(40);
    rig.Pointer(PointerAction::Down, {640, 360});
    rig.Frame();
    rig.Pointer(PointerAction::Move, {100, 360});
    rig.Frame();
    rig.Pointer(PointerAction::Up, {100, 360});
    Settle();
    EXPECT_NEAR(at().x, 10 - 1280.0f / 2 / InputTestRig::kPixelsPerUnit, 1e-3f);
}

TEST_F(CameraControlTest, FreezeLeavesTheCameraAlone) {
    // Freeze goes further than StopControl: the camera does not glide, and neither the drag nor
    // the limits touch the target, so the two stay 10 units apart.
    control->Freeze = true;
    control->targetPosition = {10, 0, -10};
    rig.Pointer(PointerAction::Down, {640, 360});
    rig.Frame();
    rig.Pointer(PointerAction::Move, {100, 360});
    rig.Frame();
    EXPECT_EQ(at(), Vec3(0, 0, -10));
    EXPECT_EQ(control->targetPosition, Vec3(10, 0, -10));
}

TEST_F(CameraControlTest, TimedFollowKeepsTheZoomCentresTheTargetAndEnds) {
    auto* egg = engine::GameObject::Create("Egg");
    egg->transform().SetPosition({4, 3, 3});
    // A size of 0 means that the zoom is left as it is, and 1.2 is the time in seconds. Eleven
    // frames of 0.1 s are 1.1 s, still inside it; two more make 1.3 s and end the follow.
    control->CameraFocus(*egg, 0, 1.2f);
    rig.Frames(11, 0.1f);
    EXPECT_TRUE(control->isFocus());
    EXPECT_EQ(control->targetPosition, Vec3(4, 3, -10));
    // After 11 frames 0.78^11 ≈ 6.5 % of the way is left, about 0.26 of the 4 units, hence the
    // wide tolerance.
    EXPECT_NEAR(at().x, 4, 0.3f);
    EXPECT_NEAR(at().y, 3, 0.3f);
    EXPECT_FLOAT_EQ(at().z, -10) << "the camera keeps its own depth";
    EXPECT_FLOAT_EQ(size(), 5);
    rig.Frames(2, 0.1f);
    EXPECT_FALSE(control->isFocus());
    EXPECT_FALSE(control->isFoucsTime);
    EXPECT_FLOAT_EQ(control->foucsTimer, 0);
}

TEST_F(CameraControlTest, FollowWithASizeForcesTheZoomUntilCancelled) {
    auto* egg = engine::GameObject::Create("Egg");
    // The 100 seconds do not run out here, so it is CancelFocus that ends the follow. It clears
    // the size flag too, or the zoom would stay forced.
    control->CameraFocus(*egg, 3, 100);
    rig.Frames(40);
    EXPECT_FLOAT_EQ(size(), 3);
    control->CancelFocus();
    EXPECT_FALSE(control->isFocus());
    EXPECT_FALSE(control->isFoucsSize);
}

TEST_F(CameraControlTest, FollowOfAPointLooksThereForItsTime) {
    control->CameraFocus(Vec2{-3, 2}, 4, 0.5f);
    // No frame has run since the call, so the call itself sets the target. The depth of -10 comes
    // from the camera, as a Vec2 has none.
    EXPECT_EQ(control->targetPosition, Vec3(-3, 2, -10));
    rig.Frames(40);
    EXPECT_NEAR(at().x, -3, 1e-3f);
    EXPECT_FLOAT_EQ(size(), 4);
    EXPECT_FALSE(control->isFoucsTime) << "the time ran out";
    EXPECT_FALSE(control->isFoucsSize) << "so the zoom is the player's again";
    // One step back multiplies the size by 1.15, from 4 to 4.6. While a follow still forced the
    // size, this step could not last.
    rig.Wheel(-1);
    rig.Frame();
    EXPECT_NEAR(control->targetSize, 4 * 1.15f, 1e-4f);
}

TEST_F(CameraControlTest, UntimedFollowWithOffsetsEndsWhenThePanGrowsTooLarge) {
    control->CameraFocusImmediate({0, 0}, 3.4f);
    auto* animal = engine::GameObject::Create("Animal");
    control->CameraFocus(*animal, true);
    // At size 3.4 the view is 6.8 units high, so a unit is about 105.9 pixels. The rig's own
    // constant fits size 5 and would give the wrong drag length here.
    const float ppu = 720 / (2 * 3.4f);
    rig.Pointer(PointerAction::Down, {640, 360});
    rig.Frame();
    rig.Pointer(PointerAction::Move, {640 - 2.4f * ppu, 360});
    rig.Frame();
    EXPECT_TRUE(control->isFocus()) << "2.4 units of pan do not break it";
    EXPECT_NEAR(control->focusOffset.x, 2.4f, 1e-3f);
    // The position is measured from the press, so this move adds 0.2 to the 2.4 already gathered.
    // The offset builds up over the whole drag and is not judged frame by frame.
    rig.Pointer(PointerAction::Move, {640 - 2.6f * ppu, 360});
    rig.Frame();
    EXPECT_FALSE(control->isFocus()) << "2.6 units do (2.5 at size 3.4)";
}

TEST_F(CameraControlTest, FollowWithoutOffsetsOverridesThePlayersPan) {
    auto* animal = engine::GameObject::Create("Animal");
    animal->transform().SetPosition({1, 1, 0});
    // With false, the player's pan is not kept as an offset. The drag would be worth 7.5 units,
    // yet the target ends exactly on the animal.
    control->CameraFocus(*animal, false);
    rig.Pointer(PointerAction::Down, {640, 360});
    rig.Frame();
    rig.Pointer(PointerAction::Move, {100, 360});
    rig.Frame();
    EXPECT_EQ(control->targetPosition, Vec3(1, 1, -10));
    EXPECT_TRUE(control->isFocus());
}

TEST_F(CameraControlTest, ADestroyedTargetIsNoLongerFollowedAndTheFlagsStay) {
    auto* egg = engine::GameObject::Create("Egg");
    egg->transform().SetPosition({4, 0, 0});
    control->CameraFocus(*egg, 0, 5);
    rig.Frame(0.1f);
    engine::Destroy(egg);
    rig.Frame(0.1f);
    // The timer is read after the first frame that follows the destruction, so the test does not
    // depend on whether that frame still counts.
    const float left = control->foucsTimer;
    rig.Frames(5, 0.1f);
    EXPECT_FALSE(control->isFocus());
    // The flag and the remaining time stay as they were when the object vanished. isFocus() is the
    // one to ask whether something is being followed.
    EXPECT_TRUE(control->isFoucsTime);
    EXPECT_FLOAT_EQ(control->foucsTimer, left) << "the timer no longer runs";
}

TEST_F(CameraControlTest, ShakeRotatesWithinItsAmountDecaysAndRestores) {
    // A fixed seed makes the random rotations, and with them the check for the largest one,
    // repeatable.
    engine::Random::InitState(7);
    control->ShakeCamera(10, 1, false);
    EXPECT_TRUE(control->isShaking);
    float largest = 0;
    bool moved = false;
    int frames = 0;
    // The bound of 400 ends the loop if the shake does not stop by itself; the check after it then
    // fails instead of the test hanging.
    while (control->isShaking && frames < 400) {
        rig.Frame(0.05f);
        ++frames;
        const Vec2 r = control->shakeRotation();
        EXPECT_LE(std::fabs(r.x), 10.0f);
        EXPECT_LE(std::fabs(r.y), 10.0f);
        largest = std::max({largest, std::fabs(r.x), std::fabs(r.y)});
        moved = moved || std::fabs(at().x) > 1e-3f || std::fabs(at().y) > 1e-3f;
    }
    EXPECT_FALSE(control->isShaking);
    EXPECT_GT(largest, 2.0f);
    EXPECT_TRUE(moved) << "the view moves with the shake";
    // 1 s decaying by 5 % a frame drops below 0.01 after 90 frames.
    EXPECT_NEAR(frames, 91, 2);
    EXPECT_EQ(control->shakeRotation(), Vec2{});
    rig.Frame();
    EXPECT_NEAR(at().x, 0, 1e-5f) << "the camera comes back to where it was";
    EXPECT_NEAR(at().y, 0, 1e-5f);
    // The base position is checked as well, so that no part of the shake's movement is left behind
    // in it.
    EXPECT_NEAR(control->basePosition().x, 0, 1e-5f);
}

TEST_F(CameraControlTest, AShakeAddedWhileOneRunsStrengthensAndLengthensIt) {
    control->ShakeCamera(4, 1, true);
    rig.Frames(5);
    // Read before the second call, because that call adds its own second to what remains.
    const float remaining = control->shakeDuration;
    control->ShakeCamera(6, 1, true);
    EXPECT_FLOAT_EQ(control->startDuration, remaining + 1);
    // More than the second call's 6, so part of the first shake's strength is carried over.
    EXPECT_GT(control->startAmount, 6.0f);
    EXPECT_TRUE(control->isShaking);
    EXPECT_TRUE(control->smooth);
}

TEST_F(CameraControlTest, WheelZoomsAboutThePointerWithinTheLimits) {
    const Vec2 pointer{1000, 600};
    const Vec2 world = rig.WorldOf(pointer);
    rig.MouseMove(pointer);
    // A frame passes before the wheel turns, so the pointer's place is already known when the zoom
    // looks for its centre.
    rig.Frame();
    rig.Wheel(1);
    rig.Frame();
    EXPECT_EQ(control->lastGesture(), "wheel");
    EXPECT_NEAR(control->targetSize, 5 / 1.15f, 1e-4f);
    Settle();
    const Vec2 now = rig.WorldOf(pointer);
    EXPECT_NEAR(now.x, world.x, 0.01f);
    EXPECT_NEAR(now.y, world.y, 0.01f);
    // Unlimited, 13 steps in all would shrink the size to 5 / 1.15^13 ≈ 0.81, and the 30 steps
    // back would multiply it by about 66, so both loops run into a limit.
    for (int i = 0; i < 12; ++i) {
        rig.Wheel(1);
        rig.Frame();
    }
    EXPECT_FLOAT_EQ(control->targetSize, control->cameraMinSize);
    for (int i = 0; i < 30; ++i) {
        rig.Wheel(-1);
        rig.Frame();
    }
    EXPECT_FLOAT_EQ(control->targetSize, control->cameraMaxSize);
}

TEST_F(CameraControlTest, WheelOverTheInterfaceDoesNotZoom) {
    // The panel spans x from 800 to 1280 and the mouse rests at 1000. No touch exists here, so the
    // wheel has to check the pointer's own place.
    rig.Panel({800, 0}, {480, 720});
    rig.MouseMove({1000, 300});
    rig.Frame();
    rig.Wheel(2);
    rig.Frame();
    EXPECT_FLOAT_EQ(control->targetSize, 5);
}

TEST_F(CameraControlTest, RightAndMiddleDragsPan) {
    for (Uint8 button : {Uint8{SDL_BUTTON_RIGHT}, Uint8{SDL_BUTTON_MIDDLE}}) {
        // The target goes back to the centre, because the pan with the previous button left it at
        // x = 2.
        control->CameraFocusImmediate({0, 0}, 5);
        rig.MouseMove({640, 360});
        rig.Frame();
        rig.MouseButton(button, true, {640, 360});
        rig.Frame();
        rig.MouseMove({640 - 144, 360});
        rig.Frame();
        EXPECT_EQ(control->lastGesture(), "mouse-pan");
        EXPECT_NEAR(control->targetPosition.x, 2, 1e-3f) << int{button};
        rig.MouseButton(button, false, {640 - 144, 360});
        rig.Frame();
        // The mouse returns by the same 144 pixels. A button still taken as held would bring the
        // target back to 0.
        rig.MouseMove({640, 360});
        rig.Frame();
        EXPECT_NEAR(control->targetPosition.x, 2, 1e-3f) << "a released button no longer pans";
    }
}

TEST_F(CameraControlTest, KeysPanAndZoom) {
    struct Case {
        SDL_Keycode key;
        Vec2 direction;
    };
    for (const Case c : {Case{SDLK_LEFT, {-1, 0}}, Case{SDLK_a, {-1, 0}}, Case{SDLK_d, {1, 0}},
                         Case{SDLK_UP, {0, 1}}, Case{SDLK_w, {0, 1}}, Case{SDLK_s, {0, -1}}}) {
        // Resetting per key makes the expected offset count from zero. The size of 4 sets the
        // speed: 1.5 × 4 = 6 units in a second.
        control->CameraFocusImmediate({0, 0}, 4);
        rig.KeyEvent(c.key, true);
        rig.Frames(10, 0.1f);
        // The release is sent before the next key is tried; a key still held would add its own
        // direction to the next result.
        rig.KeyEvent(c.key, false);
        rig.Frame();
        // 1.5 half-heights a second for one second.
        EXPECT_NEAR(control->targetPosition.x, c.direction.x * 6, 1e-3f) << SDL_GetKeyName(c.key);
        EXPECT_NEAR(control->targetPosition.y, c.direction.y * 6, 1e-3f) << SDL_GetKeyName(c.key);
    }
    control->CameraFocusImmediate({0, 0}, 4);
    rig.KeyEvent(SDLK_EQUALS, true);
    rig.Frame();
    EXPECT_NEAR(control->targetSize, 4 / 1.2f, 1e-4f) << "+ zooms in a step";
    rig.KeyEvent(SDLK_EQUALS, false);
    rig.KeyEvent(SDLK_MINUS, true);
    rig.Frame();
    // The two steps are inverse: 4 / 1.2 ≈ 3.33, and 3.33 × 1.2 is 4 again.
    EXPECT_NEAR(control->targetSize, 4, 1e-4f) << "- zooms out a step";
    // No further key events are sent, so the repeated zoom comes from the key being held down.
    rig.Frames(40);
    EXPECT_FLOAT_EQ(control->targetSize, control->cameraMaxSize) << "holding goes on to the limit";
    rig.KeyEvent(SDLK_MINUS, false);
}

TEST_F(CameraControlTest, KeysTypedIntoATextFieldLeaveTheCameraAlone) {
    const int field = 0;
    // The owner is known by its address, and the local exists to supply one. While it is set, both
    // the pan key and the zoom key are ignored.
    engine::Input::SetKeyboardOwner(&field);
    rig.KeyEvent(SDLK_d, true);
    rig.KeyEvent(SDLK_MINUS, true);
    rig.Frames(5, 0.1f);
    // Both keys go up before the owner is cleared, otherwise they would count as held once the
    // camera gets the keyboard back.
    rig.KeyEvent(SDLK_d, false);
    rig.KeyEvent(SDLK_MINUS, false);
    engine::Input::SetKeyboardOwner(nullptr);
    EXPECT_EQ(control->targetPosition, Vec3(0, 0, -10));
    EXPECT_FLOAT_EQ(control->targetSize, 5);
    rig.KeyEvent(SDLK_d, true);
    rig.Frames(5, 0.1f);
    rig.KeyEvent(SDLK_d, false);
    EXPECT_GT(control->targetPosition.x, 0) << "once the field lets go, the keys pan again";
}

TEST_F(CameraControlTest, StopControlAlsoStopsTheDesktopInput) {
    control->StopControl = true;
    rig.KeyEvent(SDLK_RIGHT, true);
    rig.Wheel(3);
    rig.Frames(5);
    rig.KeyEvent(SDLK_RIGHT, false);
    EXPECT_EQ(control->targetPosition, Vec3(0, 0, -10));
    EXPECT_FLOAT_EQ(control->targetSize, 5);
}

TEST_F(CameraControlTest, FittedAreasCoverTheTilesAndTheWidestView) {
    const std::vector<Vec3> tiles = {{0, 0, 0}, {3.625f, 1.36f, 0}, {36.25f, 27.2f, 0}};
    // The second argument is the room to leave around a tile's centre, 2 units sideways and 1.5 up
    // and down. The tile at the origin therefore needs the area to start at (-2, -1.5) or below.
    control->FitAreas(tiles, {2, 1.5f});
    const float aspect = 1280.0f / 720.0f;
    for (const Vec3& t : tiles) {
        EXPECT_GE(t.x - 2, control->origin.x - 1e-4f);
        EXPECT_LE(t.x + 2, control->origin.x + control->visibleSize.x + 1e-4f);
        EXPECT_GE(t.y - 1.5f, control->origin.y - 1e-4f);
        EXPECT_LE(t.y + 1.5f, control->origin.y + control->visibleSize.y + 1e-4f);
    }
    EXPECT_LT(control->BounceOrigin.x, control->origin.x);
    EXPECT_GT(control->BounceOrigin.x + control->BounceVisibleSize.x,
              control->origin.x + control->visibleSize.x);

    // A small island: the area grows to hold the widest view, about the island's middle.
    control->FitAreas(std::vector<Vec3>{{10, 10, 0}}, {2, 2});
    // One tile needs 4 by 4 units, but at the largest size of 8 the view is 16 high and 16 × 1280
    // / 720 ≈ 28.4 wide. A smaller area could not contain it.
    EXPECT_NEAR(control->visibleSize.x, 2 * 8 * aspect, 1e-3f);
    EXPECT_NEAR(control->visibleSize.y, 16, 1e-3f);
    EXPECT_NEAR(control->origin.x + control->visibleSize.x / 2, 10, 1e-3f);
    // At this size the view is as large as the area, which leaves no room to move and makes the
    // middle the one place that fits.
    control->CameraFocusImmediate({10, 10}, 8);
    Settle();
    EXPECT_NEAR(at().x, 10, 1e-3f) << "the widest view stays centred on a small island";

    // FitAreas is not called again: the control itself notices the new shape and narrows the area
    // to 16 × 1 in the next frame.
    engine::Screen::SetSize(720, 720); // the window turned square
    rig.Frame();
    EXPECT_NEAR(control->visibleSize.x, 16, 1e-3f);
    // The screen size is static state and not part of the rig, so it is put back.
    engine::Screen::SetSize(1280, 720);
}

TEST_F(CameraControlTest, DumpShowsTheCameraAndTheGesture) {
    engine::StateDump dump;
    RegisterInputDump(dump);
    control->CameraFocusImmediate({1, 2}, 4);
    rig.Pointer(PointerAction::Down, {640, 360}, 0);
    rig.Pointer(PointerAction::Down, {740, 360}, 1);
    // One frame, so that the touches are still in the phase Began when the dump is taken. Two
    // fingers that have just landed already count as a pinch.
    rig.Frame();
    auto json = nlohmann::json::parse(dump.Text());
    EXPECT_FLOAT_EQ(json["camera"]["position"]["x"].get<float>(), 1);
    EXPECT_FLOAT_EQ(json["camera"]["position"]["y"].get<float>(), 2);
    EXPECT_FLOAT_EQ(json["camera"]["size"].get<float>(), 4);
    EXPECT_FLOAT_EQ(json["camera"]["view"]["height"].get<float>(), 8);
    // Null means that the control exists but follows nothing. That differs from the end of the
    // test, where the whole camera section is gone.
    EXPECT_EQ(json["camera"]["follow"], nullptr);
    ASSERT_EQ(json["gesture"]["touches"].size(), 2u);
    EXPECT_EQ(json["gesture"]["touches"][1]["phase"], "Began");
    EXPECT_EQ(json["gesture"]["camera"], "pinch");
    EXPECT_EQ(json["gesture"]["island"], nullptr);

    // The dump stays registered after the control is destroyed, so it has to cope with there being
    // none.
    engine::Destroy(rig.cameraObject);
    rig.Frame();
    json = nlohmann::json::parse(dump.Text());
    EXPECT_FALSE(json.contains("camera")) << "no camera control, no section";
    EXPECT_EQ(json["gesture"]["camera"], nullptr);
}

} // namespace
} // namespace atl::game
