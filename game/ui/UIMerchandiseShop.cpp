/*
 * Lists the offers of one kind and carries a purchase from click to message. UpdateComponent
 * rebuilds the entries from the merchandise table and gives each a callback into OnClickBuy. That
 * checks the amber and sends the request, and the answer comes back to BuyMerchandiseRespond,
 * which passes it to the player and reports the outcome. The callbacks hold a reference that can
 * turn null instead of a plain pointer, since the screen may be gone when they run.
 */
#include "game/ui/UIMerchandiseShop.hpp"

#include "engine/core/GameObject.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "game/player/PlayerController.hpp"
#include "game/tables/TableController.hpp"

namespace atl::game {

void UIMerchandiseShop::Show(RewardType type) {
    UIControllerBasic::Show();
    UpdateComponent(type);
}

void UIMerchandiseShop::UpdateComponent(RewardType type) {
    shownType_ = type;
    for (const auto& ref : TileComponentList) {
        // Gone from the tree at once, so a layout pass in this frame does
        // not place the old kind's entries beside the new ones.
        if (UIMerchandiseShopComponent* entry = ref.Get()) engine::DestroyImmediate(&entry->gameObject());
    }
    // Cleared before the checks below, so without tables or a root the list is left empty and
    // holds no references to destroyed entries.
    TileComponentList.clear();
    const TableController* tables = TableController::TryGet();
    engine::GameObject* root = AmberComponentRoot.Get();
    if (!tables || !root) return;
    engine::Ref<UIMerchandiseShop> self(this);
    for (const auto& [id, offer] : tables->MerchandiseTable) {
        if (offer.itemtype != type) continue;
        engine::GameObject* made = engine::Instantiate(AmberComponentTemplate, &root->transform());
        auto* entry = made ? made->GetComponent<UIMerchandiseShopComponent>() : nullptr;
        // When the template yields no entry the loop stops; the entries already made stay listed.
        if (!entry) break;
        entry->SetData(offer, [self](const MerchandiseTableData& data) {
            if (UIMerchandiseShop* shop = self.Get()) shop->OnClickBuy(data);
        });
        TileComponentList.emplace_back(entry);
    }
}

void UIMerchandiseShop::OnClickBuy(const MerchandiseTableData& TableData) {
    const PlayerController* player = ShopCommon::Player();
    if (!player) return;
    // An exact amount is enough: with a price of 50, 50 amber sends the request and 49 shows the
    // message.
    if (player->PlayerData->amber < TableData.price) {
        ShopCommon::ShowMessage(10068);
        return;
    }
    engine::Ref<UIMerchandiseShop> self(this);
    RTDBConnection::Get().BuyMerchandise(std::to_string(TableData.id),
                                         [self](RTDBConnection* sender, const GeneralEventArgs& result) {
                                             // When the screen is gone, the player still receives
                                             // the answer, so the result is processed even though
                                             // no message appears.
                                             if (UIMerchandiseShop* shop = self.Get())
                                                 shop->BuyMerchandiseRespond(sender, result);
                                             else if (PlayerController* p = ShopCommon::Player())
                                                 p->BuyMerchandiseRespond(sender, result);
                                         });
}

void UIMerchandiseShop::BuyMerchandiseRespond(RTDBConnection* obj, const GeneralEventArgs& result) {
    PlayerController* player = ShopCommon::Player();
    if (!player) return;
    // The player handles the answer first, and its return value chooses the message. The list is
    // not rebuilt.
    ShopCommon::ShowMessage(player->BuyMerchandiseRespond(obj, result) ? 10069 : 10068);
}

} // namespace atl::game
