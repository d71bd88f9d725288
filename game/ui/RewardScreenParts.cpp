/*
 * Supplies the reward screens with shared lookups, pictures, flying icons and template pieces. The
 * lookups use TryGet and pass null on, so callers have to test for it. Reward types are mapped to
 * a texture or a resource kind by switches, with a fallback picture for types that have none of
 * their own. RewardWindow and EntryGrid build the objects of a screen: first the panel, then a
 * scroll view whose content object becomes the parent of the entries.
 */
#include "game/ui/RewardScreenParts.hpp"

#include "engine/core/Resources.hpp"
#include "engine/ui/ContentSizeFitter.hpp"
#include "engine/ui/GridLayoutGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Text.hpp"
#include "game/effects/ResourceEffect.hpp"
#include "game/player/PlayerController.hpp"
#include "game/tables/TableController.hpp"
#include "game/ui/ScreenParts.hpp"
#include "game/ui/ShopTemplateParts.hpp"
#include "game/ui/UIControllerBasic.hpp"

namespace atl::game::RewardScreenParts {

using engine::GameObject;
using engine::Vec2;
using namespace ScreenParts;

PlayerController* Player() {
    return PlayerController::TryGet();
}

TableController* Tables() {
    return TableController::TryGet();
}

std::string Text(std::int32_t id) {
    const TableController* tables = Tables();
    return tables ? tables->GetContentText(id) : std::string();
}

// Types without a picture of their own break out of the switch to the shared one at the end. A new
// reward type lands there too until it gets a case.
std::shared_ptr<const engine::Texture> RewardIcon(RewardType type) {
    switch (type) {
    case RewardType::Amber:
        return engine::Resources::Load<engine::Texture>("UI/Amber");
    case RewardType::Food:
        return engine::Resources::Load<engine::Texture>("UI/Food");
    case RewardType::Seed:
        return engine::Resources::Load<engine::Texture>("UI/Seed");
    case RewardType::Battery:
        return engine::Resources::Load<engine::Texture>("UI/Battery");
    case RewardType::Item:
    case RewardType::None:
        break;
    }
    return engine::Resources::Load<engine::Texture>("UI/Bonus");
}

std::shared_ptr<const engine::Texture> DailyRewardPicture(RewardType type) {
    // The path is built from the enum name, so renaming a type also changes the file that is
    // looked for. If the name were `Food`, the path would be DailyBonusPicture/Food, and a null
    // result falls through to the default picture.
    if (auto picture =
            engine::Resources::Load<engine::Texture>("DailyBonusPicture/" + std::string(EnumName(type))))
        return picture;
    return engine::Resources::Load<engine::Texture>("DailyBonusPicture/Default");
}

bool PlayRewardEffect(RewardType type, int number, const engine::RectTransform& from) {
    ResourceKind kind = ResourceKind::Amber;
    switch (type) {
    case RewardType::Amber:
        kind = ResourceKind::Amber;
        break;
    case RewardType::Food:
        kind = ResourceKind::Food;
        break;
    case RewardType::Seed:
        kind = ResourceKind::Seed;
        break;
    // These types return before the effect object is looked up, so the caller gets false even when
    // one exists.
    case RewardType::Battery:
    case RewardType::Item:
    case RewardType::None:
        return false;
    }
    ResourceEffect* effect = ResourceEffect::Find();
    // A zero or negative amount starts nothing and reports false, as does a missing effect object.
    if (!effect || number <= 0) return false;
    effect->PlayResourceEffect(kind, number, effect->PointOfRect(from));
    return true;
}

// Null and an object without a RectTransform both give false. Passing `*rect` picks the overload
// taking a reference, so this does not call itself.
bool PlayRewardEffect(RewardType type, int number, const GameObject* from) {
    const auto* rect = from ? from->GetComponent<engine::RectTransform>() : nullptr;
    return rect && PlayRewardEffect(type, number, *rect);
}

GameObject* RewardWindow(GameObject* root, UIControllerBasic* screen, Vec2 size, std::int32_t titleId,
                         std::int32_t noteId) {
    GameObject* panel = ShopTemplateParts::ShopWindow(root, screen, size, titleId);
    if (noteId != 0) {
        // The note is 120 units narrower than the panel: a panel 900 wide gets a note of 780.
        GameObject* note = Anchored("Note", panel, {0.5f, 1}, {0, -56}, {size.x - 120, 34});
        Label(note, noteId, TextType::Content, 20, {0.42f, 0.36f, 0.28f, 1}, engine::TextAnchor::MiddleCenter,
              14);
    }
    return panel;
}

// Builds view and content as two objects: the view keeps the given size and clips, while the
// content inside it grows with its entries and is what scrolls.
engine::ScrollRect* EntryGrid(GameObject* parent, Vec2 position, Vec2 size, Vec2 cell, Vec2 spacing,
                              int columns) {
    GameObject* view = Box("ScrollView", parent, position, size);
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    scroll->vertical = true;
    view->AddComponent<engine::RectMask>();
    // An invisible fill catches the drags between the entries.
    view->AddComponent<engine::Image>()->SetColor({1, 1, 1, 0});
    // The given size is just a start; the fitter below sets the height from the grid. Seven
    // entries in 3 columns make 3 rows, so cells 100 high with 10 between them need 3 * 100 + 2 *
    // 10 = 320, before any padding.
    GameObject* content = Anchored("Content", view, {0.5f, 1}, {0, 0}, {size.x, size.y});
    auto* grid = content->AddComponent<engine::GridLayoutGroup>();
    grid->SetCellSize(cell);
    grid->SetSpacing(spacing);
    // The column count is fixed, so further entries add rows, matching a view that scrolls
    // vertically.
    grid->SetConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount);
    grid->SetConstraintCount(columns);
    grid->SetChildAlignment(engine::TextAnchor::UpperCenter);
    content->AddComponent<engine::ContentSizeFitter>()->SetVerticalFit(
        engine::ContentSizeFitter::FitMode::PreferredSize);
    scroll->SetContent(content->GetComponent<engine::RectTransform>());
    return scroll;
}

std::string Quantity(std::int32_t qty) {
    return std::to_string(qty);
}

} // namespace atl::game::RewardScreenParts
