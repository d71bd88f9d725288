#pragma once

#include "records/tables/TileTableData.hpp"
#include "game/ui/ShopEntry.hpp"

namespace atl::game {

/// One tile of the tile shop: icon, name, amber price, its cycle ("30 min")
/// and the food of one cycle at level 0; a buy button that works only when
/// the player can pay.
class UITileShopComponent : public ShopEntry<TileTableData> {
public:
    engine::Ref<engine::Text> TimeText;
    engine::Ref<engine::Text> FoodText;

    void SetData(const TileTableData& data, BuyCallback callback, bool affordable);
};

} // namespace atl::game
