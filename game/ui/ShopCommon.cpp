/*
 * Turns player, table and engine lookups into the texts, prices, pop-ups and icons that the shop
 * screens show. Content ids go through the tables to a text and on to the pop-up; icon ids go
 * through a resource path to a texture, with a fallback picture. No state is kept here between
 * calls, and a missing controller or engine gives an empty text, a null or no pop-up instead of an
 * error.
 */
#include "game/ui/ShopCommon.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Resources.hpp"
#include "game/player/PlayerController.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "game/tables/TableController.hpp"
#include "game/ui/UIController.hpp"
#include "game/ui/UITextPopUp.hpp"

#include <cmath>
#include <cstdio>

namespace atl::game {

namespace ShopCommon {

PlayerController* Player() { return PlayerController::TryGet(); }

std::string Text(std::int32_t id) {
    const TableController* tables = TableController::TryGet();
    return tables ? tables->GetContentText(id) : std::string();
}

namespace {
UITextPopUp* Popup() {
    UIController* manager = UIController::TryGet();
    return manager ? manager->GetController<UITextPopUp>(UITAG::UITextPopup) : nullptr;
}
} // namespace

void ShowMessage(std::int32_t id) { ShowMessageText(Text(id)); }

void ShowMessageText(const std::string& text) {
    if (UITextPopUp* popup = Popup()) popup->Show(text, {}, {}, true, true, true);
}

// Without a pop-up the callback is dropped and never runs. The fifth argument is the one flag that
// differs from ShowMessageText: false here, true there.
void ShowConfirm(const std::string& text, std::function<void()> yes) {
    if (UITextPopUp* popup = Popup()) popup->Show(text, std::move(yes), {}, true, false, true);
}

std::int64_t SlotPrice(std::int32_t quota) {
    // Widening before the subtraction keeps a very low quota from overflowing. Quota 25 gives 6
    // steps, quota 20 gives 1, and quota 10 gives -9, which is raised to 1.
    const std::int64_t steps = std::max<std::int64_t>(1, static_cast<std::int64_t>(quota) - 19);
    return GlobalDefine::quota_price * steps;
}

double RemainingSeconds(std::chrono::system_clock::time_point now, std::chrono::sys_seconds start, float wait) {
    // A start 7.3 seconds ago with a wait of 20 leaves 12.7. A start later than now makes this
    // negative, and the result is then longer than the wait.
    const double elapsed = std::chrono::duration<double>(now - start).count();
    return static_cast<double>(wait) - elapsed;
}

std::string RemainingText(double remaining) {
    // Cuts toward zero and does not clamp: 0.9 gives "0 sec" and -3.2 gives "-3 sec".
    const auto whole = static_cast<long long>(std::trunc(remaining));
    return std::to_string(whole) + " sec";
}

std::string LevelText(std::int32_t level) { return "Level " + std::to_string(level); }

std::string Percent(double share) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f%%", share * 100.0);
    return text;
}

} // namespace ShopCommon

namespace ShopIcons {

std::string IconPath(std::string_view folder, std::int32_t id) {
    char digits[16];
    // Pads but does not cut: 7 becomes "07" and 1001 stays "1001". Sixteen bytes hold the longest
    // 32-bit id with its sign.
    std::snprintf(digits, sizeof digits, "%02d", id);
    return std::string(folder) + "/" + std::string(folder) + digits;
}

std::shared_ptr<const engine::Texture> IconByID(std::string_view folder, std::int32_t id) {
    engine::Engine* engine = engine::Engine::TryCurrent();
    if (!engine) return nullptr;
    if (auto icon = engine->resources().FindTexture(IconPath(folder, id))) return icon;
    return engine->resources().FindTexture(std::string(folder) + "/Default");
}

std::shared_ptr<const engine::Texture> GetEggIconByID(std::int32_t id) { return IconByID("EggIcon", id); }
std::shared_ptr<const engine::Texture> GetTileIconByID(std::int32_t id) { return IconByID("TileIcon", id); }
std::shared_ptr<const engine::Texture> GetPurchaseIconByID(std::int32_t id) { return IconByID("PurchaseIcon", id); }
std::shared_ptr<const engine::Texture> GetMerchandiseIconByID(std::int32_t id) {
    return IconByID("MerchandiseIcon", id);
}

} // namespace ShopIcons
} // namespace atl::game
