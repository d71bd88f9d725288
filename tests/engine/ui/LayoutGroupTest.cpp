/*
 * Runs layout groups, size fitters and text labels inside a real engine and checks the rectangles
 * they produce. Each test builds a small object tree, adds groups and layout elements to it, then
 * lets one engine step or a forced rebuild do the layout before it measures. Results are read back
 * through canvas rectangles turned into top-left, y-down coordinates, so the expected numbers can
 * be worked out by hand from padding, spacing and sizes. Group settings that a test doesn't touch
 * stay at their defaults, and many expectations depend on those: children's sizes are controlled
 * and stretched to fill the room.
 */
#include "UiFixture.hpp"

#include "engine/ui/ContentSizeFitter.hpp"
#include "engine/ui/GridLayoutGroup.hpp"
#include "engine/ui/HorizontalLayoutGroup.hpp"
#include "engine/ui/LayoutElement.hpp"
#include "engine/ui/LayoutRebuilder.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/VerticalLayoutGroup.hpp"

#include <functional>

using namespace atl::engine;

namespace {

// Adds a ready-made container and a measuring helper to the UI fixture, which supplies `Box` and
// `engine_`. GoogleTest builds a new fixture object for each TEST_F, so nothing stored in it
// carries over between tests.
class LayoutGroupTest : public atl::engine::testing::UiFixture {
protected:
    /// A 400 × 300 container at the canvas's upper-left corner with `n`
    /// children of 50 × 40 (centre pivots, odd anchors, to show they are reset).
    GameObject* Container(int n) {
        GameObject* box = Box("box", nullptr, {0, 0}, {400, 300});
        for (int i = 0; i < n; ++i) {
            auto* c = GameObject::Create("c" + std::to_string(i), &box->transform());
            auto* rt = c->AddComponent<RectTransform>();
            rt->SetSizeDelta({50, 40});
            // With these anchors and the offset below, an untouched child would have its centre at
            // (137, 113) from the lower-left corner, which `Placed` reports as x 112, y 167. No
            // case expects that spot, so a group that fails to position a child can't pass by
            // chance.
            rt->SetAnchors({0.3f, 0.3f}, {0.3f, 0.3f});
            rt->SetAnchoredPosition({17, 23});
        }
        return box;
    }
    /// The child's rectangle relative to the container's upper-left corner, y down.
    static Rect Placed(GameObject* box, std::size_t i) {
        // Both rectangles are in canvas space with y up, so subtracting them cancels the
        // container's own position. The vertical distance is taken between the top edges: a
        // container top at 720 and a child top at 700 give y 20.
        const Rect own = box->GetComponent<RectTransform>()->canvasRect();
        const Rect r = box->transform().GetChild(i).gameObject().GetComponent<RectTransform>()->canvasRect();
        return {r.x - own.x, own.yMax() - r.yMax(), r.width, r.height};
    }
};

// Same coordinates as `Placed` returns: from the container's upper-left corner, with y growing
// downwards.
struct Expect {
    float x, y, w, h;
};

// One row of the table. `setup` runs once the children exist, so it may reach them by index, and
// `expected` follows child order, which isn't always the order on screen.
struct LayoutCase {
    const char* name;
    int children;
    std::function<void(GameObject* box)> setup;
    std::vector<Expect> expected;
};

TEST_F(LayoutGroupTest, GroupsPlaceTheirChildren) {
    const LayoutCase cases[] = {
        {"vertical, sizes kept, padding and spacing", 3,
         [](GameObject* b) {
             auto* g = b->AddComponent<VerticalLayoutGroup>();
             g->SetChildControlWidth(false);
             g->SetChildControlHeight(false);
             g->SetChildForceExpandWidth(false);
             g->SetChildForceExpandHeight(false);
             // Padding is given as left, right, top, bottom. The first child starts at (10, 20)
             // and each next one is 40 + 5 lower: 20, 65, 110.
             g->SetPadding({10, 0, 20, 0});
             g->SetSpacing(5);
         },
         {{10, 20, 50, 40}, {10, 65, 50, 40}, {10, 110, 50, 40}}},
        {"vertical, centred lower: the block sits at the bottom middle", 2,
         [](GameObject* b) {
             auto* g = b->AddComponent<VerticalLayoutGroup>();
             g->SetChildControlWidth(false);
             g->SetChildControlHeight(false);
             g->SetChildForceExpandWidth(false);
             g->SetChildForceExpandHeight(false);
             // The two children form a block 80 high, so it starts at 300 - 80 = 220. Horizontally
             // each is centred at (400 - 50) / 2 = 175.
             g->SetChildAlignment(TextAnchor::LowerCenter);
         },
         {{175, 220, 50, 40}, {175, 260, 50, 40}}},
        {"vertical, controlled and expanded: the room is shared", 3,
         [](GameObject* b) {
             // Control and expansion stay at their defaults here. The width is 400 - 20 = 380, and
             // the height left after padding and two gaps, 300 - 20 - 10 = 270, is split into
             // three times 90.
             auto* g = b->AddComponent<VerticalLayoutGroup>();
             g->SetPadding({10, 10, 10, 10});
             g->SetSpacing(5);
         },
         {{10, 10, 380, 90}, {10, 105, 380, 90}, {10, 200, 380, 90}}},
        {"horizontal, preferred widths, a flexible child takes the rest", 3,
         [](GameObject* b) {
             auto* g = b->AddComponent<HorizontalLayoutGroup>();
             g->SetChildForceExpandWidth(false);
             g->SetChildForceExpandHeight(false);
             g->SetSpacing(10);
             for (int i = 0; i < 3; ++i) {
                 auto* e = b->transform().GetChild(static_cast<std::size_t>(i)).gameObject().AddComponent<LayoutElement>();
                 e->SetPreferredWidth(60);
                 e->SetPreferredHeight(30);
             }
             // Needs the elements added by the loop above. Preferred widths and gaps use 3 * 60 +
             // 2 * 10 = 200 of 400, and the middle child, alone in having a flexible width, takes
             // the other 200 and becomes 260 wide.
             b->transform().GetChild(1).gameObject().GetComponent<LayoutElement>()->SetFlexibleWidth(1);
         },
         {{0, 0, 60, 30}, {70, 0, 260, 30}, {340, 0, 60, 30}}},
        {"horizontal, too little room: between minimum and preferred", 2,
         [](GameObject* b) {
             // The minimums add up to 200 and the preferred widths to 600, so a room of 400 lies
             // halfway between them: each child gets 100 + 0.5 * (300 - 100) = 200. Height
             // expansion is left on, which is why both are 300 high.
             auto* g = b->AddComponent<HorizontalLayoutGroup>();
             g->SetChildForceExpandWidth(false);
             for (int i = 0; i < 2; ++i) {
                 auto* e = b->transform().GetChild(static_cast<std::size_t>(i)).gameObject().AddComponent<LayoutElement>();
                 e->SetMinWidth(100);
                 e->SetPreferredWidth(300);
             }
         },
         {{0, 0, 200, 300}, {200, 0, 200, 300}}},
        {"horizontal, reversed, right-aligned, sizes kept", 2,
         [](GameObject* b) {
             auto* g = b->AddComponent<HorizontalLayoutGroup>();
             g->SetChildControlWidth(false);
             g->SetChildControlHeight(false);
             g->SetChildForceExpandWidth(false);
             g->SetChildForceExpandHeight(false);
             // Reversal changes the placing order, not the child indices: child 0 ends up last, at
             // 350, and child 1 before it, at 300.
             g->SetReverseArrangement(true);
             g->SetChildAlignment(TextAnchor::MiddleRight);
         },
         {{350, 130, 50, 40}, {300, 130, 50, 40}}},
        {"grid, flexible columns from the width", 5,
         [](GameObject* b) {
             // Without a constraint the column count comes from the inner width of 390. Three
             // cells with two gaps need 380 and a fourth would need 510, so the fourth child wraps
             // to the second row at y 5 + 50 + 5 = 60.
             auto* g = b->AddComponent<GridLayoutGroup>();
             g->SetCellSize({120, 50});
             g->SetSpacing({10, 5});
             g->SetPadding({5, 5, 5, 5});
         },
         {{5, 5, 120, 50}, {135, 5, 120, 50}, {265, 5, 120, 50}, {5, 60, 120, 50}, {135, 60, 120, 50}}},
        {"grid, two columns, centred", 3,
         [](GameObject* b) {
             auto* g = b->AddComponent<GridLayoutGroup>();
             g->SetCellSize({100, 100});
             g->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
             g->SetConstraintCount(2);
             // Centres the grid as a whole, 200 × 200 within 400 × 300, which gives the offset
             // (100, 50). The lone child of the second row still starts at the left column.
             g->SetChildAlignment(TextAnchor::MiddleCenter);
         },
         {{100, 50, 100, 100}, {200, 50, 100, 100}, {100, 150, 100, 100}}},
        {"grid, column by column, two rows", 3,
         [](GameObject* b) {
             auto* g = b->AddComponent<GridLayoutGroup>();
             g->SetCellSize({100, 100});
             g->SetConstraint(GridLayoutGroup::Constraint::FixedRowCount);
             g->SetConstraintCount(2);
             // Fills downwards first: children 0 and 1 make up the first column, and child 2 opens
             // the second at x 100.
             g->SetStartAxis(GridLayoutGroup::Axis::Vertical);
         },
         {{0, 0, 100, 100}, {0, 100, 100, 100}, {100, 0, 100, 100}}},
    };
    for (const LayoutCase& c : cases) {
        GameObject* box = Container(c.children);
        c.setup(box);
        engine_.Step(0.016f);  // the layout phase runs before the frame is drawn
        // Guards the loop below, which uses the same index for `expected` and for the container's
        // children.
        ASSERT_EQ(c.expected.size(), static_cast<std::size_t>(c.children)) << c.name;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const Rect r = Placed(box, i);
            const Expect& e = c.expected[i];
            EXPECT_NEAR(r.x, e.x, 0.01f) << c.name << " child " << i;
            EXPECT_NEAR(r.y, e.y, 0.01f) << c.name << " child " << i;
            EXPECT_NEAR(r.width, e.w, 0.01f) << c.name << " child " << i;
            EXPECT_NEAR(r.height, e.h, 0.01f) << c.name << " child " << i;
        }
        DestroyImmediate(box);
    }
}

TEST_F(LayoutGroupTest, InactiveAndIgnoredChildrenAreLeftOut) {
    GameObject* box = Container(3);
    auto* g = box->AddComponent<VerticalLayoutGroup>();
    g->SetChildControlHeight(false);
    g->SetChildForceExpandHeight(false);
    box->transform().GetChild(0).gameObject().SetActive(false);
    // The child stays active but takes no part in the layout, so it uses up no space even after
    // child 0 comes back.
    box->transform().GetChild(1).gameObject().AddComponent<LayoutElement>()->SetIgnoreLayout(true);
    engine_.Step(0.016f);
    EXPECT_NEAR(Placed(box, 2).y, 0, 0.01f);
    box->transform().GetChild(0).gameObject().SetActive(true);
    engine_.Step(0.016f);
    // Child 0 takes its 40 again, there is no spacing, and child 1 is still ignored.
    EXPECT_NEAR(Placed(box, 2).y, 40, 0.01f);
}

TEST_F(LayoutGroupTest, AFittedListGrowsWithItsEntriesAndAForcedRebuildSizesItAtOnce) {
    GameObject* content = Box("content", nullptr, {0, 0}, {300, 0});
    auto* g = content->AddComponent<VerticalLayoutGroup>();
    g->SetChildForceExpandHeight(false);
    g->SetSpacing(4);
    g->SetPadding({0, 0, 8, 8});
    // Only the vertical axis is fitted, so the width of 300 is kept and the entries are stretched
    // to it.
    content->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    auto* rt = content->GetComponent<RectTransform>();
    for (int i = 0; i < 10; ++i) {
        auto* e = GameObject::Create("entry", &content->transform());
        e->AddComponent<RectTransform>();
        e->AddComponent<LayoutElement>()->SetPreferredHeight(50);
    }
    // Nothing is laid out until the phase runs or a rebuild is forced.
    EXPECT_FLOAT_EQ(rt->rect().height, 0);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*rt);
    EXPECT_FLOAT_EQ(rt->rect().height, 8 + 10 * 50 + 9 * 4 + 8);
    // Grown downwards from its top-left pivot: the top stays.
    EXPECT_FLOAT_EQ(rt->canvasRect().yMax(), 720);
    EXPECT_FLOAT_EQ(Placed(content, 9).y, 8 + 9 * 54);
    EXPECT_FLOAT_EQ(Placed(content, 9).width, 300);

    // No forced rebuild this time: the following step has to notice the missing entry by itself.
    // Nine entries and eight gaps give 498 instead of 552.
    DestroyImmediate(&content->transform().GetChild(0).gameObject());
    engine_.Step(0.016f);
    EXPECT_FLOAT_EQ(rt->rect().height, 8 + 9 * 50 + 8 * 4 + 8);

    // A laid-out interface stays put: the next frame does no layout work.
    const auto builds = UiLayoutBuilds(engine_);
    engine_.Step(0.016f);
    engine_.Step(0.016f);
    EXPECT_EQ(UiLayoutBuilds(engine_), builds);
}

TEST_F(LayoutGroupTest, NestedGroupsAskTheirInnerGroupsForTheirSize) {
    // A column of rows, each row two fixed-size icons: the column is as wide
    // as the widest row and as tall as the rows together.
    GameObject* column = Box("column", nullptr, {0, 0}, {10, 10});
    auto* v = column->AddComponent<VerticalLayoutGroup>();
    v->SetChildForceExpandWidth(false);
    v->SetChildForceExpandHeight(false);
    v->SetSpacing(10);
    auto* fit = column->AddComponent<ContentSizeFitter>();
    fit->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    fit->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    for (int r = 0; r < 2; ++r) {
        auto* row = GameObject::Create("row", &column->transform());
        row->AddComponent<RectTransform>();
        auto* h = row->AddComponent<HorizontalLayoutGroup>();
        h->SetChildForceExpandWidth(false);
        h->SetSpacing(5);
        // The first row gets two icons and the second three, so the rows differ in width, 133 and
        // 202, and the column has to follow the wider one.
        for (int i = 0; i < 2 + r; ++i) {
            auto* icon = GameObject::Create("icon", &row->transform());
            icon->AddComponent<RectTransform>();
            auto* e = icon->AddComponent<LayoutElement>();
            e->SetPreferredWidth(64);
            e->SetPreferredHeight(64);
        }
    }
    engine_.Step(0.016f);
    const Rect r = column->GetComponent<RectTransform>()->rect();
    EXPECT_FLOAT_EQ(r.width, 3 * 64 + 2 * 5);
    EXPECT_FLOAT_EQ(r.height, 64 + 10 + 64);
    EXPECT_FLOAT_EQ(Placed(column, 1).y, 74);
    // With width expansion off, the narrower row keeps its own 133 instead of being stretched to
    // the column's 202.
    EXPECT_FLOAT_EQ(Placed(column, 0).width, 2 * 64 + 5);
}

} // namespace

namespace {

TEST_F(LayoutGroupTest, ALabelIsAsLargeAsItsText) {
    // The null renderer's metrics: size 20 is 10 per Latin letter, 24 per line.
    GameObject* pill = Box("pill", nullptr, {0, 0}, {10, 10});
    auto* row = pill->AddComponent<HorizontalLayoutGroup>();
    row->SetPadding({12, 12, 4, 4});
    row->SetChildForceExpandWidth(false);
    row->SetChildForceExpandHeight(false);
    auto* fit = pill->AddComponent<ContentSizeFitter>();
    fit->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    fit->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    auto* label = GameObject::Create("count", &pill->transform());
    label->AddComponent<RectTransform>();
    // Five characters, the comma counted like the digits, make 50. The longer text set below has
    // nine and makes 90.
    auto* text = label->AddComponent<Text>("1,250");
    text->SetFontSize(20);
    engine_.Step(0.016f);
    Rect r = pill->GetComponent<RectTransform>()->rect();
    EXPECT_FLOAT_EQ(r.width, 12 + 50 + 12);
    EXPECT_FLOAT_EQ(r.height, 4 + 24 + 4);
    // The counter grows with its number.
    text->SetText("1,250,000");
    engine_.Step(0.016f);
    r = pill->GetComponent<RectTransform>()->rect();
    EXPECT_FLOAT_EQ(r.width, 12 + 90 + 12);

    // A wrapped label in a fixed-width column is as tall as its lines.
    GameObject* column = Box("column", nullptr, {300, 0}, {100, 10});
    auto* v = column->AddComponent<VerticalLayoutGroup>();
    // Width control and expansion stay on, so the label gets the column's 100 and wraps within it.
    // Its height depends on that width, so the width has to be settled first. Two words would need
    // at least 120, hence three lines of 24.
    v->SetChildForceExpandHeight(false);
    column->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    auto* body = GameObject::Create("body", &column->transform());
    body->AddComponent<RectTransform>();
    body->AddComponent<Text>("aaaaaa bbbbbb cccccc")->SetFontSize(20);  // 60 each: one word a line at 100
    engine_.Step(0.016f);
    EXPECT_FLOAT_EQ(column->GetComponent<RectTransform>()->rect().height, 3 * 24);
}

} // namespace
