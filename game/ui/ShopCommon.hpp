#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace atl::engine {
struct Texture;
}

namespace atl::game {

class PlayerController;

/// What the shops and the level-up panels share: the managers they reach,
/// the message pop-up, the price of a slot and the countdown of a
/// production.
namespace ShopCommon {

/// The player controller, or null while there is none; never made here (the
/// state dump reads through it too).
[[nodiscard]] PlayerController* Player();
/// The text of content id `id` in the player's language; empty without tables.
[[nodiscard]] std::string Text(std::int32_t id);
/// The one-button message pop-up with content text `id`; it closes on its
/// button and on a tap beside it.
void ShowMessage(std::int32_t id);
/// The same pop-up with a text already made (a content text with its arguments filled in).
void ShowMessageText(const std::string& text);
/// The two-button pop-up with `text`; yes runs `yes`. It closes on either
/// button and on a tap beside it (which runs nothing).
void ShowConfirm(const std::string& text, std::function<void()> yes);

/// Amber for one more slot when the quota is `quota`: quota_price ×
/// (quota − 19). A quota below the starting 20 still costs one step, so no
/// record from the server can make a slot free or give amber back.
[[nodiscard]] std::int64_t SlotPrice(std::int32_t quota);

/// The countdown of a production that started at `start` and lasts `wait`
/// seconds, as seen at `now`: the seconds left (fractions included; 0 or
/// below once it is ready).
[[nodiscard]] double RemainingSeconds(std::chrono::system_clock::time_point now, std::chrono::sys_seconds start,
                                      float wait);
/// "12 sec" for 12.7 seconds left (the fraction is cut off).
[[nodiscard]] std::string RemainingText(double remaining);

/// "Level 7".
[[nodiscard]] std::string LevelText(std::int32_t level);
/// "35%" for 0.35 (rounded to the whole percent).
[[nodiscard]] std::string Percent(double share);

} // namespace ShopCommon

/// Icons of the shops' offers by id, each with its folder's "Default"
/// picture when the id has none of its own.
namespace ShopIcons {
/// "EggIcon/EggIcon1001".
[[nodiscard]] std::shared_ptr<const engine::Texture> GetEggIconByID(std::int32_t id);
/// "TileIcon/TileIcon01".
[[nodiscard]] std::shared_ptr<const engine::Texture> GetTileIconByID(std::int32_t id);
[[nodiscard]] std::shared_ptr<const engine::Texture> GetPurchaseIconByID(std::int32_t id);
[[nodiscard]] std::shared_ptr<const engine::Texture> GetMerchandiseIconByID(std::int32_t id);
/// The resource path of an icon: "<folder>/<folder><id, at least two digits>".
[[nodiscard]] std::string IconPath(std::string_view folder, std::int32_t id);
/// That icon, or "<folder>/Default" when there is none.
[[nodiscard]] std::shared_ptr<const engine::Texture> IconByID(std::string_view folder, std::int32_t id);
} // namespace ShopIcons

} // namespace atl::game
