#pragma once

#include "engine/core/Object.hpp"
#include "engine/core/Resources.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Text.hpp"
#include "game/gateway/GeneralEventArgs.hpp"
#include "records/tables/TileTableData.hpp"
#include "game/ui/UITileShopComponent.hpp"
#include "game/ui/UISlotQuotaShop.hpp"

#include <memory>
#include <vector>

namespace atl::game {

class RTDBConnection;

/// The tile shop: every tile of the tile table, paid in amber and limited by
/// the player's tile quota, and one more tile slot for sale.
class UITileShop : public UISlotQuotaShop {
public:
    /// "tiles/quota", for example 9/20.
    engine::Ref<engine::Text> TileMax;
    engine::Ref<engine::ScrollRect> TileScrollview;
    /// Parent of the entries.
    engine::Ref<engine::GameObject> TileComponentRoot;
    /// Builds one entry (a UITileShopComponent) under a parent.
    std::shared_ptr<const engine::Template> TileComponentTemplate;
    /// The entries made so far; reused on every later opening.
    std::vector<engine::Ref<UITileShopComponent>> TileComponentList;

    /// Fills the list from the tile table, in its order.
    void UpdateComponent() override;
    /// Below the quota: hands the tile to the player controller and closes;
    /// at the quota: message 10004, the shop stays open.
    void OnClickBuy(const TileTableData& tileTableData);
    void BuyTileQuotaRespond(RTDBConnection* obj, const GeneralEventArgs& result);

    [[nodiscard]] std::string_view ClassName() const override { return "UITileShop"; }

protected:
    [[nodiscard]] engine::Text* CountLabel() const override;
    [[nodiscard]] std::size_t UsedSlots(const PlayerController& player) const override;
    [[nodiscard]] std::int32_t SlotQuota(const PlayerController& player) const override;
    void RequestSlot(RTDBCallback callback) override;
    void OnSlotRespond(RTDBConnection* obj, const GeneralEventArgs& result) override;
};

} // namespace atl::game
