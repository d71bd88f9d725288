/*
 * Checks an orthographic camera's view size, its conversions between world, viewport and screen,
 * and the choice of the main camera. The fixture puts the camera at (10, 5, -10) with size 4, half
 * the view's height, so on a 1280 × 720 screen it shows y from 1 to 9. Expected values follow from
 * that and from 90 pixels per unit.
 */
#include "engine/core/Engine.hpp"
#include "engine/core/Screen.hpp"
#include "engine/render/Camera.hpp"

#include <gtest/gtest.h>

using namespace atl::engine;

namespace {

void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(1280, 720);
        auto* go = GameObject::Create("Main Camera");
        go->transform().SetPosition({10, 5, -10});
        camera_ = go->AddComponent<Camera>();
        camera_->SetOrthographicSize(4);
    }
    // The screen size is shared by the whole process, and one test changes it.
    void TearDown() override { Screen::SetSize(1280, 720); }
    Engine engine_;
    Camera* camera_ = nullptr;
};

TEST_F(CameraTest, ViewSizeFollowsTheScreen) {
    EXPECT_EQ(camera_->pixelWidth(), 1280);
    EXPECT_EQ(camera_->pixelHeight(), 720);
    EXPECT_FLOAT_EQ(camera_->aspect(), 1280.0f / 720.0f);
    EXPECT_FLOAT_EQ(camera_->pixelsPerUnit(), 90.0f);  // 720 px over 8 units
    Screen::SetSize(800, 800);
    EXPECT_FLOAT_EQ(camera_->aspect(), 1.0f);
    EXPECT_FLOAT_EQ(camera_->pixelsPerUnit(), 100.0f);
}

TEST_F(CameraTest, ConvertsBetweenWorldViewportAndScreen) {
    struct Case {
        Vec3 world;
        Vec3 viewport;
        Vec3 screen;
    };
    // Half the view's width, about 7.11 units.
    const float halfW = 4 * 1280.0f / 720.0f;
    const Case cases[] = {
        {{10, 5, 0}, {0.5f, 0.5f, 10}, {640, 360, 10}},               // the centre, 10 in front
        {{10 - halfW, 1, -10}, {0, 0, 0}, {0, 0, 0}},                 // lower-left corner
        {{10 + halfW, 9, 2}, {1, 1, 12}, {1280, 720, 12}},            // upper-right corner
        {{11, 6, 0}, {0.5f + 1 / (2 * halfW), 0.625f, 10}, {730, 450, 10}},  // 90 px per unit
    };
    // Each point goes through all six conversions, so both directions are checked. z is the
    // distance from the camera: world z 2 gives 12.
    for (const Case& c : cases) {
        ExpectNear(camera_->WorldToViewportPoint(c.world), c.viewport);
        ExpectNear(camera_->WorldToScreenPoint(c.world), c.screen);
        ExpectNear(camera_->ViewportToWorldPoint(c.viewport), c.world);
        ExpectNear(camera_->ScreenToWorldPoint(c.screen), c.world);
        ExpectNear(camera_->ScreenToViewportPoint(c.screen), c.viewport);
        ExpectNear(camera_->ViewportToScreenPoint(c.viewport), c.screen);
    }
}

TEST_F(CameraTest, RotatedCameraTurnsTheViewAboutItsCentre) {
    camera_->transform().SetRotationZ(90);
    // Turned a quarter counter-clockwise, the world's +x points down the screen.
    ExpectNear(camera_->WorldToScreenPoint({11, 5, -10}), {640, 270, 0});
    // One unit along +x is 90 pixels down from the centre: 360 - 90 = 270.
    ExpectNear(camera_->ScreenToWorldPoint({640, 270, 0}), {11, 5, -10});
    ExpectNear(camera_->ScreenToWorldPoint(camera_->WorldToScreenPoint({3, -2, 1})), {3, -2, 1});
}

TEST_F(CameraTest, MainPrefersTheTaggedCameraAndSkipsDisabledOnes) {
    auto* other = GameObject::Create("Other")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), camera_);
    camera_->gameObject().SetTag("MainCamera");
    // Puts the untagged camera first in the scene, so that the tag and not the order decides.
    other->gameObject().transform().SetAsFirstSibling();
    EXPECT_EQ(Camera::main(), camera_);
    camera_->SetEnabled(false);
    EXPECT_EQ(Camera::main(), other);
    other->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

} // namespace
