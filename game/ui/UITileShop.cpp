/*
 * Supplies the tile-specific answers that the shared quota shop asks for: the count label, the
 * slots in use, the slots owned and the request for one more. UpdateComponent makes an entry list
 * from the tile table, and a click on an entry goes through BuyIfRoom to the player controller.
 */
#include "game/ui/UITileShop.hpp"

#include "engine/core/GameObject.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "game/player/PlayerController.hpp"
#include "game/tables/TableController.hpp"

namespace atl::game {

engine::Text* UITileShop::CountLabel() const { return TileMax.Get(); }

// PlayerMapData is read without a check, so the player's map must be loaded before this is called.
std::size_t UITileShop::UsedSlots(const PlayerController& player) const { return player.PlayerMapData->TileDatas.size(); }

std::int32_t UITileShop::SlotQuota(const PlayerController& player) const { return player.PlayerData->tilequota; }

void UITileShop::RequestSlot(RTDBCallback callback) { RTDBConnection::Get().BuyTileQuota(std::move(callback)); }

void UITileShop::OnSlotRespond(RTDBConnection* obj, const GeneralEventArgs& result) { BuyTileQuotaRespond(obj, result); }

void UITileShop::UpdateComponent() {
    const TableController* tables = TableController::TryGet();
    if (!tables) return;
    FillOffers<&UITileShop::OnClickBuy>(TileComponentList, TileComponentRoot, TileComponentTemplate,
                                        tables->TileTable);
}

void UITileShop::OnClickBuy(const TileTableData& tileTableData) {
    BuyIfRoom([&](PlayerController& player) { player.BuyTile(tileTableData); });
}

void UITileShop::BuyTileQuotaRespond(RTDBConnection* obj, const GeneralEventArgs& result) { SlotRespond(obj, result); }

} // namespace atl::game
