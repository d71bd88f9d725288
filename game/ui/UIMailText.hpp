#pragma once

#include "engine/core/Coroutine.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Resources.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "records/player/PlayerMailData.hpp"
#include "game/ui/UIControllerBasic.hpp"

#include <memory>

namespace atl::game {

/// One message: its subject and text and, for a message with a reward, the
/// reward's icon and quantity with a button that claims it. Opening a
/// message without a reward tells the server it was read; a reward is
/// claimed once (the button sends one claim, however often it is pressed).
/// The view closes half a second after its button, and closing brings the
/// mailbox back, which asks for the messages again.
class UIMailText : public UIControllerBasic {
public:
    std::shared_ptr<const engine::Texture> SeedIcon, FoodIcon, AmberIcon;
    /// Rewards the three above do not cover: batteries, and a gift for the rest.
    std::shared_ptr<const engine::Texture> BatteryIcon, GiftIcon;
    engine::Ref<engine::GameObject> RewardLayout;
    engine::Ref<engine::Image> RewardIcon;
    engine::Ref<engine::Text> RewardQuantity, Content;
    engine::Ref<engine::Text> Subject;
    /// Claim (a reward message) or OK.
    engine::Ref<engine::Button> ConfirmButton;
    engine::Ref<engine::Text> ConfirmText;
    /// The message shown.
    PlayerMailData mailData;

    /// Shows `data`; a message without a reward that was not read yet is
    /// reported read.
    void Show(const PlayerMailData& data);
    using UIControllerBasic::Show;
    /// Fills the view from `data`.
    void UpdateUI(const PlayerMailData& data);
    /// Closes, then opens the mailbox again (which refreshes it).
    void Close() override;
    void OnClickClose();
    /// Claims the reward of a reward message (once), then closes in half a second.
    void OnClickConfirm();
    /// Waits half a second (and for the claim's answer), then closes.
    engine::Coroutine DelayClose();

    /// The claim was sent and is not answered yet.
    [[nodiscard]] bool claimPending() const { return claimPending_; }
    /// The claim of the message shown was sent (answered or not).
    [[nodiscard]] bool claimSent() const { return claimSent_; }

    [[nodiscard]] std::string_view ClassName() const override { return "UIMailText"; }

private:
    bool claimSent_ = false;
    bool claimPending_ = false;
    bool closing_ = false;
};

} // namespace atl::game
