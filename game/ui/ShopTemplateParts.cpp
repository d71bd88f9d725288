/*
 * Builds the shared pieces of shop and level-up screens out of game objects, and hands back the
 * labels, buttons and scroll rects that a screen fills later. A screen starts from a panel, hangs
 * a counter, a stage or a row on it, and puts its cards under the row's content. Fixed captions
 * get their text id here, while labels made with id 0 are returned so that the caller can set
 * their text. Click handlers made from a screen hold a weak reference that is checked at each
 * click. MakeTemplate wraps a build function so that the labels of a fresh entry are refreshed
 * once the entry is complete.
 */
#include "game/ui/ShopTemplateParts.hpp"

#include "engine/ui/HorizontalLayoutGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ContentSizeFitter.hpp"
#include "game/ui/ScreenParts.hpp"
#include "game/ui/TextAdjustment.hpp"
#include "game/ui/UIControllerBasic.hpp"
#include "game/ui/UISkeletonGraphic.hpp"
#include "game/ui/UISlotQuotaShop.hpp"
#include "engine/anim/SkeletonJson.hpp"

#include <vector>

namespace atl::game::ShopTemplateParts {

using engine::GameObject;
using engine::TextAnchor;
using engine::Vec2;
using namespace ScreenParts;

// The panel is the parent of both the ribbon and the close button, so moving it moves the whole
// window. `title` may be null; pass it only when the screen must change the heading later.
GameObject* Window(GameObject* root, Vec2 size, std::int32_t titleId, std::function<void()> close,
                   engine::Text** title) {
    GameObject* panel = Box("Panel", root, {0, 0}, size);
    Picture(panel, "ShopPanel", kPanel);
    GameObject* ribbon = Anchored("TitleRibbon", panel, {0.5f, 1}, {0, 26}, {420, 76});
    // The ribbon is decoration, so it is taken out of hit testing and does not swallow clicks
    // meant for what lies behind it.
    Picture(ribbon, "TitleRibbon", kButton)->SetRaycastTarget(false);
    engine::Text* label = Label(Fill("Title", ribbon), titleId, TextType::Title, 36, kDark, TextAnchor::MiddleCenter, 18);
    if (title) *title = label;
    MakeButton("CloseButton", panel, {1, 1}, {18, 18}, {64, 64}, 0, "X", kButtonBlue, std::move(close));
    return panel;
}

// Sets the screen's type and delegates the building to Window, adding only the close action. The
// close action captures a reference instead of the raw pointer: a click that arrives after the
// screen is destroyed finds null and does nothing.
GameObject* ShopWindow(GameObject* root, UIControllerBasic* screen, Vec2 size, std::int32_t titleId,
                       engine::Text** title) {
    screen->uiType = UIType::StackedNormal;
    engine::Ref<UIControllerBasic> ref(screen);
    return Window(root, size, titleId, [ref] {
        if (UIControllerBasic* s = ref.Get()) s->Close();
    }, title);
}

// The panel comes first because the counter and the row are both its children. The returned
// pointers are not owned by the caller; they belong to objects under `root`.
QuotaShopParts QuotaShopWindow(GameObject* root, UISlotQuotaShop* screen, const QuotaShopLook& look) {
    GameObject* panel = ShopWindow(root, screen, look.size, look.titleId);
    QuotaShopParts parts;
    parts.count = SlotCounter(panel, look.counterName, look.labelName,
                              Calls(screen, &UISlotQuotaShop::OnClickBuyQuota));
    parts.row = Row(panel, look.rowPosition, look.rowSize, 18);
    return parts;
}

GameObject* PortraitStage(GameObject* panel) {
    GameObject* stage = Anchored("Stage", panel, {0, 1}, {36, -70}, {380, 360});
    Picture(stage, "PortraitStage", kLight)->SetRaycastTarget(false);
    return stage;
}

// Sets a size but no anchor or position, since a card in a Row is placed by the layout group. The
// size matters there: the row does not resize its children, so a card keeps exactly what is given
// here.
GameObject* Card(engine::Transform* parent, std::string_view name, Vec2 size) {
    GameObject* card = GameObject::Create(std::string(name), parent);
    card->AddComponent<engine::RectTransform>()->SetSizeDelta(size);
    Picture(card, "ShopCard", kLight);
    return card;
}

// Both parts start empty, with no picture name and text id 0; OfferCard stores them in its entry,
// which supplies the offer's data. The aspect is preserved so that pictures of different shapes
// fit the 150 by 150 square undistorted.
CardHead Head(GameObject* card) {
    CardHead head;
    GameObject* icon = Anchored("ObjectImage", card, {0.5f, 1}, {0, -18}, {150, 150});
    head.image = Picture(icon, "", kLight);
    head.image->SetPreserveAspect(true);
    head.image->SetRaycastTarget(false);
    head.name = Label(Anchored("NameText", card, {0.5f, 1}, {0, -176}, {210, 44}), 0, TextType::Label, 26, kDark,
                      TextAnchor::MiddleCenter, 14);
    return head;
}

// Only the caption, text 10323, is fixed here. What the click does, and whether it checks that its
// target still lives, is up to the caller's function.
engine::Button* BuyButton(GameObject* card, std::function<void()> click) {
    return MakeButton("BuyButton", card, {0.5f, 0}, {0, 18}, {180, 58}, 10323, {}, kButton, std::move(click));
}

// Builds two nested objects: a view of fixed `size` that clips and takes drags, and inside it a
// content object that grows with its cards. Entries must go under the content, not the view, or
// they are neither laid out nor scrolled.
engine::ScrollRect* Row(GameObject* parent, Vec2 position, Vec2 size, float spacing) {
    GameObject* view = Box("ScrollView", parent, position, size);
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->horizontal = true;
    scroll->vertical = false;
    view->AddComponent<engine::RectMask>();
    // An invisible fill catches the drags between the cards.
    view->AddComponent<engine::Image>()->SetColor({1, 1, 1, 0});
    GameObject* content = Anchored("Content", view, {0, 0.5f}, {0, 0}, {size.x, size.y});
    auto* layout = content->AddComponent<engine::HorizontalLayoutGroup>();
    layout->SetSpacing(spacing);
    layout->SetChildAlignment(TextAnchor::MiddleLeft);
    // Control and forced expansion are off in both directions, so the group only positions the
    // cards and leaves their own sizes alone.
    layout->SetChildControlWidth(false);
    layout->SetChildControlHeight(false);
    layout->SetChildForceExpandWidth(false);
    layout->SetChildForceExpandHeight(false);
    // The content's width follows its cards, which is what gives the scroll rect something to
    // scroll. Three cards 200 wide with a spacing of 18 make 3 * 200 + 2 * 18 = 636. The height is
    // not fitted and stays at size.y.
    content->AddComponent<engine::ContentSizeFitter>()->SetHorizontalFit(
        engine::ContentSizeFitter::FitMode::PreferredSize);
    scroll->SetContent(content->GetComponent<engine::RectTransform>());
    return scroll;
}

// The icon takes the first 40 units and the number starts at 46, leaving a gap of 6. The number
// gets the rest of `width`: 124 at the default of 170, so a width of 46 or less leaves it no room.
engine::Text* Price(GameObject* parent, std::string_view name, Vec2 anchor, Vec2 position, std::string_view icon,
                    int fontSize, float width) {
    GameObject* tag = Anchored(name, parent, anchor, position, {width, 44});
    GameObject* iconObject = Anchored("Icon", tag, {0, 0.5f}, {0, 0}, {40, 40});
    auto* image = Picture(iconObject, icon, kLight);
    image->SetPreserveAspect(true);
    image->SetRaycastTarget(false);
    GameObject* text = Anchored("Value", tag, {0, 0.5f}, {46, 0}, {width - 46, 44});
    return Label(text, 0, TextType::Number, fontSize, kDark, TextAnchor::MiddleLeft);
}

// The pill spans 32 to 252 from the panel's left and the button starts at 268, so widening one
// means shifting the other. The button is a child of the panel, not of the pill.
engine::Text* SlotCounter(GameObject* panel, std::string_view name, std::string_view labelName,
                          std::function<void()> buySlot) {
    GameObject* count = Anchored(name, panel, {0, 1}, {32, -30}, {220, 56});
    count->AddComponent<engine::Image>()->SetColor(kPill);
    GameObject* countIcon = Anchored("Icon", count, {0, 0.5f}, {4, 0}, {48, 48});
    Picture(countIcon, "Slot", kLight)->SetRaycastTarget(false);
    engine::Text* label = Label(Anchored(labelName, count, {1, 0.5f}, {-14, 0}, {150, 48}), 0, TextType::Number, 30,
                                kLight, TextAnchor::MiddleRight);
    MakeButton("QuotaButton", panel, {0, 1}, {268, -30}, {220, 56}, 10335, {}, kButtonBlue, std::move(buySlot));
    return label;
}

// The burst covers the whole stage, so it must not take clicks. It is left inactive, and whoever
// plays it has to activate it first, as UIAnimalLevelUp::OnClickLevelUp does.
UISkeletonGraphic* LevelUpBurst(GameObject* stage, std::string_view name, float rootHeight) {
    GameObject* object = Fill(name, stage);
    auto* burst = object->AddComponent<UISkeletonGraphic>();
    burst->SetColor(kLight);
    burst->SetRaycastTarget(false);
    burst->frameHeight = 300;
    burst->rootHeight = rootHeight;
    burst->SetSkeletonData(engine::SkeletonJson::Load("Effect/LevelUpBurst"));
    object->SetActive(false);
    return burst;
}

// The caption hangs from the top of the box and the value stands on its bottom; their heights of
// 30 and 40 fill the 70 exactly. Both start at 52, right of the 44 wide icon, and 52 + 148 gives
// the full width of 200.
engine::Text* Stat(GameObject* parent, std::string_view name, Vec2 position, std::int32_t captionId,
                   std::string_view icon) {
    GameObject* box = Anchored(name, parent, {0, 1}, position, {200, 70});
    GameObject* iconObject = Anchored("Icon", box, {0, 0.5f}, {0, 0}, {44, 44});
    auto* image = Picture(iconObject, icon, kLight);
    image->SetPreserveAspect(true);
    image->SetRaycastTarget(false);
    Label(Anchored("Caption", box, {0, 1}, {52, 0}, {148, 30}), captionId, TextType::Content, 20,
          {0.42f, 0.36f, 0.28f, 1}, TextAnchor::MiddleLeft);
    return Label(Anchored("Value", box, {0, 0}, {52, 0}, {148, 40}), 0, TextType::Number, 28, kDark,
                 TextAnchor::MiddleLeft);
}

std::shared_ptr<const engine::Template> MakeTemplate(std::string path,
                                                     std::function<GameObject*(engine::Transform*)> build) {
    // The build function is moved into the closure, so the template can be instantiated again and
    // again after this call has returned.
    auto built = [build = std::move(build)](engine::Transform* parent) -> GameObject* {
        GameObject* object = build(parent);
        // An entry is built under an open screen, so its labels were enabled
        // before they knew their text ids: fill them now.
        std::vector<TextAdjustment*> labels;
        // A build that returns null leaves the list empty, and the null is passed on to whoever
        // instantiates the template.
        if (object) object->GetComponentsInChildren(labels);
        for (TextAdjustment* label : labels) label->ReEnable();
        return object;
    };
    return std::make_shared<const engine::Template>(engine::Template{std::move(path), std::move(built)});
}

} // namespace atl::game::ShopTemplateParts
