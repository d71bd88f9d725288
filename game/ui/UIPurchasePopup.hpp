#pragma once

#include "engine/core/Object.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/UIControllerBasic.hpp"

#include <string>
#include <string_view>

namespace atl::game {

/// How to buy amber with the game's token: the rate (1 KRV for 4 amber),
/// the player's bound wallet and the deposit address to send tokens to,
/// with a button that copies that address. Closing asks the server for the
/// player's record again, so a deposit made meanwhile shows at once.
class UIPurchasePopup : public UIControllerBasic {
public:
    engine::Ref<engine::Text> KRVPrice;
    engine::Ref<engine::Text> AmberPrice;
    engine::Ref<engine::Text> PlayerAddress;
    engine::Ref<engine::Text> AddressText;
    /// The deposit address (DepositAddress() when the screen is built).
    std::string Address;

    void Show() override;
    /// Puts Address on the clipboard.
    void OnClickCopy();
    void Close() override;

    [[nodiscard]] std::string_view ClassName() const override { return "UIPurchasePopup"; }

    /// The deposit address the game is set up with; empty when none is
    /// configured (none is built in).
    [[nodiscard]] static const std::string& DepositAddress();
    /// Sets it, or clears it with an empty text; false (and nothing changed)
    /// for anything else but "0x" followed by 40 hexadecimal digits.
    static bool SetDepositAddress(std::string_view address);
    [[nodiscard]] static bool IsWalletAddress(std::string_view address);
};

} // namespace atl::game
