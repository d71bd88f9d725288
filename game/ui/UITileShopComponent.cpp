/*
 * Puts one tile row into a shop entry; SetData overwrites every field it handles, which lets the
 * shop reuse an entry for another row.
 */
#include "game/ui/UITileShopComponent.hpp"

namespace atl::game {

void UITileShopComponent::SetData(const TileTableData& data, BuyCallback callback, bool affordable) {
    Fill(data, ShopIcons::GetTileIconByID(data.id), data.amberprice, std::move(callback));
    if (engine::Button* buy = BuyButton.Get()) buy->SetInteractable(affordable);
    if (engine::Text* time = TimeText.Get()) time->SetText(std::to_string(data.cycletime) + " min");
    if (engine::Text* food = FoodText.Get()) food->SetText(std::to_string(data.foodout));
}

} // namespace atl::game
