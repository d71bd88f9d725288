/*
 * Runs what slot-limited shops have in common: buying an offer while a slot is free, and selling
 * one more slot. The concrete shop supplies the label, the used count, the quota and the request,
 * and this code decides from those numbers. A slot purchase goes from OnClickBuyQuota through a
 * confirmation to BuySpace and RequestSlot. The player is looked up again at each step, and a step
 * without one does nothing.
 */
#include "game/ui/UISlotQuotaShop.hpp"

#include "game/gateway/RTDBConnection.hpp"
#include "records/gateway/ServerRespond.hpp"
#include "game/player/PlayerController.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "game/ui/ShopCommon.hpp"
#include "game/ui/UITextPopUp.hpp"

#include <string>

namespace atl::game {

void UISlotQuotaShop::Show() {
    UIControllerBasic::Show();
    UpdatePage();
}

void UISlotQuotaShop::UpdatePage() {
    UpdateComponent();
    ShowCount();
}

std::optional<std::int64_t> UISlotQuotaShop::PlayerAmber() {
    const PlayerController* player = ShopCommon::Player();
    if (!player) return std::nullopt;
    return player->PlayerData->amber;
}

void UISlotQuotaShop::ShowCount() {
    const PlayerController* player = ShopCommon::Player();
    engine::Text* label = CountLabel();
    if (!player || !label) return;
    label->SetText(std::to_string(UsedSlots(*player)) + "/" + std::to_string(SlotQuota(*player)));
}

void UISlotQuotaShop::BuyIfRoom(const std::function<void(PlayerController&)>& buy) {
    PlayerController* player = ShopCommon::Player();
    if (!player) return;
    // The count is unsigned, so it is made signed before it meets the signed quota. With 5 used of
    // 6 the purchase runs; with 6 of 6 it does not.
    const auto used = static_cast<std::int64_t>(UsedSlots(*player));
    if (used < SlotQuota(*player)) {
        buy(*player);
        Close();
        return;
    }
    ShopCommon::ShowMessage(10004);
}

void UISlotQuotaShop::ShowSlotsAtMaximum() {
    ShopCommon::ShowMessageText(
        FormatText(ShopCommon::Text(kSlotsAtMaximumText), {std::to_string(GlobalDefine::max_quota)}));
}

void UISlotQuotaShop::OnClickBuyQuota() {
    const PlayerController* player = ShopCommon::Player();
    if (!player) return;
    if (SlotQuota(*player) >= GlobalDefine::max_quota) {
        ShowSlotsAtMaximum();
        return;
    }
    const std::string price = std::to_string(ShopCommon::SlotPrice(SlotQuota(*player)));
    // The confirmation can outlast the shop; the handle then gives null and nothing is bought.
    engine::Ref<UISlotQuotaShop> self(this);
    ShopCommon::ShowConfirm(FormatText(ShopCommon::Text(10067), {price}), [self] {
        if (UISlotQuotaShop* shop = self.Get()) shop->BuySpace();
    });
}

void UISlotQuotaShop::BuySpace() {
    const PlayerController* player = ShopCommon::Player();
    if (!player) return;
    // Quota and amber are read now, not taken from the question, since both can change while it is
    // open.
    if (SlotQuota(*player) >= GlobalDefine::max_quota) {
        ShowSlotsAtMaximum();
        return;
    }
    if (player->PlayerData->amber < ShopCommon::SlotPrice(SlotQuota(*player))) {
        ShopCommon::ShowMessage(10068);
        return;
    }
    engine::Ref<UISlotQuotaShop> self(this);
    RequestSlot([self](RTDBConnection* sender, const GeneralEventArgs& result) {
        // If the shop is gone when the answer comes, the player still applies it, only without the
        // shop's count and messages.
        if (UISlotQuotaShop* shop = self.Get()) shop->OnSlotRespond(sender, result);
        else if (PlayerController* p = ShopCommon::Player()) p->BuyQuotaRespond(sender, result);
    });
}

void UISlotQuotaShop::SlotRespond(RTDBConnection* obj, const GeneralEventArgs& result) {
    PlayerController* player = ShopCommon::Player();
    if (!player) return;
    // This call comes first because its result chooses the message, and ShowCount must read the
    // quota after it.
    if (player->BuyQuotaRespond(obj, result)) {
        ShowCount();
        ShopCommon::ShowMessage(10069);
    } else if (ServerRespond::ReadCode(result.Result) == ServerRespondCode::QuotaOverLimit) {
        // Our record was behind the store's: the slots were already all bought.
        ShowSlotsAtMaximum();
    } else {
        ShopCommon::ShowMessage(10068);
    }
}

} // namespace atl::game
