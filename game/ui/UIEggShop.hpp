#pragma once

#include "engine/core/Object.hpp"
#include "engine/core/Resources.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Text.hpp"
#include "game/gateway/GeneralEventArgs.hpp"
#include "records/tables/EggTableData.hpp"
#include "game/ui/UIEggShopComponent.hpp"
#include "game/ui/UISlotQuotaShop.hpp"

#include <memory>
#include <vector>

namespace atl::game {

class RTDBConnection;

/// The egg shop: every egg of the egg table, paid in amber and limited by
/// the player's animal quota, and one more animal slot for sale.
class UIEggShop : public UISlotQuotaShop {
public:
    /// "animals/quota", for example 12/20.
    engine::Ref<engine::Text> AnimalMax;
    engine::Ref<engine::ScrollRect> EggScrollView;
    /// Parent of the entries.
    engine::Ref<engine::GameObject> EggComponentRoot;
    /// Builds one entry (a UIEggShopComponent) under a parent.
    std::shared_ptr<const engine::Template> EggComponentTemplate;
    /// The entries made so far; reused on every later opening.
    std::vector<engine::Ref<UIEggShopComponent>> EggComponentList;

    /// Fills the list from the egg table, in its order.
    void UpdateComponent() override;
    /// Below the quota: hands the egg to the player controller and closes;
    /// at the quota: message 10004, the shop stays open.
    void OnClickBuy(const EggTableData& eggTableData);
    void BuyAnimalQuotaRespond(RTDBConnection* obj, const GeneralEventArgs& result);

    [[nodiscard]] std::string_view ClassName() const override { return "UIEggShop"; }

protected:
    [[nodiscard]] engine::Text* CountLabel() const override;
    [[nodiscard]] std::size_t UsedSlots(const PlayerController& player) const override;
    [[nodiscard]] std::int32_t SlotQuota(const PlayerController& player) const override;
    void RequestSlot(RTDBCallback callback) override;
    void OnSlotRespond(RTDBConnection* obj, const GeneralEventArgs& result) override;
};

} // namespace atl::game
