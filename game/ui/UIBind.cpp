/*
 * Keeps the two wallet rows in step with the player's account record and sends typed addresses to
 * the gateway. The link handlers meet in Bind, which checks the text before sending; the answer
 * returns to OnSyncGameUserData, which stores the new record and has UpdateUI redraw both rows
 * from it. One pending flag covers both wallets, so while an ETH binding waits for its answer a
 * Thunder one is not sent either.
 */
#include "game/ui/UIBind.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/json/JsonReader.hpp"
#include "engine/platform/Platform.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "records/gateway/WalletAddress.hpp"
#include "game/player/PlayerController.hpp"
#include "records/player/PlayerDataServerRespond.hpp"
#include "game/ui/ShopCommon.hpp"

namespace atl::game {
namespace {

void SetShown(engine::GameObject* object, bool shown) {
    if (object && object->activeSelf() != shown) object->SetActive(shown);
}

} // namespace

void UIBind::Show() {
    UpdateUI();
    UIControllerBasic::Show();
}

// The edit group and the shown group are opposites, so one call moves a whole row. The field is
// switched too, and its edit is ended when the row goes to the bound address.
void UIBind::ShowRow(Wallet wallet, bool editing) {
    const bool eth = wallet == Wallet::ETH;
    SetShown((eth ? ETHEditGroup : THUEditGroup).Get(), editing);
    SetShown((eth ? ETHShownGroup : THUShownGroup).Get(), !editing);
    SetShown((eth ? ETHChangeButton : THUChangeButton).Get(), !editing);
    if (engine::InputField* field = (eth ? ETHInputField : THUInputField).Get()) {
        SetShown(&field->gameObject(), editing);
        if (!editing) field->DeactivateInputField();
    }
}

// A missing player or user record counts as two empty addresses, so both rows open for typing.
// With only an ETH address bound, the first row shows it and the second shows its field.
void UIBind::UpdateUI() {
    const PlayerController* player = PlayerController::TryGet();
    const std::string eth = player && player->GameUser ? player->GameUser->ethaddress : std::string();
    const std::string thunder = player && player->GameUser ? player->GameUser->thunderaddress : std::string();
    if (engine::Text* label = ETFAddress.Get()) label->SetText(eth);
    if (engine::Text* label = THUAddress.Get()) label->SetText(thunder);
    ShowRow(Wallet::ETH, eth.empty());
    ShowRow(Wallet::Thunder, thunder.empty());
}

void UIBind::Paste(engine::InputField* field, std::string_view input) {
    if (!field) return;
    // A paste goes where the player's caret is, as Ctrl+V would put it.
    if (!field->isFocused()) field->ActivateInputField();
    // Focus is tested again because the activation above may not have taken hold; without it the
    // input replaces the field's whole text.
    if (field->isFocused()) field->Insert(input);
    else field->SetText(input);
}

void UIBind::PastETHInputField(std::string_view input) { Paste(ETHInputField.Get(), input); }
void UIBind::PastTHUInputField(std::string_view input) { Paste(THUInputField.Get(), input); }
void UIBind::OnClickPasteETH() { PastETHInputField(engine::Platform::ClipboardText()); }
void UIBind::OnClickPasteThunder() { PastTHUInputField(engine::Platform::ClipboardText()); }

void UIBind::OnClickETHChangeButton() {
    ShowRow(Wallet::ETH, true);
    // Only the field is emptied; the account record keeps the bound address, so the next UpdateUI
    // brings it back.
    if (engine::InputField* field = ETHInputField.Get()) field->SetText("");
}

void UIBind::OnClickThunderChangerButton() {
    ShowRow(Wallet::Thunder, true);
    if (engine::InputField* field = THUInputField.Get()) field->SetText("");
}

void UIBind::OnClickBindETHButton() { Bind(Wallet::ETH); }
void UIBind::OnClickBindThunderButton() { Bind(Wallet::Thunder); }

void UIBind::Bind(Wallet wallet) {
    if (bindPending_) return;
    const engine::InputField* field = (wallet == Wallet::ETH ? ETHInputField : THUInputField).Get();
    if (!field) return;
    const std::string address = WalletAddress::FromTyped(field->text());
    if (!WalletAddress::IsValid(address)) {
        // The server would refuse it: the same message, and nothing sent.
        engine::Log::Debug("UIBind: not an address (" + std::to_string(address.size()) + " bytes); nothing sent");
        ShopCommon::ShowMessage(10061);
        return;
    }
    RTDBConnection* gateway = RTDBConnection::TryGet();
    if (!gateway) return;
    // Raised after the last early return, since the answer is what lowers it, and before the call,
    // so that an answer delivered inside the call is not overwritten.
    bindPending_ = true;
    // The answer can arrive after the screen is destroyed, so the callback checks a reference
    // instead of holding a bare pointer.
    engine::Ref<UIBind> self(this);
    auto answered = [self](RTDBConnection* sender, const GeneralEventArgs& result) {
        if (UIBind* screen = self.Get()) screen->OnSyncGameUserData(sender, result);
    };
    engine::Log::Debug(std::string("UIBind: binding the ") + (wallet == Wallet::ETH ? "ETH" : "Thunder") +
                       " address " + WalletAddress::Masked(address));
    if (wallet == Wallet::ETH) gateway->ImportETHWallet(address, std::move(answered));
    else gateway->ImportThunderWallet(address, std::move(answered));
}

void UIBind::OnSyncGameUserData(RTDBConnection*, const GeneralEventArgs& result) {
    bindPending_ = false;
    engine::Log::Debug("UIBind: " + engine::Log::Outside(WalletAddress::MaskAll(result.Result)));
    const auto answer = json::Read<PlayerDataServerRespond>(result.Result);
    if (!answer) {
        // No answer came (the call failed): nothing was bound, and the field
        // keeps what was typed for another try.
        engine::Log::Warning("UIBind: the binding got no answer");
        return;
    }
    if (answer->resultcode == ServerRespondCode::Faulted) {
        // Refused: the screen stays as it was.
        ShopCommon::ShowMessage(10061);
        return;
    }
    if (answer->resultcode != ServerRespondCode::Success) return;
    PlayerController* player = PlayerController::TryGet();
    // The record goes in before UpdateUI, which reads the addresses from the player and not from
    // the answer.
    if (player && answer->data && answer->data->gameuser) player->SetGameUserData(answer->data->gameuser);
    UpdateUI();
}

} // namespace atl::game
