// Every widget on one screen, drawn in software at 1280 × 720 and at
// 1920 × 1080 and written as a PNG to look at (widget_gallery_*.png in the
// build tree). The checks read a few pixels where the look is known: the
// panel's cream, a clipped list that leaves nothing outside its window, the
// switch's green, the progress bar's fill up to its value.

#include "PngPixels.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Resources.hpp"
#include "engine/core/Screen.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SdlRenderer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/ContentSizeFitter.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/GridLayoutGroup.hpp"
#include "engine/ui/HorizontalLayoutGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/LayoutElement.hpp"
#include "engine/ui/LayoutRebuilder.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Scrollbar.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/UiRenderPass.hpp"
#include "engine/ui/VerticalLayoutGroup.hpp"

#include <gtest/gtest.h>

using namespace atl::engine;
using atl::engine::testing::PngPixels;

namespace {

// Loads a picture from the UI resources. A missing one fails the test by name but does not stop
// it, since a gtest ASSERT cannot be used in a function that returns a value; the caller then gets
// the null pointer.
std::shared_ptr<const Texture> Ui(const char* name) {
    auto t = Resources::Load<Texture>(std::string("UI/") + name);
    EXPECT_TRUE(t) << name;
    return t;
}

/// A rectangle with its upper-left corner at `topLeft` (y down) in its parent.
RectTransform* Place(GameObject* go, Vec2 topLeft, Vec2 size) {
    // Adds the RectTransform itself, so the object must not have one yet. Anchors and pivot both
    // sit at the upper-left corner, and y is negated because canvas y runs upwards: a `topLeft` of
    // (180, -20) puts the object 20 above its parent's top edge.
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0, 1});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition({topLeft.x, -topLeft.y});
    return rt;
}

// Adds an image in sliced mode with the given border. The default white tint leaves the picture's
// own colours; a coloured tint lets one picture serve for several looks, as the green and blue
// buttons do.
Image* Sliced(GameObject* go, const char* picture, SpriteBorder border, Color tint = {1, 1, 1, 1}) {
    auto* image = go->AddComponent<Image>(Ui(picture));
    image->SetType(Image::Type::Sliced);
    image->SetBorder(border);
    image->SetColor(tint);
    return image;
}

// Puts a text over the whole of `parent` as a child object. It is no raycast target, so a pointer
// over the caption finds the widget beneath it. The Text is returned so that callers can chain
// further settings such as the bold style.
Text* Label(Transform* parent, const std::string& text, int size, TextAnchor align, Color color,
            FontKind kind = FontKind::Content) {
    auto* go = GameObject::Create("label", parent);
    go->AddComponent<RectTransform>()->Stretch();
    auto* t = go->AddComponent<Text>(text);
    t->SetFontSize(size);
    t->SetAlignment(align);
    t->SetColor(color);
    t->SetFont({FontGroup::Default, kind});
    t->SetRaycastTarget(false);
    return t;
}

// The pixel checks repeat two of these as bytes: kDark is 0.196 × 255 ≈ 50 per channel, and kGreen
// is about (108, 192, 74). Change them together with the checks.
constexpr Color kDark{0.196f, 0.196f, 0.196f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGreen{0.424f, 0.753f, 0.29f, 1};   // #6cc04a
constexpr Color kBlue{0.2f, 0.4f, 0.8f, 1};          // #3366cc
constexpr Color kAmber{1, 0.718f, 0.012f, 1};        // #ffb703

// The parts that Build hands back, so that a test can ask for their rectangles on screen instead
// of repeating the layout's numbers for each screen size.
struct Gallery {
    RectTransform* panel = nullptr;
    RectTransform* list = nullptr;
    RectTransform* listContent = nullptr;
    RectTransform* progress = nullptr;
    RectTransform* switchTrack = nullptr;
    InputField* field = nullptr;
};

// Builds the whole scene under a new canvas, in canvas units laid out for 1280 × 720. The backdrop
// is created first and the panel after it, so the panel is drawn on top. Positions inside the
// panel count from its upper-left corner, which the pixel checks rely on: moving a part here may
// mean moving its sample point too.
Gallery Build() {
    Gallery g;
    auto* root = GameObject::Create("Canvas");
    root->AddComponent<Canvas>();
    root->AddComponent<RectTransform>();
    Transform* canvas = &root->transform();

    // Sea-blue backdrop standing in for the island.
    auto* back = GameObject::Create("backdrop", canvas);
    back->AddComponent<RectTransform>()->Stretch();
    back->AddComponent<Image>()->SetColor({0.27f, 0.71f, 0.9f, 1});

    // The panel.
    auto* panel = GameObject::Create("panel", canvas);
    // The panel spans x 40…800, which leaves 40 units before the column of bare icons at 840.
    g.panel = Place(panel, {40, 40}, {760, 640});
    Sliced(panel, "Panel", {32, 32, 32, 32});
    auto* header = GameObject::Create("header", &panel->transform());
    // (760 - 400) / 2 = 180 centres the header on the panel, and -20 lets it stick out over the
    // top edge.
    Place(header, {180, -20}, {400, 64});
    Sliced(header, "Header", {24, 24, 24, 24}, kAmber);
    Label(&header->transform(), "Widget gallery", 30, TextAnchor::MiddleCenter, kWhite, FontKind::Title)
        ->SetFontStyle(FontStyle::Bold);
    auto* close = GameObject::Create("close", &panel->transform());
    Place(close, {712, -12}, {56, 56});
    close->AddComponent<Image>(Ui("Close"));
    close->AddComponent<Button>();

    // Tabs in a row.
    auto* tabs = GameObject::Create("tabs", &panel->transform());
    Place(tabs, {32, 60}, {696, 56});
    auto* row = tabs->AddComponent<HorizontalLayoutGroup>();
    row->SetSpacing(8);
    // Without forced expansion the tabs keep their preferred 160 and fill 3 × 160 + 2 × 8 = 496 of
    // the row's 696.
    row->SetChildForceExpandWidth(false);
    const char* tabNames[] = {"Eggs", "Tiles", "Items"};
    for (int i = 0; i < 3; ++i) {
        auto* tab = GameObject::Create("tab", &tabs->transform());
        tab->AddComponent<RectTransform>();
        tab->AddComponent<LayoutElement>()->SetPreferredWidth(160);
        Sliced(tab, i == 0 ? "TabSelected" : "Tab", {24, 8, 24, 24});
        Label(&tab->transform(), tabNames[i], 24, TextAnchor::MiddleCenter, kDark, FontKind::Button);
    }

    // A scroll list of entries: icon, name, a button.
    auto* list = GameObject::Create("list", &panel->transform());
    g.list = Place(list, {32, 124}, {420, 380});
    Sliced(list, "PanelInner", {20, 20, 20, 20});
    list->AddComponent<RectMask>();
    auto* scroll = list->AddComponent<ScrollRect>();
    auto* content = GameObject::Create("content", &list->transform());
    g.listContent = content->AddComponent<RectTransform>();
    // Anchored along the window's top edge, the content takes its width from the window, while the
    // fitter below sets its height from the entries.
    g.listContent->SetAnchors({0, 1}, {1, 1});
    g.listContent->SetPivot({0, 1});
    g.listContent->SetSizeDelta({0, 0});
    auto* column = content->AddComponent<VerticalLayoutGroup>();
    column->SetPadding({10, 10, 10, 10});
    column->SetSpacing(8);
    // Entries keep their preferred height of 84, so the content is 8 × 84 + 7 × 8 + 2 × 10 = 748
    // tall in a window of 380 and there is something to scroll.
    column->SetChildForceExpandHeight(false);
    content->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    scroll->SetContent(g.listContent);
    const char* icons[] = {"Amber", "Food", "Seed", "Battery", "Token", "Tile", "Egg", "Mail"};
    for (int i = 0; i < 8; ++i) {
        auto* entry = GameObject::Create("entry", &content->transform());
        entry->AddComponent<RectTransform>();
        entry->AddComponent<LayoutElement>()->SetPreferredHeight(84);
        Sliced(entry, "Panel", {32, 32, 32, 32}, {1, 1, 1, 1});
        auto* icon = GameObject::Create("icon", &entry->transform());
        Place(icon, {14, 10}, {64, 64});
        icon->AddComponent<Image>(Ui(icons[i]))->SetRaycastTarget(false);
        auto* name = GameObject::Create("name", &entry->transform());
        Place(name, {90, 10}, {170, 64});
        auto* nameText = name->AddComponent<Text>(std::string(icons[i]) + " ×" + std::to_string((i + 1) * 25));
        nameText->SetFontSize(24);
        nameText->SetAlignment(TextAnchor::MiddleLeft);
        nameText->SetRaycastTarget(false);
        auto* buy = GameObject::Create("buy", &entry->transform());
        Place(buy, {270, 14}, {120, 56});
        // The third entry shows the disabled look: its own picture, left untinted, and below a
        // button that is not interactable.
        Sliced(buy, i == 2 ? "ButtonDisabled" : "Button", {30, 30, 30, 30}, i == 2 ? kWhite : kGreen);
        auto* b = buy->AddComponent<Button>();
        if (i == 2) b->SetInteractable(false);
        Label(&buy->transform(), "Buy", 24, TextAnchor::MiddleCenter, kWhite, FontKind::Button)
            ->SetFontStyle(FontStyle::Bold);
    }
    // Its scroll bar, just right of it.
    auto* lane = GameObject::Create("scrollbar", &panel->transform());
    // The list ends at x 32 + 420 = 452, so the lane leaves a gap of 4 and is also 4 shorter than
    // the list at either end.
    Place(lane, {456, 128}, {16, 372});
    Sliced(lane, "ScrollBar", {0, 8, 0, 8});
    auto* knob = GameObject::Create("handle", &lane->transform());
    auto* knobRect = knob->AddComponent<RectTransform>();
    // The scroll bar sizes the handle through its anchors; a size delta other than zero would be
    // added on top of that.
    knobRect->SetSizeDelta({0, 0});
    Sliced(knob, "ScrollHandle", {0, 8, 0, 8})->SetRaycastTarget(false);
    auto* scrollbar = lane->AddComponent<Scrollbar>();
    scrollbar->SetHandleRect(knobRect);
    // Runs the layout now instead of waiting for a frame, so that the content has its full height
    // of 748 when the scroll bar is attached and the list is moved.
    LayoutRebuilder::ForceRebuildLayoutImmediate(*g.listContent);
    scroll->SetVerticalScrollbar(scrollbar);
    // Scrolled part-way, as if the player had dragged it.
    g.listContent->SetAnchoredPosition({0, 130});

    // Controls on the right.
    Transform* side = &panel->transform();
    auto* buttons = GameObject::Create("buttons", side);
    Place(buttons, {480, 124}, {250, 230});
    auto* stack = buttons->AddComponent<VerticalLayoutGroup>();
    stack->SetSpacing(10);
    const char* faces[] = {"Button", "ButtonPressed", "ButtonDisabled"};
    const char* captions[] = {"Normal", "Pressed", "Disabled"};
    for (int i = 0; i < 3; ++i) {
        auto* b = GameObject::Create("button", &buttons->transform());
        b->AddComponent<RectTransform>();
        // These are bare pictures without a Button component, so each keeps the state it is meant
        // to show.
        Sliced(b, faces[i], {30, 30, 30, 30}, i == 2 ? kWhite : kBlue);
        Label(&b->transform(), captions[i], 26, TextAnchor::MiddleCenter, kWhite, FontKind::Button)
            ->SetFontStyle(FontStyle::Bold);
    }
    // Child 0 is the "Normal" button. The dot is anchored to that button's upper-right corner and
    // moved 6 units inwards on both axes.
    auto* dot = GameObject::Create("dot", &buttons->transform().GetChild(0));
    auto* dotRect = dot->AddComponent<RectTransform>();
    dotRect->SetAnchors({1, 1}, {1, 1});
    dotRect->SetSizeDelta({24, 24});
    dotRect->SetAnchoredPosition({-6, -6});
    dot->AddComponent<Image>(Ui("RedDot"));

    // A switch (on) and a check box (off).
    auto* track = GameObject::Create("switch", side);
    g.switchTrack = Place(track, {480, 370}, {96, 48});
    auto* trackImage = track->AddComponent<Image>(Ui("ToggleTrack"));
    trackImage->SetColor(kGreen);
    auto* switchKnob = GameObject::Create("knob", &track->transform());
    // The knob covers the right half of the 96-wide track, the "on" side. It is placed by hand, as
    // the toggle is given no graphic to drive, and the left half stays bare for the colour check.
    Place(switchKnob, {48, 0}, {48, 48});
    switchKnob->AddComponent<Image>(Ui("ToggleKnob"))->SetRaycastTarget(false);
    track->AddComponent<Toggle>()->SetIsOnWithoutNotify(true);
    auto* box = GameObject::Create("check", side);
    Place(box, {600, 370}, {48, 48});
    box->AddComponent<Image>(Ui("CheckBox"));
    auto* mark = GameObject::Create("mark", &box->transform());
    mark->AddComponent<RectTransform>()->Stretch();
    auto* markImage = mark->AddComponent<Image>(Ui("CheckMark"));
    auto* check = box->AddComponent<Toggle>();
    // A new toggle is off, so handing it the mark as its graphic hides the mark and leaves an
    // empty box.
    check->SetGraphic(markImage);

    // A progress bar at 70 %.
    auto* bar = GameObject::Create("progress", side);
    g.progress = Place(bar, {480, 440}, {250, 28});
    Sliced(bar, "SliderBack", {12, 11, 12, 11});
    auto* fill = GameObject::Create("fill", &bar->transform());
    auto* fillRect = fill->AddComponent<RectTransform>();
    fillRect->SetSizeDelta({0, 0});
    Sliced(fill, "SliderFill", {12, 11, 12, 11}, kGreen);
    auto* slider = bar->AddComponent<Slider>();
    slider->SetInteractable(false);
    slider->SetFillRect(fillRect);
    // In the default range of 0 to 1 this fills 0.7 × 250 = 175 units of the bar.
    slider->SetValue(0.7f);

    // An input field with a caret.
    auto* field = GameObject::Create("field", side);
    Place(field, {480, 484}, {250, 60});
    Sliced(field, "InputField", {24, 24, 24, 24});
    auto* area = GameObject::Create("area", &field->transform());
    auto* areaRect = area->AddComponent<RectTransform>();
    areaRect->Stretch();
    // On stretched anchors the size delta is added to the parent's size, so the text area is 250 -
    // 32 = 218 wide. It has to follow Stretch, which sets up those anchors.
    areaRect->SetSizeDelta({-32, 0});
    area->AddComponent<RectMask>();
    auto* typed = GameObject::Create("text", &area->transform());
    typed->AddComponent<RectTransform>()->Stretch();
    auto* typedText = typed->AddComponent<Text>();
    typedText->SetFontSize(26);
    typedText->SetAlignment(TextAnchor::MiddleLeft);
    typedText->SetRaycastTarget(false);
    g.field = field->AddComponent<InputField>();
    g.field->SetTextComponent(typedText);
    g.field->caretBlinkRate = 0;
    g.field->SetText("0x5eed1e55");
    // Makes the field the active one, so that it is drawn with its caret.
    g.field->ActivateInputField();

    // Every icon in a grid along the bottom.
    auto* grid = GameObject::Create("icons", &panel->transform());
    Place(grid, {32, 552}, {696, 84});
    auto* cells = grid->AddComponent<GridLayoutGroup>();
    // Fifteen cells fit in a row (15 × 38 + 14 × 8 = 682 of 696), so the 18 icons take two rows, 2
    // × 38 + 6 = 82 of the 84 units of height.
    cells->SetCellSize({38, 38});
    cells->SetSpacing({8, 6});
    cells->SetChildAlignment(TextAnchor::MiddleCenter);
    const char* all[] = {"Amber", "Food", "Seed", "Battery", "Token", "Tile", "Egg", "Mail", "Mission",
                         "Bonus", "Index", "Settings", "Wallet", "Shop", "Event", "Friend", "MiniGame", "Back"};
    for (const char* name : all) {
        auto* cell = GameObject::Create(name, &grid->transform());
        cell->AddComponent<RectTransform>();
        cell->AddComponent<Image>(Ui(name));
    }

    // Bare icons at their own size beside the panel, for a closer look.
    auto* big = GameObject::Create("big", canvas);
    Place(big, {840, 40}, {400, 640});
    auto* bigGrid = big->AddComponent<GridLayoutGroup>();
    // Five cells fit across (5 × 64 + 4 × 16 = 384 of 400), which puts the 18 icons in four rows.
    bigGrid->SetCellSize({64, 64});
    bigGrid->SetSpacing({16, 16});
    for (const char* name : all) {
        auto* cell = GameObject::Create(name, &big->transform());
        cell->AddComponent<RectTransform>();
        cell->AddComponent<Image>(Ui(name));
    }
    return g;
}

// The parameter is the screen's width and height in pixels.
class WidgetGallery : public ::testing::TestWithParam<std::pair<int, int>> {};

// Draws the gallery once at the given size, saves the frame as a PNG, reads the file back and
// samples it. Asserts guard the steps that later ones depend on (renderer, written file, picture
// size), while the colour checks are expectations, so one run reports every wrong spot.
TEST_P(WidgetGallery, DrawsEveryWidget) {
    const auto [w, h] = GetParam();
    Screen::SetSize(w, h);
    std::string error;
    auto sdl = SdlRenderer::Create({.target = SdlTarget::Surface, .width = w, .height = h}, &error);
    ASSERT_TRUE(sdl) << error;
    Engine engine;
    // The systems are in place before Build runs, because Build already activates the input field.
    engine.AddSystem(std::make_unique<EventSystem>(engine));
    // The renderer moves into the render system here, so `sdl` is empty from now on.
    auto& render = engine.AddSystem(std::make_unique<RenderSystem>(engine, std::move(sdl)));
    render.AddPass(std::make_unique<UiRenderPass>(engine));
    const Gallery g = Build();

    // The size is part of the name, so the two cases do not overwrite each other's picture.
    const auto file = std::filesystem::path(ATOLL_BINARY_DIR) /
                      ("widget_gallery_" + std::to_string(w) + "x" + std::to_string(h) + ".png");
    // Clears the picture of an earlier run, so that a stale file cannot be loaded in place of a
    // new one.
    std::filesystem::remove(file);
    // The request names the second frame from now, and exactly two steps follow: one frame is
    // drawn before the captured one. With fewer steps the picture would not be written and the
    // assert below would stop the test.
    render.RequestScreenshot(file, engine.frameCount() + 2);
    engine.Step(1.0f / 60);
    engine.Step(1.0f / 60);
    ASSERT_TRUE(render.screenshotWritten());
    const PngPixels shot = PngPixels::Load(file);
    ASSERT_EQ(shot.width, w);
    ASSERT_EQ(shot.height, h);

    // Screen rectangles of parts, in pixels (y up).
    auto at = [](const RectTransform* rt) { return rt->screenRect(); };
    // Pixels per canvas unit: 1 at 1280 and 1.5 at 1920. Both sizes are 16:9, so one factor serves
    // both axes. Offsets taken from Build are multiplied by it; screen rectangles are in pixels
    // already.
    const float k = static_cast<float>(w) / 1280;
    // Panel cream (#fffaf0) inside the panel, between the switch and the check box.
    const Rect panel = at(g.panel);
    // The switch ends at 480 + 96 = 576 and the check box starts at 600, so an 8-pixel square from
    // 582 stays in the gap at both sizes.
    const int px = static_cast<int>(panel.x + 582 * k);
    const int py = static_cast<int>(panel.yMax() - 400 * k);
    // All 8 × 8 = 64 pixels have to match, each channel within 3.
    EXPECT_EQ(shot.CountNear(px, py, px + 8, py + 8, 255, 250, 240, 3), 64);
    // Nothing of the scrolled list spills above its window: the panel shows there.
    const Rect list = at(g.list);
    // The tabs end at 60 + 56 = 116 and the list starts at 124. The sample sits in that gap, from
    // 2 units above the list, where the content scrolled up by 130 would lie if it were not
    // clipped.
    const int lx = static_cast<int>(list.x + 100 * k);
    const int ly = static_cast<int>(list.yMax() + 2 * k);
    EXPECT_EQ(shot.CountNear(lx, ly, lx + 20, ly + 3, 255, 250, 240, 3), 60);
    // The switch is green where the knob is not.
    const Rect track = at(g.switchTrack);
    // 22 units in is well inside the left half of the track; the knob starts at 48.
    const int tx = static_cast<int>(track.x + 22 * k);
    const int ty = static_cast<int>(track.center().y);
    // More than 10 of the 16 sampled pixels must be close to kGreen, which leaves room for a few
    // that differ.
    EXPECT_GT(shot.CountNear(tx, ty - 2, tx + 4, ty + 2, 108, 192, 74, 12), 10);
    // The progress bar is green up to 70 % and dark lane beyond.
    const Rect bar = at(g.progress);
    const int by = static_cast<int>(bar.center().y);
    // Samples at 50 % and 85 % lie on either side of the fill's end at 70 %. They are shares of a
    // width already in pixels, so no scale factor is applied.
    const int filled = static_cast<int>(bar.x + bar.width * 0.5f);
    const int empty = static_cast<int>(bar.x + bar.width * 0.85f);
    EXPECT_GT(shot.CountNear(filled, by - 6, filled + 4, by - 2, 108, 192, 74, 20), 10);
    // Even with a wide tolerance of 40 not one pixel may pass for green here.
    EXPECT_EQ(shot.CountNear(empty, by - 2, empty + 4, by + 2, 108, 192, 74, 40), 0);
    // The field shows its text in dark ink.
    EXPECT_GT(shot.CountNear(static_cast<int>(bar.x + 16 * k), static_cast<int>(bar.y - 70 * k),
                             static_cast<int>(bar.x + 200 * k), static_cast<int>(bar.y - 40 * k), 50, 50, 50, 60),
              40);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WidgetGallery,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(1920, 1080)),
                         [](const auto& info) {
                             // Names the cases "1280x720" and "1920x1080". gtest requires these
                             // names to be unique and made of letters, digits and underscores,
                             // hence the "x".
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

} // namespace
