#pragma once

#include "records/tables/MerchandiseTableData.hpp"
#include "game/ui/ShopEntry.hpp"

namespace atl::game {

/// One pack of the merchandise shop (seed, food or batteries): icon, name
/// and amber price.
class UIMerchandiseShopComponent : public ShopEntry<MerchandiseTableData> {
public:
    void SetData(const MerchandiseTableData& data, BuyCallback callback);
};

} // namespace atl::game
