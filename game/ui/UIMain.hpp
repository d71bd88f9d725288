#pragma once

#include "engine/core/Object.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "records/tables/RewardType.hpp"
#include "game/ui/UIControllerBasic.hpp"

#include <chrono>
#include <string>

namespace atl::game {

/// The heads-up display of play: the amber, food, seed and battery counters,
/// the countdown to the daily battery refill, red dots on the entries that
/// have something to claim, and the buttons that open the other screens.
/// A button whose screen is not part of the game (no template) is hidden.
class UIMain : public UIControllerBasic {
public:
    engine::Ref<engine::Text> AmberText, FoodText, SeedText, BatteryText, BatteryTimerText;
    /// Targets of the flying resource icons.
    engine::Ref<engine::Image> AmberIcon, FoodIcon, SeedIcon, BatteryIcon;
    engine::Ref<engine::Button> TradeButton, AmberShopButton, WalletButton;
    engine::Ref<engine::GameObject> DailyBonusRedDot, MissionRedDot, IndexRedDot, MenuRedDot;

    void OnClickTileShop();
    void OnClickMission();
    void OnClickDailyBonus();
    void OnClickGameboy();
    void OnClickBind();
    void OnClickTrade();
    void OnClickAmberShop();
    void OnClickQuestion();
    void OnClickSetting();
    void OnClickSeedShop();
    void OnClickFoodShop();
    void OnClickBatteryShop();
    void OnClickIndex();
    void OnClickMail();

    /// The buttons and the screen each opens; the template fills it, Start
    /// hides the buttons whose screen does not exist.
    struct Entry {
        engine::Ref<engine::Button> button;
        UITAG opens = UITAG::None;
    };
    std::vector<Entry> entries;

    /// One refresh of the counters, the countdown and the red dots (the
    /// per-frame step).
    void Refresh();

    /// "H:MM:SS" left until 23:59:59 of the current UTC day at `now`.
    [[nodiscard]] static std::string BatteryCountdown(std::chrono::system_clock::time_point now);

    [[nodiscard]] std::string_view ClassName() const override { return "UIMain"; }

protected:
    void Start() override;
    void Update() override;

private:
    void CloseMapInfo();
    void OpenMerchandise(RewardType kind);
    /// Writes `value` into `label` only when it changed (no text churn per frame).
    static void SetNumber(engine::Text* label, std::int64_t value, std::int64_t& shown);

    std::int64_t shownAmber_ = -1, shownFood_ = -1, shownSeed_ = -1, shownBattery_ = -1;
    std::int64_t shownSecondsLeft_ = -1;
    bool indexExists_ = true;
};

} // namespace atl::game
