/*
 * Checks how a canvas and the RectTransforms under it turn anchors, pivots, sizes and scales into
 * rectangles, and how Text picks a font size for such a rectangle. LayoutTest puts one canvas on a
 * 1280×720 screen and builds children through Child; BestFitTest adds labels and a NullRenderer
 * that measures and records text. Rectangles are read straight after a setter, with no engine step
 * in between.
 */
#include "engine/core/Engine.hpp"
#include "engine/core/Screen.hpp"
#include "engine/render/NullRenderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

#include <gtest/gtest.h>

using namespace atl::engine;

namespace {

// Compares within 0.001, since the float arithmetic behind a rectangle need not land on exact
// values.
void ExpectRect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.width, want.width, 1e-3f);
    EXPECT_NEAR(got.height, want.height, 1e-3f);
}

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(1280, 720);
        auto* go = GameObject::Create("Canvas");
        canvas_ = go->AddComponent<Canvas>();
        go->AddComponent<RectTransform>();
    }
    // The screen size is not held by the fixture, so without this a later test in the same process
    // could start from the last size set.
    void TearDown() override { Screen::SetSize(1280, 720); }

    // sizeDelta is added to the span between the anchors: with equal anchors it is the size
    // itself, while anchors 0 to 1 across 1280 with a delta of -40 leave 1240.
    RectTransform* Child(Transform* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta, Vec2 position) {
        auto* rt = GameObject::Create("child", parent)->AddComponent<RectTransform>();
        rt->SetAnchors(anchorMin, anchorMax);
        rt->SetPivot(pivot);
        rt->SetSizeDelta(sizeDelta);
        rt->SetAnchoredPosition(position);
        return rt;
    }

    Engine engine_;
    Canvas* canvas_ = nullptr;
};

TEST_F(LayoutTest, AnchorsPivotAndSizePlaceTheRectangle) {
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, sizeDelta, position;
        Rect want;
    };
    // The lower-left corner is anchor point + position − pivot × size. For the top-right case that
    // is 1280 − 10 − 100 = 1170 and 720 − 10 − 50 = 660.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {540, 310, 200, 100}},
        {"moved from the centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {10, -20}, {550, 290, 200, 100}},
        {"top-right corner, pivot at the corner", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -10}, {1170, 660, 100, 50}},
        {"bottom-left, pivot lower-left", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {0, 0}, {0, 0, 100, 50}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -20}, {0, 0}, {20, 10, 1240, 700}},
        {"stretched across the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 80}, {0, 0}, {0, 640, 1280, 80}},
    };
    for (const Case& c : cases) {
        auto* rt = Child(&canvas_->transform(), c.anchorMin, c.anchorMax, c.pivot, c.sizeDelta, c.position);
        ExpectRect(rt->canvasRect(), c.want);
        // rect() is measured from the pivot rather than the canvas corner, so the centred 200×100
        // box starts at (-100, -50).
        ExpectRect(rt->rect(), {-c.pivot.x * c.want.width, -c.pivot.y * c.want.height, c.want.width, c.want.height});
    }
}

TEST_F(LayoutTest, ChildrenAreLaidOutInTheirParentAndScaledAboutItsPivot) {
    auto* panel = Child(&canvas_->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200}, {0, 0});
    auto* inner = Child(&panel->transform(), {0, 0}, {1, 0}, {0.5f, 0}, {-20, 40}, {0, 10});
    ExpectRect(panel->canvasRect(), {440, 260, 400, 200});
    ExpectRect(inner->canvasRect(), {450, 270, 380, 40});
    // The pivot stays at (640, 360) and offsets from it are halved: the inner left edge was 190 to
    // the left, so it lands at 640 − 95 = 545.
    panel->transform().SetLocalScale({0.5f, 0.5f, 1});  // a pop-up growing from its centre
    ExpectRect(panel->canvasRect(), {540, 310, 200, 100});
    ExpectRect(inner->canvasRect(), {545, 315, 190, 20});
    // A child without a rect transform fills its parent.
    auto* plain = GameObject::Create("plain", &panel->transform());
    auto* deeper = Child(&plain->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    ExpectRect(deeper->canvasRect(), {540, 310, 200, 100});
}

TEST_F(LayoutTest, CanvasScalesWithTheScreen) {
    struct Case {
        int w, h;
        float match;
        float scale;
    };
    // The ratios width / 1280 and height / 720 are blended as powers: 2560×360 gives 2^0.5 ×
    // 0.5^0.5 = 1, where a plain average would give 1.25.
    const Case cases[] = {
        {1280, 720, 0, 1},
        {2560, 1440, 0.5f, 2},
        {1280, 1440, 0, 1},      // width matched
        {1280, 1440, 1, 2},      // height matched
        {2560, 360, 0.5f, 1},    // twice as wide, half as tall: the blend is even
        {640, 720, 0.5f, 0.7071068f},
    };
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        canvas_->SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(canvas_->scaleFactor(), c.scale, 1e-4f) << c.w << "x" << c.h << " match " << c.match;
        EXPECT_NEAR(canvas_->size().x, static_cast<float>(c.w) / c.scale, 1e-2f);
    }
    Screen::SetSize(2560, 1440);
    canvas_->SetMatchWidthOrHeight(0);
    auto* rt = Child(&canvas_->transform(), {1, 0}, {1, 0}, {1, 0}, {100, 50}, {0, 0});
    ExpectRect(rt->canvasRect(), {1180, 0, 100, 50});
    ExpectRect(rt->screenRect(), {2360, 0, 200, 100});
    // The scale drops from 2 to 1, so the canvas now spans 2560 units and the same child starts at
    // 2560 − 100 = 2460 pixels.
    canvas_->SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    ExpectRect(rt->screenRect(), {2460, 0, 100, 50});
}

class BestFitTest : public LayoutTest {
protected:
    Text* Label(std::string text, Vec2 size) {
        auto* rt = Child(&canvas_->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, {0, 0});
        auto* t = rt->gameObject().AddComponent<Text>(std::move(text));
        t->SetResizeTextForBestFit(true);
        t->SetResizeTextMinSize(10);
        t->SetResizeTextMaxSize(40);
        return t;
    }
    // Passes the rectangle in screen pixels together with the canvas scale; the result comes back
    // in canvas units, so it can be compared with the label's minimum and maximum.
    int Fit(Text* t) {
        const Rect r = t->rectTransform()->screenRect();
        return t->ResolveFontSize(null_, r.width, r.height, canvas_->scaleFactor());
    }
    NullRenderer null_;  // Latin glyphs 0.5 size wide, lines 1.2 sizes tall
};

TEST_F(BestFitTest, PicksTheLargestSizeThatFitsBetweenMinAndMax) {
    // 10 characters in 100 × 100: one line needs 5 × size ≤ 100 → 20.
    EXPECT_EQ(Fit(Label("abcdefghij", {100, 100})), 20);
    // Short text in a big box stops at the maximum.
    EXPECT_EQ(Fit(Label("ab", {400, 400})), 40);
    // Nothing fits: the minimum.
    EXPECT_EQ(Fit(Label("a very long text that cannot fit at all", {20, 10})), 10);
    // Wrapping: "aaaa bbbb" in 60 × 100 → two lines at size 30 (4 × 15 = 60 wide, 72 tall).
    EXPECT_EQ(Fit(Label("aaaa bbbb", {60, 100})), 30);
}

TEST_F(BestFitTest, FollowsTheCanvasScaleAndTheTextChanges) {
    Text* t = Label("abcdefghij", {100, 100});
    EXPECT_EQ(Fit(t), 20);
    Screen::SetSize(2560, 1440);  // twice the pixels, same canvas units
    // The box is now 200 pixels wide, and ten glyphs at 20 units × 2 pixels, each half as wide as
    // the size, fill exactly 200.
    EXPECT_EQ(Fit(t), 20);
    t->SetText("abcde");
    EXPECT_EQ(Fit(t), 40);
    t->SetResizeTextForBestFit(false);
    t->SetFontSize(17);
    EXPECT_EQ(Fit(t), 17);
}

TEST_F(BestFitTest, DrawsAtTheResolvedPixelSizeInsideItsRectangle) {
    Screen::SetSize(2560, 1440);
    Text* t = Label("abcdefghij", {100, 100});
    t->SetAlignment(TextAnchor::LowerRight);
    t->SetFont({FontGroup::Thai, FontKind::Label});
    t->SetFontStyle(FontStyle::Bold);
    t->Draw(null_, t->rectTransform()->screenRect(), canvas_->scaleFactor());
    ASSERT_EQ(null_.texts().size(), 1u);
    const auto& drawn = null_.texts()[0];
    EXPECT_EQ(drawn.format.size, 40);  // 20 canvas units at 2 px each
    EXPECT_EQ(drawn.format.alignment, TextAnchor::LowerRight);
    EXPECT_EQ(drawn.format.font, (Font{FontGroup::Thai, FontKind::Label}));
    EXPECT_EQ(drawn.format.style, FontStyle::Bold);
    EXPECT_TRUE(drawn.format.truncate);
    // The label is centred on (1280, 720) and its 100 units cover 200 pixels, which puts the
    // corner at (1180, 620).
    ExpectRect(drawn.rect, {1180, 620, 200, 200});
    EXPECT_EQ(t->resolvedFontSize(), 20);
}

} // namespace
