// What the user interface shows, as scripts and the dump see it.

#include "engine/script/UiQuery.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Screen.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

#include <gtest/gtest.h>

using namespace atl::engine;

namespace {

// Builds canvases, labels and buttons in an engine and asks for the result without stepping a
// frame, so the query has to work out positions by itself.
class UiQueryTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetSize(1280, 720); }
    // The screen size is shared by the whole process, and one test doubles it.
    void TearDown() override { Screen::SetSize(1280, 720); }

    GameObject* MakeCanvas(int sortingOrder = 0) {
        auto* go = GameObject::Create("Canvas");
        go->AddComponent<RectTransform>();
        go->AddComponent<Canvas>()->SetSortingOrder(sortingOrder);
        return go;
    }
    /// A label of `size` at `position` (from the parent's centre).
    Text* MakeLabel(GameObject* parent, const char* name, std::string text, Vec2 position = {},
                    Vec2 size = {100, 40}) {
        auto* go = GameObject::Create(name, &parent->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetAnchoredPosition(position);
        rt->SetSizeDelta(size);
        return go->AddComponent<Text>(std::move(text));
    }
    // Adds the picture and the button but no caption; a test gives it one by passing the button's
    // object to MakeLabel as the parent.
    Button* MakeButton(GameObject* parent, const char* name, Vec2 position, Vec2 size) {
        auto* go = GameObject::Create(name, &parent->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetAnchoredPosition(position);
        rt->SetSizeDelta(size);
        go->AddComponent<Image>();
        return go->AddComponent<Button>();
    }

    Engine engine_;
};

// Keeps the order of the snapshot, so comparing the result checks the order of the labels as well
// as which are present.
std::vector<std::string> Texts(const UiSnapshot& ui) {
    std::vector<std::string> texts;
    for (const auto& l : ui.labels)
        texts.push_back(l.text);
    return texts;
}

// Each hidden label has its reason as its text, so a failed comparison names the case that slipped
// through.
TEST_F(UiQueryTest, OnlyLabelsThePlayerCanSeeAreListed) {
    GameObject* canvas = MakeCanvas();
    MakeLabel(canvas, "shown", "shown");
    MakeLabel(canvas, "inactive", "inactive")->gameObject().SetActive(false);
    GameObject* hiddenParent = GameObject::Create("hiddenParent", &canvas->transform());
    hiddenParent->AddComponent<RectTransform>();
    MakeLabel(hiddenParent, "under an inactive parent", "under an inactive parent");
    hiddenParent->SetActive(false);
    MakeLabel(canvas, "disabled", "disabled")->SetEnabled(false);
    MakeLabel(canvas, "transparent", "transparent")->SetColor({1, 1, 1, 0});
    MakeLabel(canvas, "empty", "");
    // The centre is at x 640 + 2000 = 2640, far beyond the right edge at 1280.
    MakeLabel(canvas, "off screen", "off screen", {2000, 0});
    MakeLabel(canvas, "no size", "no size", {}, {0, 40});
    // The centre is at x 1300 and the width is 100, so the label spans 1250 to 1350. The 30 pixels
    // still on the screen are enough for it to be listed.
    MakeLabel(canvas, "half on screen", "half on screen", {660, 0});
    GameObject* otherCanvas = MakeCanvas();
    MakeLabel(otherCanvas, "second canvas", "second canvas");
    otherCanvas->SetActive(true);
    GameObject* offCanvas = MakeCanvas();
    MakeLabel(offCanvas, "inactive canvas", "inactive canvas");
    offCanvas->SetActive(false);

    EXPECT_EQ(Texts(QueryUi(engine_)),
              (std::vector<std::string>{"shown", "half on screen", "second canvas"}));
}

TEST_F(UiQueryTest, RectanglesAreScreenPixels) {
    Screen::SetSize(2560, 1440); // twice the reference canvas
    GameObject* canvas = MakeCanvas();
    MakeLabel(canvas, "label", "label", {100, -50}, {200, 40});
    const UiSnapshot ui = QueryUi(engine_);
    ASSERT_EQ(ui.labels.size(), 1u);
    // The canvas centre is at 1280,720 and the doubled offset moves the label's centre to
    // 1480,620. Half the doubled size, 200 and 40, leads to the lower left corner at 1280,580.
    EXPECT_EQ(ui.labels[0].rect, (Rect{2 * 640 + 2 * 100 - 200, 2 * 360 - 2 * 50 - 40, 400, 80}));
    EXPECT_EQ(ui.labels[0].name, "label");
    EXPECT_EQ(ui.labels[0].button, nullptr);
}

TEST_F(UiQueryTest, ButtonsCarryTheirFirstLabelAndState) {
    GameObject* canvas = MakeCanvas();
    Button* ok = MakeButton(canvas, "OkButton", {0, 0}, {200, 80});
    MakeLabel(&ok->gameObject(), "Caption", "OK");
    // A second label inside the same button. It is listed as a label of its own, but the button's
    // text stays "OK" because the first label wins.
    MakeLabel(&ok->gameObject(), "Badge", "3", {90, 30}, {20, 20});
    Button* off = MakeButton(canvas, "OffButton", {0, -100}, {200, 80});
    // A button that cannot be pressed is still listed, with its flag off.
    off->SetInteractable(false);
    MakeLabel(&off->gameObject(), "Caption", "Later");
    Button* bare = MakeButton(canvas, "IconButton", {0, 100}, {80, 80});
    (void)bare;
    // A button whose picture is switched off and that has no label shows nothing.
    Button* invisible = MakeButton(canvas, "Invisible", {0, 200}, {80, 80});
    invisible->gameObject().GetComponent<Image>()->SetEnabled(false);
    // A disabled button component is no button; its label is still a label.
    Button* disabled = MakeButton(canvas, "Disabled", {0, -200}, {80, 80});
    disabled->SetEnabled(false);
    MakeLabel(&disabled->gameObject(), "Caption", "Plain");

    const UiSnapshot ui = QueryUi(engine_);
    // The three buttons come in the order in which they were created. The one with nothing to show
    // and the one with its component disabled are left out.
    ASSERT_EQ(ui.buttons.size(), 3u);
    EXPECT_EQ(ui.buttons[0].name, "OkButton");
    EXPECT_EQ(ui.buttons[0].text, "OK");
    EXPECT_TRUE(ui.buttons[0].interactable);
    EXPECT_EQ(ui.buttons[0].rect, (Rect{540, 320, 200, 80}));
    EXPECT_EQ(ui.buttons[1].name, "OffButton");
    EXPECT_EQ(ui.buttons[1].text, "Later");
    EXPECT_FALSE(ui.buttons[1].interactable);
    EXPECT_EQ(ui.buttons[2].name, "IconButton");
    EXPECT_EQ(ui.buttons[2].text, "");
    // In order: "OK", "3", "Later" and "Plain". The badge points to the button it sits in; the
    // last label has no live button above it.
    ASSERT_EQ(ui.labels.size(), 4u);
    EXPECT_EQ(ui.labels[1].text, "3");
    EXPECT_EQ(ui.labels[1].button, ok);
    EXPECT_EQ(ui.labels[3].text, "Plain");
    EXPECT_EQ(ui.labels[3].button, nullptr);
}

TEST_F(UiQueryTest, ATapOnTextAimsAtTheFrontMostOneAndAtItsButton) {
    GameObject* back = MakeCanvas(/*sortingOrder=*/5);
    GameObject* front = MakeCanvas(/*sortingOrder=*/9);
    // Created before the other one, so it can only win by the higher sorting order of its canvas,
    // 9 against 5.
    MakeLabel(front, "front", "Same", {-300, 0});
    MakeLabel(back, "back", "Same", {300, 0}); // drawn first: its canvas sorts lower
    GameObject* panel = MakeCanvas(/*sortingOrder=*/1);
    Button* go = MakeButton(panel, "GoButton", {0, -200}, {300, 100});
    // The label's centre is at 740,180, while the button's is at 640,160, so the result tells
    // which of the two was aimed at.
    MakeLabel(&go->gameObject(), "Caption", "Go", {100, 20}, {60, 30}); // off the button's centre

    Vec2 at;
    ASSERT_TRUE(FindTapTarget(engine_, "Same", at));
    EXPECT_EQ(at, (Vec2{340, 360}));
    ASSERT_TRUE(FindTapTarget(engine_, "Go", at));
    EXPECT_EQ(at, (Vec2{640, 160})) << "the button's centre, not the label's";
    // Neither another letter case nor a longer word that begins with a shown text finds a target.
    EXPECT_FALSE(FindTapTarget(engine_, "same", at)) << "texts match exactly";
    EXPECT_FALSE(FindTapTarget(engine_, "Gone", at));
}

} // namespace
