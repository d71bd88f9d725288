#pragma once

#include "engine/core/Object.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/gateway/GeneralEventArgs.hpp"
#include "records/gateway/ServerRespondCode.hpp"
#include "records/gateway/WithdrawData.hpp"
#include "game/ui/UIControllerBasic.hpp"

#include <optional>
#include <string>

namespace atl::game {

class RTDBConnection;

/// Amber out as the game's token (KRV) to the bound ETH address. It shows
/// the amber a withdrawal takes now — the allowance (the smallest of the
/// day's, the week's and the month's), or all the amber held when that is
/// less — its value in tokens at the server's rate, and the address; when
/// an allowance is used up, which one instead. The withdrawal's three
/// answers (paid with the allowances left, over the limit, failed) come as
/// a message, and the view is filled again after each; over the limit, also
/// once the player's record has been asked for again (the allowance offered
/// was not the server's any more).
class UITrade : public UIControllerBasic {
public:
    engine::Ref<engine::GameObject> LimitLayout, TradeLayout;
    engine::Ref<engine::Text> LimitText, AmberPrice, KRVPrice, WalletText;
    /// "Allowance: 1000": what the player may take out now, amber aside.
    engine::Ref<engine::Text> AllowanceText;
    engine::Ref<engine::Button> TradeButton;
    /// Opens the wallet screen; shown while no ETH address is bound.
    engine::Ref<engine::Button> LinkWalletButton;
    /// Tokens per amber; 0 until the server has said.
    double FXRate = 0;

    /// Asks for the rate, fills the view, opens.
    void Show() override;
    void UpdateUI();
    void OnSyncFXRate(RTDBConnection* obj, const GeneralEventArgs& result);
    /// Sends the withdrawal of the amount shown (recomputed now); nothing
    /// without an address, without an amount or while one is out.
    void OnClickWithdraw();
    void WithdrawKRVFromAmberResponed(RTDBConnection* obj, const GeneralEventArgs& result);
    /// What the exchange is about (10045).
    void OnClickInfo();
    void OnClickLinkWallet();

    /// A token amount as a plain decimal number: "12.5", "0.000001", never
    /// an exponent, at most eight decimals.
    [[nodiscard]] static std::string TokenText(double tokens);

    /// A withdrawal was sent and is not answered yet.
    [[nodiscard]] bool withdrawPending() const { return withdrawPending_; }
    /// The code of the last withdrawal's answer (Faulted when none could be
    /// read) and the withdrawal it carried; none before the first answer.
    struct Answered {
        ServerRespondCode code = ServerRespondCode::Faulted;
        WithdrawData withdraw;
    };
    [[nodiscard]] const std::optional<Answered>& lastAnswer() const { return lastAnswer_; }

    [[nodiscard]] std::string_view ClassName() const override { return "UITrade"; }

private:
    bool withdrawPending_ = false;
    std::optional<Answered> lastAnswer_;
};

} // namespace atl::game
