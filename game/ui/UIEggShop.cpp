/*
 * Supplies the steps in which the egg shop differs from other slot quota shops: the label for the
 * count, the animals held against the animal quota, and the request for one more slot. The answer
 * to that request passes from OnSlotRespond through BuyAnimalQuotaRespond to SlotRespond.
 */
#include "game/ui/UIEggShop.hpp"

#include "engine/core/GameObject.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "game/player/PlayerController.hpp"
#include "game/tables/TableController.hpp"

namespace atl::game {

engine::Text* UIEggShop::CountLabel() const { return AnimalMax.Get(); }

std::size_t UIEggShop::UsedSlots(const PlayerController& player) const { return player.PlayerAnimalDatas.size(); }

// Needs a loaded player record: PlayerData is dereferenced without a test.
std::int32_t UIEggShop::SlotQuota(const PlayerController& player) const { return player.PlayerData->animalquota; }

void UIEggShop::RequestSlot(RTDBCallback callback) { RTDBConnection::Get().BuyAnimalQuota(std::move(callback)); }

void UIEggShop::OnSlotRespond(RTDBConnection* obj, const GeneralEventArgs& result) { BuyAnimalQuotaRespond(obj, result); }

void UIEggShop::UpdateComponent() {
    const TableController* tables = TableController::TryGet();
    if (!tables) return;
    FillOffers<&UIEggShop::OnClickBuy>(EggComponentList, EggComponentRoot, EggComponentTemplate,
                                       tables->EggTable);
}

void UIEggShop::OnClickBuy(const EggTableData& eggTableData) {
    // The lambda holds eggTableData by reference, so it must run before this method returns.
    BuyIfRoom([&](PlayerController& player) { player.BuyEgg(eggTableData); });
}

void UIEggShop::BuyAnimalQuotaRespond(RTDBConnection* obj, const GeneralEventArgs& result) { SlotRespond(obj, result); }

} // namespace atl::game
