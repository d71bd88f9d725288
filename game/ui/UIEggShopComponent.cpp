/*
 * Fills an egg's entry through the shared base, then lets the caller's price check decide whether
 * the buy button reacts.
 */
#include "game/ui/UIEggShopComponent.hpp"

namespace atl::game {

void UIEggShopComponent::SetData(const EggTableData& data, BuyCallback callback, bool affordable) {
    Fill(data, ShopIcons::GetEggIconByID(data.id), data.amberprice, std::move(callback));
    if (engine::Button* buy = BuyButton.Get()) buy->SetInteractable(affordable);
}

void UIEggShopComponent::OnClickInfo() { ShopCommon::ShowMessage(CacheData.descriptiontid); }

} // namespace atl::game
