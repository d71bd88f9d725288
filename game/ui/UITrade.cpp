/*
 * Drives the withdrawal screen from three sources: the player's record, the exchange rate and the
 * answer to a withdrawal. UpdateUI redraws the whole view from the current state, so the handlers
 * change the state first and then call it. withdrawPending_ spans the time from sending a
 * withdrawal to its answer and keeps a second one from going out. Gateway callbacks hold a Ref to
 * the screen and look it up again when the answer comes.
 */
#include "game/ui/UITrade.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/json/JsonReader.hpp"
#include "records/gateway/GlobalDefineRespond.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "game/player/PlayerController.hpp"
#include "game/ui/ShopCommon.hpp"
#include "game/ui/UIController.hpp"
#include "game/ui/UITextPopUp.hpp"

#include <cmath>
#include <cstdio>

namespace atl::game {
namespace {

void SetShown(engine::GameObject* object, bool shown) {
    // Acts only on a real change of state, and a missing object is simply skipped.
    if (object && object->activeSelf() != shown) object->SetActive(shown);
}

void SetText(const engine::Ref<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.Get()) t->SetText(std::move(text));
}

} // namespace

// Prints eight fixed decimals, then cuts what adds nothing: 12.5 gives "12.50000000" and then
// "12.5"; 3 gives "3.00000000", then "3." and at last "3".
std::string UITrade::TokenText(double tokens) {
    if (!std::isfinite(tokens)) return "---";
    char text[64];
    std::snprintf(text, sizeof text, "%.8f", tokens);
    std::string out = text;
    // Zeros may go only after a decimal point; without one they are digits of the whole number.
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0') out.pop_back();
        if (out.back() == '.') out.pop_back();
    }
    // A tiny negative such as -0.000000001 rounds to "-0.00000000", which the trimming leaves as
    // "-0".
    if (out == "-0") out = "0";
    return out;
}

void UITrade::Show() {
    if (RTDBConnection* gateway = RTDBConnection::TryGet()) {
        // The rate may arrive after the screen is gone, so the callback must not capture the bare
        // this pointer.
        engine::Ref<UITrade> self(this);
        gateway->GetFXRate([self](RTDBConnection* sender, const GeneralEventArgs& result) {
            if (UITrade* screen = self.Get()) screen->OnSyncFXRate(sender, result);
        });
    }
    // Does not wait for the rate: the view opens with the last one known, or "---", and
    // OnSyncFXRate fills it again.
    UpdateUI();
    UIControllerBasic::Show();
}

void UITrade::UpdateUI() {
    const PlayerController* player = PlayerController::TryGet();
    // Without a player record the view keeps what it last showed.
    if (!player || !player->PlayerData) return;
    const PlayerData& data = *player->PlayerData;
    const std::string address = player->GameUser ? player->GameUser->ethaddress : std::string();
    const std::int32_t allowance = player->GetWithdrawBalance();
    const std::int32_t amount = player->GetWithdrawAmount();
    // The allowance alone picks the layout. With 1000 allowed but an amount of 0, the trade layout
    // is shown and its button is off.
    const bool limited = allowance <= 0;
    SetShown(LimitLayout.Get(), limited);
    SetShown(TradeLayout.Get(), !limited);
    if (limited) {
        // The shortest period that is used up wins: with both the day's and the week's balance at
        // 0 the text is 10029. The month is what remains when neither of them is at fault.
        SetText(LimitText, ShopCommon::Text(data.withdrawdailybalance <= 0    ? 10029
                                            : data.withdrawweeklybalance <= 0 ? 10030
                                                                              : 10031));
    } else {
        SetText(AmberPrice, std::to_string(amount));
        // At a rate of 0.01, an amount of 1000 shows as "10".
        SetText(KRVPrice, FXRate <= 0 ? std::string("---") : TokenText(FXRate * static_cast<double>(amount)));
        SetText(AllowanceText, FormatText(ShopCommon::Text(10397), {std::to_string(allowance)}));
        SetText(WalletText, ShopCommon::Text(10028) + (address.empty() ? std::string("-") : address));
    }
    // Only to a bound address, and only an amount there is.
    if (engine::Button* trade = TradeButton.Get()) trade->SetInteractable(!address.empty() && amount > 0 && !withdrawPending_);
    if (engine::Button* link = LinkWalletButton.Get()) SetShown(&link->gameObject(), address.empty());
}

void UITrade::OnSyncFXRate(RTDBConnection*, const GeneralEventArgs& result) {
    engine::Log::Debug("UITrade: rate " + engine::Log::Outside(result.Result));
    const auto answer = json::Read<GlobalDefineRespond>(result.Result);
    // An unreadable or refused answer leaves the earlier rate and the view as they are.
    if (!answer || answer->resultcode != ServerRespondCode::Success) return;
    // A rate that is no positive number leaves the value unknown ("---").
    if (answer->data && std::isfinite(answer->data->fxrate)) FXRate = answer->data->fxrate;
    UpdateUI();
}

void UITrade::OnClickWithdraw() {
    const PlayerController* player = PlayerController::TryGet();
    RTDBConnection* gateway = RTDBConnection::TryGet();
    if (!player || !gateway || withdrawPending_) return;
    if (!player->GameUser || player->GameUser->ethaddress.empty()) return;
    // Asked for again rather than taken from the label, since the balance may have changed after
    // the view was filled.
    const std::int32_t amount = player->GetWithdrawAmount();
    if (amount <= 0) return;
    // Set only after every check has passed: the answer is what clears it, so a return between
    // here and the send would block further withdrawals.
    withdrawPending_ = true;
    // Switched off directly, because UpdateUI does not run until an answer comes.
    if (engine::Button* trade = TradeButton.Get()) trade->SetInteractable(false);
    engine::Ref<UITrade> self(this);
    gateway->WithdrawKRVFromAmber(std::to_string(amount), [self](RTDBConnection* sender, const GeneralEventArgs& result) {
        if (UITrade* screen = self.Get()) screen->WithdrawKRVFromAmberResponed(sender, result);
    });
}

void UITrade::WithdrawKRVFromAmberResponed(RTDBConnection* obj, const GeneralEventArgs& result) {
    // Must be cleared before the UpdateUI at the end, which otherwise would leave the button off.
    withdrawPending_ = false;
    PlayerController* player = PlayerController::TryGet();
    std::optional<WithdrawServerRespond> answer;
    if (player) answer = player->WithdrawKRVFromAmberResponed(obj, result);
    // No answer at all (a failed call) is a failure too: nothing was taken.
    const ServerRespondCode code = answer ? answer->resultcode : ServerRespondCode::Faulted;
    // Kept before the switch, so that codes without a message of their own are recorded too.
    lastAnswer_ = Answered{code, answer && answer->data && answer->data->withdraw ? *answer->data->withdraw : WithdrawData{}};
    switch (code) {
    case ServerRespondCode::Success: {
        // answer holds a value here, since a missing one has become Faulted above. A success
        // without a withdrawal record shows default values.
        const WithdrawData withdraw = answer->data && answer->data->withdraw ? *answer->data->withdraw : WithdrawData{};
        ShopCommon::ShowMessageText(FormatText(ShopCommon::Text(10046),
                                               {withdraw.txid, std::to_string(withdraw.afterdaily),
                                                std::to_string(withdraw.afterweekly),
                                                std::to_string(withdraw.aftermonthly)}));
        break;
    }
    case ServerRespondCode::WithdrawOverLimit: {
        ShopCommon::ShowMessage(10047);
        // The allowance we offered was more than the server holds (spent
        // elsewhere since our record came): take the server's record, so
        // that the screen offers what there is rather than the refused amount again.
        RTDBConnection* gateway = RTDBConnection::TryGet();
        if (player && gateway) {
            engine::Ref<UITrade> self(this);
            engine::Ref<PlayerController> owner(player);
            // The record comes first, because UpdateUI reads the allowance from it. The two
            // references are checked apart, so the record is still updated when the screen has
            // gone.
            gateway->RefreshUser([self, owner](RTDBConnection* sender, const GeneralEventArgs& refreshed) {
                if (PlayerController* p = owner.Get()) p->OnSyncPlayerData(sender, refreshed);
                if (UITrade* screen = self.Get()) screen->UpdateUI();
            });
        }
        break;
    }
    case ServerRespondCode::Faulted: ShopCommon::ShowMessage(10048); break;
    // Other codes bring no message from here; the view is just filled again.
    default: break;
    }
    UpdateUI();
}

void UITrade::OnClickInfo() { ShopCommon::ShowMessage(10045); }

void UITrade::OnClickLinkWallet() {
    UIController* manager = UIController::TryGet();
    // Does nothing when the screen manager or the wallet screen is not there.
    if (UIControllerBasic* bind = manager ? manager->GetController(UITAG::UIBind) : nullptr) bind->Show();
}

} // namespace atl::game
