#include "game/ui/UITileShop.hpp"

#include "engine/core/GameObject.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "game/player/PlayerController.hpp"
#include "game/tables/TableController.hpp"
#include "game/ui/TextAdjustment.hpp"
#include "game/ui/UITextPopUp.hpp"

namespace atl::game {

void UITileShop::Show() {
    UIControllerBasic::Show();
    UpdateComponent();
    ShowCount();
}

void UITileShop::UpdatePage() {
    UpdateComponent();
    ShowCount();
}

void UITileShop::ShowCount() {
    const PlayerController* player = ShopCommon::Player();
    engine::Text* label = TileMax.Get();
    if (!player || !label) return;
    label->SetText(std::to_string(player->PlayerMapData->TileDatas.size()) + "/" +
                   std::to_string(player->PlayerData->tilequota));
}

void UITileShop::UpdateComponent() {
    const PlayerController* player = ShopCommon::Player();
    const TableController* tables = TableController::IsQuitting() ? nullptr : TableController::Instance();
    engine::GameObject* root = TileComponentRoot.Get();
    if (!player || !tables || !root) return;
    std::erase_if(TileComponentList, [](const auto& ref) { return !ref; });
    engine::Ref<UITileShop> self(this);
    std::size_t index = 0;
    for (const auto& [id, tile] : tables->TileTable) {
        if (index >= TileComponentList.size()) {
            engine::GameObject* made = engine::Instantiate(TileComponentTemplate, &root->transform());
            auto* entry = made ? made->GetComponent<UITileShopComponent>() : nullptr;
            if (!entry) break;
            TileComponentList.emplace_back(entry);
        }
        TileComponentList[index]->SetData(
            tile,
            [self](const TileTableData& data) {
                if (UITileShop* shop = self.Get()) shop->OnClickBuy(data);
            },
            player->PlayerData->amber >= tile.amberprice);
        ++index;
    }
}

void UITileShop::OnClickBuy(const TileTableData& tileTableData) {
    PlayerController* player = ShopCommon::Player();
    if (!player) return;
    const auto tiles = static_cast<std::int64_t>(player->PlayerMapData->TileDatas.size());
    if (tiles < player->PlayerData->tilequota) {
        player->BuyTile(tileTableData);
        Close();
        return;
    }
    ShopCommon::ShowMessage(10004);
}

void UITileShop::OnClickBuyQuota() {
    const PlayerController* player = ShopCommon::Player();
    if (!player) return;
    const std::string price = std::to_string(ShopCommon::SlotPrice(player->PlayerData->tilequota));
    engine::Ref<UITileShop> self(this);
    ShopCommon::ShowConfirm(FormatText(ShopCommon::Text(10067), {price}), [self] {
        if (UITileShop* shop = self.Get()) shop->BuySpace();
    });
}

void UITileShop::BuySpace() {
    const PlayerController* player = ShopCommon::Player();
    if (!player) return;
    if (player->PlayerData->amber < ShopCommon::SlotPrice(player->PlayerData->tilequota)) {
        ShopCommon::ShowMessage(10068);
        return;
    }
    engine::Ref<UITileShop> self(this);
    RTDBConnection::Get().BuyTileQuota([self](RTDBConnection* sender, const GeneralEventArgs& result) {
        if (UITileShop* shop = self.Get()) shop->BuyTileQuotaRespond(sender, result);
        else if (PlayerController* p = ShopCommon::Player()) p->BuyQuotaRespond(sender, result);
    });
}

void UITileShop::BuyTileQuotaRespond(RTDBConnection* obj, const GeneralEventArgs& result) {
    PlayerController* player = ShopCommon::Player();
    if (!player) return;
    if (player->BuyQuotaRespond(obj, result)) {
        ShowCount();
        ShopCommon::ShowMessage(10069);
    } else {
        ShopCommon::ShowMessage(10068);
    }
}

} // namespace atl::game
