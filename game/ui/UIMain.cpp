/*
 * Drives the heads-up display by polling the player record instead of waiting for change events.
 * Start settles which buttons are visible, then Update runs Refresh every frame. Refresh compares
 * the record with the values last written, kept in the shown members, and touches a label only
 * when they differ. The click handlers look up the manager and the target screen at the moment of
 * the click, so either may be absent and the click then opens nothing.
 */
#include "game/ui/UIMain.hpp"

#include "engine/core/Clock.hpp"
#include "engine/core/GameObject.hpp"
#include "game/player/PlayerController.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "game/tables/TableController.hpp"
#include "game/ui/ScreenTargets.hpp"
#include "game/ui/UIController.hpp"
#include "game/ui/UITextPopUp.hpp"

#include <cstdio>

namespace atl::game {
namespace {

UIController* Manager() { return UIController::TryGet(); }

// Calls the virtual Show, so a screen that overrides it, such as UIMission, fills itself before it
// opens.
void Open(UITAG tag) {
    if (UIController* manager = Manager()) {
        if (UIControllerBasic* screen = manager->GetController(tag)) screen->Show();
    }
}

PlayerController* Player() {
    return PlayerController::TryGet();
}

// Compares with the object's own active flag, so a frame without a change makes no SetActive call.
// A null object is ignored.
void SetShown(engine::GameObject* object, bool shown) {
    if (object && object->activeSelf() != shown) object->SetActive(shown);
}

} // namespace

// The order matters: the loop may switch a button on, while the gates after it only switch buttons
// off. Run the other way round, the loop could bring back a money button that the player's flags
// withhold. The flags are read here once and not again by Refresh.
void UIMain::Start() {
    const PlayerController* player = Player();
    for (const Entry& entry : entries) {
        // An entry that opens no screen (None) keeps its button visible.
        if (engine::Button* button = entry.button.Get())
            button->gameObject().SetActive(entry.opens == UITAG::None || UIController::HasScreen(entry.opens));
    }
    // The server's version answer decides which money screens the player sees.
    auto gate = [](const engine::Ref<engine::Button>& ref, bool allowed) {
        if (engine::Button* button = ref.Get(); button && !allowed) button->gameObject().SetActive(false);
    };
    // Without a player all three money buttons are hidden.
    gate(AmberShopButton, player && player->ShowPurchaseAmber);
    gate(TradeButton, player && player->ShowWithdraw);
    gate(WalletButton, player && player->ShowWallet);
    // The menu's dot points at the collection: without that screen it would
    // point at nothing.
    indexExists_ = UIController::HasScreen(UITAG::UIIndex);
    // Fills the counters now instead of leaving the template's texts until the first Update.
    Refresh();
}

void UIMain::Update() {
    UIControllerBasic::Update();
    Refresh();
}

// The shown members start at -1, so a first value of 0 still counts as a change and is written.
// With a null label the function returns before it records the value, so a label set later still
// gets its text.
void UIMain::SetNumber(engine::Text* label, std::int64_t value, std::int64_t& shown) {
    if (!label || value == shown) return;
    shown = value;
    label->SetText(std::to_string(value));
}

// The system clock counts in UTC, so flooring to days gives UTC midnight. At 22:58:30 the end is
// 23:59:59 of the same day and the result is "1:01:29".
std::string UIMain::BatteryCountdown(std::chrono::system_clock::time_point now) {
    using namespace std::chrono;
    const auto day = floor<days>(now);
    const auto end = day + hours(23) + minutes(59) + seconds(59);
    auto span = duration_cast<seconds>(end - now);  // towards zero: 23:59:59.5 reads 0:00:00
    if (span.count() < 0) span = seconds(0);
    const auto h = duration_cast<hours>(span);
    const auto m = duration_cast<minutes>(span - h);
    const auto s = span - h - m;
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", static_cast<int>(h.count()), static_cast<int>(m.count()),
                  static_cast<int>(s.count()));
    return text;
}

void UIMain::Refresh() {
    const PlayerController* player = Player();
    // Until a player record exists, the labels and dots stay as they are.
    if (!player || !player->PlayerData) return;
    const PlayerData& data = *player->PlayerData;
    SetNumber(AmberText.Get(), data.amber, shownAmber_);
    SetNumber(FoodText.Get(), data.food, shownFood_);
    SetNumber(SeedText.Get(), data.seed, shownSeed_);
    // Does not use SetNumber because the text also carries the maximum. Only the battery count is
    // compared, so it alone triggers a rewrite.
    if (engine::Text* battery = BatteryText.Get(); battery && data.battery != shownBattery_) {
        shownBattery_ = data.battery;
        battery->SetText(std::to_string(data.battery) + "/" + std::to_string(GlobalDefine::max_gameboy_battery));
    }
    if (engine::Text* timer = BatteryTimerText.Get()) {
        const bool counting = data.battery < GlobalDefine::max_gameboy_battery;
        // At full battery the timer is hidden and shownSecondsLeft_ keeps its old value. If the
        // timer returns within the same second its text is still right; otherwise the values
        // differ and it is rewritten.
        SetShown(&timer->gameObject(), counting);
        if (counting) {
            const auto now = GameClock().UtcNow();
            // Whole seconds to midnight, used only to notice that the text must change. It runs
            // one ahead of the text: at 22:58:30 it is 3690, while "1:01:29" is 3689 seconds.
            const auto left = std::chrono::duration_cast<std::chrono::seconds>(
                                  std::chrono::floor<std::chrono::days>(now) + std::chrono::hours(24) - now)
                                  .count();
            if (left != shownSecondsLeft_) {
                shownSecondsLeft_ = left;
                timer->SetText(BatteryCountdown(now));
            }
        }
    }
    // The state is inverted: the dot shows while the claim state is false.
    SetShown(DailyBonusRedDot.Get(), !player->GetDailyBonusClaimState());
    SetShown(MissionRedDot.Get(), player->GetMissionRewardRedDotState());
    const bool index = player->GetIndexReddotState();
    SetShown(IndexRedDot.Get(), index);
    SetShown(MenuRedDot.Get(), index && indexExists_);
}

// Called before the tile shop, mission, daily bonus and gameboy screens open, so the panel does
// not stay over them. The other handlers leave it open.
void UIMain::CloseMapInfo() {
    if (UIController* manager = Manager()) {
        if (UIControllerBasic* panel = manager->GetController(UITAG::UIMapInfo)) panel->Close();
    }
}

void UIMain::OnClickTileShop() {
    CloseMapInfo();
    Open(UITAG::UITileShop);
}

void UIMain::OnClickMission() {
    CloseMapInfo();
    Open(UITAG::UIMission);
}

void UIMain::OnClickDailyBonus() {
    CloseMapInfo();
    Open(UITAG::UIDailyBonus);
}

void UIMain::OnClickGameboy() {
    const PlayerController* player = Player();
    // An absent player or record is treated like an empty battery: the message appears and the
    // game does not open. The return comes before CloseMapInfo, so an open map panel stays.
    if (!player || !player->PlayerData || player->PlayerData->battery <= 0) {
        UIController* manager = Manager();
        auto* popup = manager ? manager->GetController<UITextPopUp>(UITAG::UITextPopup) : nullptr;
        const TableController* tables = TableController::TryGet();
        if (popup) popup->Show(tables ? tables->GetContentText(10005) : std::string(), {}, {}, true, true, true);
        return;
    }
    CloseMapInfo();
    Open(UITAG::UIGameBoy);
}

void UIMain::OnClickBind() { Open(UITAG::UIBind); }
void UIMain::OnClickTrade() { Open(UITAG::UITrade); }
void UIMain::OnClickAmberShop() { Open(UITAG::UIPurchasePopup); }
void UIMain::OnClickQuestion() { Open(UITAG::UINewbie); }
void UIMain::OnClickSetting() { Open(UITAG::UISetting); }
void UIMain::OnClickIndex() { Open(UITAG::UIIndex); }
void UIMain::OnClickMail() { Open(UITAG::UIMail); }

void UIMain::OpenMerchandise(RewardType kind) {
    UIController* manager = Manager();
    UIControllerBasic* shop = manager ? manager->GetController(UITAG::UIMerchandiseShop) : nullptr;
    if (!shop) return;
    // The qualified name bypasses any override and runs the base opening only; the list is filled
    // by UpdateComponent right after.
    shop->UIControllerBasic::Show();
    // A cast across to the second base: UIMerchandiseShop derives from both UIControllerBasic and
    // OfferKindScreen. A screen without that interface just opens, with no kind passed on.
    if (auto* offers = dynamic_cast<OfferKindScreen*>(shop)) offers->UpdateComponent(kind);
}

void UIMain::OnClickSeedShop() { OpenMerchandise(RewardType::Seed); }
void UIMain::OnClickFoodShop() { OpenMerchandise(RewardType::Food); }
void UIMain::OnClickBatteryShop() { OpenMerchandise(RewardType::Battery); }

} // namespace atl::game
