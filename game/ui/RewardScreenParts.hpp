#pragma once

#include "engine/core/GameObject.hpp"
#include "engine/core/Math.hpp"
#include "records/tables/RewardType.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace atl::engine {
class Button;
class RectTransform;
class ScrollRect;
class Text;
struct Texture;
} // namespace atl::engine

namespace atl::game {

class PlayerController;
class TableController;
class UIControllerBasic;

/// What the missions, the daily bonus and the collection index share: the
/// reward pictures, the flying icons of a claim, the managers they read and
/// the parts of their templates.
namespace RewardScreenParts {

/// The player controller, or null while there is none (never made here:
/// the state dump reads through it too).
[[nodiscard]] PlayerController* Player();
/// The table store, or null while there is none (never made here).
[[nodiscard]] TableController* Tables();
/// The text of content id `id` in the player's language; empty without tables.
[[nodiscard]] std::string Text(std::int32_t id);

/// The small picture of a reward of `type`: "UI/Amber", "UI/Food",
/// "UI/Seed", "UI/Battery", and the gift of "UI/Bonus" for anything else
/// (items), so that a reused entry never keeps the picture of the reward it
/// showed before.
[[nodiscard]] std::shared_ptr<const engine::Texture> RewardIcon(RewardType type);
/// The calendar's picture of a reward of `type`: "DailyBonusPicture/"
/// and the type's name, or that folder's "Default" when there is none.
[[nodiscard]] std::shared_ptr<const engine::Texture> DailyRewardPicture(RewardType type);
/// `number` icons of an amber, food or seed reward fly from the centre of
/// `from` to the main screen's counter (the game's flying icons, when the
/// island has its effect object); other types have no counter and fly nothing.
/// True when icons were started.
bool PlayRewardEffect(RewardType type, int number, const engine::RectTransform& from);
/// The same for a rectangle that may be gone: nothing then.
bool PlayRewardEffect(RewardType type, int number, const engine::GameObject* from);

/// Makes `screen`'s root a stacked screen with a panel of `size` (title
/// `titleId`, a close button) and a note under the title (text `noteId`, 0
/// for none). Returns the panel.
engine::GameObject* RewardWindow(engine::GameObject* root, UIControllerBasic* screen, engine::Vec2 size,
                                 std::int32_t titleId, std::int32_t noteId);
/// A scroll view of `size` at `position` in `parent` whose content grows
/// downwards: a column of rows (`columns` 1) or a grid of `cell`s, `spacing`
/// apart, `columns` wide. Returns the scroll rect; its content is the
/// entries' parent.
engine::ScrollRect* EntryGrid(engine::GameObject* parent, engine::Vec2 position, engine::Vec2 size,
                              engine::Vec2 cell, engine::Vec2 spacing, int columns);
/// The amount of a reward beside its picture, as it reads on an entry ("50").
[[nodiscard]] std::string Quantity(std::int32_t qty);

} // namespace RewardScreenParts
} // namespace atl::game
