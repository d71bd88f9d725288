#pragma once

#include "records/tables/EggTableData.hpp"
#include "game/ui/ShopEntry.hpp"

namespace atl::game {

/// One egg of the egg shop: its icon, name and amber price; a buy button
/// that works only when the player can pay, and an information button.
class UIEggShopComponent : public ShopEntry<EggTableData> {
public:
    void SetData(const EggTableData& data, BuyCallback callback, bool affordable);
    /// The egg's description in the message pop-up.
    void OnClickInfo();
};

} // namespace atl::game
