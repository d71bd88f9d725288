#include "game/ui/UIPurchasePopup.hpp"

#include "engine/core/Log.hpp"
#include "engine/platform/Platform.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "game/player/PlayerController.hpp"
#include "game/ui/ShopCommon.hpp"

#include <cctype>

namespace atl::game {
namespace {

std::string& Deposit() {
    // The receiving wallet is the deployment's own, set with SetDepositAddress
    // (the settings file's [wallet] deposit_address). None is built in: an
    // address that nobody holds would swallow whatever a player sends to it.
    static std::string address;
    return address;
}

} // namespace

const std::string& UIPurchasePopup::DepositAddress() { return Deposit(); }

bool UIPurchasePopup::IsWalletAddress(std::string_view address) {
    if (address.size() != 42 || address[0] != '0' || (address[1] != 'x' && address[1] != 'X')) return false;
    for (std::size_t i = 2; i < address.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(address[i]))) return false;
    return true;
}

bool UIPurchasePopup::SetDepositAddress(std::string_view address) {
    if (!address.empty() && !IsWalletAddress(address)) return false;
    Deposit() = std::string(address);
    return true;
}

void UIPurchasePopup::Show() {
    if (engine::Text* t = KRVPrice.Get()) t->SetText("1");
    if (engine::Text* t = AmberPrice.Get()) t->SetText("4");
    if (engine::Text* t = PlayerAddress.Get()) {
        const PlayerController* player = ShopCommon::Player();
        t->SetText(player && player->GameUser ? player->GameUser->ethaddress : std::string());
    }
    // Without a configured address there is nothing to send to: a dash, never a guess.
    if (engine::Text* t = AddressText.Get()) t->SetText(Address.empty() ? std::string("-") : Address);
    UIControllerBasic::Show();
}

void UIPurchasePopup::OnClickCopy() {
    if (Address.empty()) {
        engine::Log::Warning("UIPurchasePopup: no deposit address is configured ([wallet] deposit_address)");
        return;
    }
    if (!engine::Platform::CopyToClipboard(Address)) engine::Log::Warning("UIPurchasePopup: the clipboard refused the address");
}

void UIPurchasePopup::Close() {
    if (PlayerController* player = ShopCommon::Player()) {
        engine::Ref<PlayerController> ref(player);
        RTDBConnection::Get().RefreshUser([ref](RTDBConnection* sender, const GeneralEventArgs& result) {
            if (PlayerController* p = ref.Get()) p->OnSyncPlayerData(sender, result);
        });
    }
    UIControllerBasic::Close();
}

} // namespace atl::game
