/*
 * Passes an offer, its icon and its price to the shared entry.
 */
#include "game/ui/UIAmberShopComponent.hpp"

namespace atl::game {

void UIAmberShopComponent::SetData(const PurchaseTableData& data, BuyCallback callback) {
    Fill(data, ShopIcons::GetPurchaseIconByID(data.id), data.price, std::move(callback));
}

} // namespace atl::game
