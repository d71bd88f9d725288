/*
 * Fills a shop entry from a merchandise row, looking up the icon by the row's id.
 */
#include "game/ui/UIMerchandiseShopComponent.hpp"

namespace atl::game {

void UIMerchandiseShopComponent::SetData(const MerchandiseTableData& data, BuyCallback callback) {
    Fill(data, ShopIcons::GetMerchandiseIconByID(data.id), data.price, std::move(callback));
}

} // namespace atl::game
