#pragma once

#include "engine/core/Object.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "game/gateway/GeneralEventArgs.hpp"
#include "game/ui/UIControllerBasic.hpp"

#include <string>
#include <string_view>

namespace atl::game {

class RTDBConnection;

/// The player's two wallet addresses, ETH and Thunder. A bound address is
/// shown with a button that changes it; an address not bound yet (or being
/// changed) is typed or pasted into a text field and sent with its link
/// button or Return. The address is checked by the server's own rule before
/// it is sent ("0x" and 40 hexadecimal digits, after the spaces around it
/// and the full-width forms of an input method are put right): one the
/// server would refuse is refused here with the same message, 10061, and
/// sends nothing. The server's own refusal shows 10061 too; its success
/// replaces the player's account record and shows the new address. The
/// address never reaches the log whole.
class UIBind : public UIControllerBasic {
public:
    engine::Ref<engine::InputField> ETHInputField;
    engine::Ref<engine::Text> ETFAddress;
    engine::Ref<engine::GameObject> ETHChangeButton;
    engine::Ref<engine::InputField> THUInputField;
    engine::Ref<engine::Text> THUAddress;
    engine::Ref<engine::GameObject> THUChangeButton;
    /// What each address row shows while typing (the field and its paste
    /// and link buttons) and while bound (the address and the change button).
    engine::Ref<engine::GameObject> ETHEditGroup, ETHShownGroup, THUEditGroup, THUShownGroup;

    /// UpdateUI, then open.
    void Show() override;
    /// Each address shown when bound, else its field for typing.
    void UpdateUI();
    /// Puts `input` into the ETH (Thunder) field, as a paste at its caret.
    void PastETHInputField(std::string_view input);
    void PastTHUInputField(std::string_view input);
    /// The paste buttons: the clipboard's text into the field.
    void OnClickPasteETH();
    void OnClickPasteThunder();
    /// The field instead of the bound address (the server keeps the bound
    /// one until another is bound).
    void OnClickETHChangeButton();
    void OnClickThunderChangerButton();
    /// Sends the field's address (once it passes the server's rule).
    void OnClickBindETHButton();
    void OnClickBindThunderButton();
    /// The server's answer to either binding.
    void OnSyncGameUserData(RTDBConnection* obj, const GeneralEventArgs& result);

    /// A binding was sent and is not answered yet (a second press sends nothing).
    [[nodiscard]] bool bindPending() const { return bindPending_; }

    [[nodiscard]] std::string_view ClassName() const override { return "UIBind"; }

private:
    enum class Wallet { ETH, Thunder };
    void ShowRow(Wallet wallet, bool editing);
    void Paste(engine::InputField* field, std::string_view input);
    void Bind(Wallet wallet);

    bool bindPending_ = false;
};

} // namespace atl::game
