// The mailbox's template: a panel with a list of messages that scrolls up
// and down, each a wide button with an envelope, the subject and the icon
// of a reward still to claim.

#include "engine/core/GameObject.hpp"
#include "engine/core/Resources.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/ContentSizeFitter.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/VerticalLayoutGroup.hpp"
#include "game/ui/MailListComponent.hpp"
#include "game/ui/ScreenParts.hpp"
#include "game/ui/ScreenTemplates.hpp"
#include "game/ui/ShopTemplateParts.hpp"
#include "game/ui/UIMail.hpp"

namespace atl::game {
namespace {

using engine::GameObject;
using engine::TextAnchor;
using engine::Vec2;
using namespace ScreenParts;
using namespace ShopTemplateParts;

// At 800 wide, an entry leaves 20 free on either side of the 840 wide list, which centres it.
constexpr Vec2 kEntrySize{800, 84};

// Builds one blank entry. It holds both looks, read and unread, so that MailListComponent can
// switch between them without loading anything.
GameObject* BuildMailEntry(engine::Transform* parent) {
    GameObject* entryObject = GameObject::Create("MailEntry", parent);
    entryObject->AddComponent<engine::RectTransform>()->SetSizeDelta(kEntrySize);
    auto* entry = entryObject->AddComponent<MailListComponent>();
    entry->ReadButtonSprite = engine::Resources::Load<engine::Texture>("UI/MailRead");
    entry->UnReadButtonSprite = engine::Resources::Load<engine::Texture>("UI/MailUnread");
    entry->ReadIconSprite = engine::Resources::Load<engine::Texture>("UI/MailOpen");
    entry->UnReadIconSprite = engine::Resources::Load<engine::Texture>("UI/MailClosed");
    // The face stretches along the entry without stretching its rounded ends.
    engine::Image* face = Picture(entryObject, "", kLight);
    // A starting look only; the entry's message decides between the two faces later.
    face->SetSprite(entry->UnReadButtonSprite);
    face->SetType(engine::Image::Type::Sliced);
    // The top and bottom borders take 30 + 30 = 60 of the entry's height of 84, which leaves 24
    // for the stretching middle. An entry lower than 60 would have no room for its ends.
    face->SetBorder({30, 30, 30, 30});
    auto* button = entryObject->AddComponent<engine::Button>();
    button->SetTargetGraphic(face);
    // Resolved at the click, so the listener never touches an entry that has been destroyed.
    engine::Ref<MailListComponent> ref(entry);
    button->onClick().AddListener([ref] {
        if (MailListComponent* e = ref.Get()) e->OnClick();
    });
    entry->Button = button;
    GameObject* icon = Anchored("Icon", entryObject, {0, 0.5f}, {18, 2}, {56, 56});
    entry->Icon = Picture(icon, "", kLight);
    entry->Icon->SetPreserveAspect(true);
    entry->Icon->SetRaycastTarget(false);
    // The title ends at 92 + 600 = 692 and the reward icon begins at 800 - 24 - 48 = 728, so a
    // full-width subject stays clear of the icon.
    entry->Title = Label(Anchored("Title", entryObject, {0, 0.5f}, {92, 2}, {600, 60}), 0, TextType::Content, 26,
                         kDark, TextAnchor::MiddleLeft, 16);
    GameObject* reward = Anchored("RewardIcon", entryObject, {1, 0.5f}, {-24, 2}, {48, 48});
    entry->RewardIcon = Picture(reward, "", kLight);
    entry->RewardIcon->SetPreserveAspect(true);
    entry->RewardIcon->SetRaycastTarget(false);
    // Hidden until a message with a reward fills the entry.
    reward->SetActive(false);
    return entryObject;
}

/// A list that scrolls up and down inside `parent`: its content is the
/// entries' parent, laid out from the top, as tall as the entries.
engine::ScrollRect* List(GameObject* parent, Vec2 position, Vec2 size, float spacing) {
    GameObject* view = Box("ScrollView", parent, position, size);
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->scrollSensitivity = 60;
    // Clips the entries that are scrolled beyond the view's edges.
    view->AddComponent<engine::RectMask>();
    // An invisible fill catches the drags and the wheel between the entries.
    view->AddComponent<engine::Image>()->SetColor({1, 1, 1, 0});
    // Anchored to the top edge, so added height extends downwards and the first message stays at
    // the top.
    GameObject* content = Anchored("Content", view, {0.5f, 1}, {0, 0}, {size.x, size.y});
    auto* layout = content->AddComponent<engine::VerticalLayoutGroup>();
    layout->SetSpacing(spacing);
    layout->SetChildAlignment(TextAnchor::UpperCenter);
    // Control and expansion are off in both directions, so the entries keep the size they were
    // built with.
    layout->SetChildControlWidth(false);
    layout->SetChildControlHeight(false);
    layout->SetChildForceExpandWidth(false);
    layout->SetChildForceExpandHeight(false);
    // Height follows the entries: ten messages need 10 * 84 + 9 * 12 = 948, which leaves 948 - 452
    // = 496 to scroll. Four need 372 and fit without scrolling.
    content->AddComponent<engine::ContentSizeFitter>()->SetVerticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
    // Has to happen before the list is returned, since BuildUIMail takes the entries' parent from
    // content().
    scroll->SetContent(content->GetComponent<engine::RectTransform>());
    return scroll;
}

GameObject* BuildUIMail(engine::Transform* parent) {
    GameObject* root = ScreenRoot("UIMail", parent, true);
    auto* screen = root->AddComponent<UIMail>();
    GameObject* panel = ShopWindow(root, screen, {900, 580}, 10308);
    engine::ScrollRect* list = List(panel, {0, -34}, {840, 452}, 12);
    screen->MailScrollView = list;
    screen->MailGroup = &list->content()->gameObject();
    screen->EntryTemplate = MakeTemplate("UIMail/MailEntry", BuildMailEntry);
    // Lies at the same offset as the list, and starts hidden so that the mailbox does not look
    // empty while the first answer is awaited; UpdateUI decides afterwards.
    GameObject* empty = Box("EmptyText", panel, {0, -34}, {760, 80});
    Label(empty, 10390, TextType::Content, 26, {0.42f, 0.36f, 0.28f, 1}, TextAnchor::MiddleCenter, 16);
    empty->SetActive(false);
    screen->EmptyText = empty;
    return root;
}

// The registration happens in this constant's constructor, so it is needed although no code names
// it.
const ScreenTemplateRegistration registration{UITAG::UIMail, BuildUIMail};

} // namespace
} // namespace atl::game
