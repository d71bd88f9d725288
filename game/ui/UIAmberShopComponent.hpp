#pragma once

#include "records/tables/PurchaseTableData.hpp"
#include "game/ui/ShopEntry.hpp"

namespace atl::game {

/// One amber offer of the amber shop: icon, name and price.
class UIAmberShopComponent : public ShopEntry<PurchaseTableData> {
public:
    void SetData(const PurchaseTableData& data, BuyCallback callback);
};

} // namespace atl::game
