#include "engine/core/Letterbox.hpp"

#include <gtest/gtest.h>

using atl::engine::FramePlacement;
using atl::engine::Vec2;
namespace Letterbox = atl::engine::Letterbox;

TEST(Letterbox, FrameKeepsTheCanvasShapeCentredWithBarsOnTheSidesLeftOver) {
    struct Case {
        int w, h;
        FramePlacement expected;
    };
    const Case cases[] = {
        {1280, 720, {0, 0, 1280, 720}},     // the canvas's own shape: no bars
        {1920, 1080, {0, 0, 1920, 1080}},
        {800, 600, {0, 75, 800, 450}},      // taller: bars above and below
        {1000, 1000, {0, 218, 1000, 563}},  // 562.5 rounds up, the odd pixel goes below
        {1365, 768, {0, 0, 1365, 768}},
        {1367, 768, {1, 0, 1365, 768}},     // two pixels off: a bar of one pixel each side
        {2560, 1080, {320, 0, 1920, 1080}}, // wider: bars left and right
        {1366, 768, {0, 0, 1366, 768}},     // 1365.3 wide for its height: filled
        {1, 1, {0, 0, 1, 1}},
        {0, -5, {0, 0, 1, 1}},              // nothing to draw on yet: still a pixel
    };
    for (const Case& c : cases) {
        const FramePlacement p = Letterbox::Place(c.w, c.h);
        EXPECT_EQ(p, c.expected) << c.w << "x" << c.h << " gave " << p.x << "," << p.y << " " << p.width << "x"
                                 << p.height;
    }
}

TEST(Letterbox, WindowPointsLandOnTheFramePixelDrawnUnderThem) {
    struct Case {
        const char* what;
        float x, y;
        int windowW, windowH, outputW, outputH, frameW, frameH;
        Vec2 expected;
    };
    const Case cases[] = {
        {"no bars: the top-left point is the frame's top row", 0, 0, 1280, 720, 1280, 720, 1280, 720, {0, 719}},
        {"bars above and below: the first row under the bar", 400, 75, 800, 600, 800, 600, 800, 450, {400, 449}},
        {"the last row above the lower bar", 400, 524, 800, 600, 800, 600, 800, 450, {400, 0}},
        {"on the upper bar: above the frame", 400, 10, 800, 600, 800, 600, 800, 450, {400, 514}},
        {"on the lower bar: below the frame", 400, 590, 800, 600, 800, 600, 800, 450, {400, -66}},
        {"bars left and right", 320, 540, 2560, 1080, 2560, 1080, 1920, 1080, {0, 539}},
        // Twice the pixels of the points (a high-density display): the frame is
        // drawn at the pixels' size, and a point covers two of them.
        {"high density, bars", 400, 300, 800, 600, 1600, 1200, 1600, 900, {800, 449}},
        {"high density, no bars", 640, 0, 640, 360, 1280, 720, 1280, 720, {1280, 719}},
        // A resize the frame has not followed yet: it is drawn stretched over
        // its new place, and the point lands on the stretched pixel.
        {"frame not yet resized", 400, 300, 800, 600, 800, 600, 1280, 720, {640, 359}},
    };
    for (const Case& c : cases) {
        const Vec2 p = Letterbox::WindowPointToFrame(c.x, c.y, c.windowW, c.windowH, c.outputW, c.outputH, c.frameW,
                                                     c.frameH);
        EXPECT_NEAR(p.x, c.expected.x, 0.51f) << c.what;
        EXPECT_NEAR(p.y, c.expected.y, 0.51f) << c.what;
    }
}
