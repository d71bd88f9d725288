#pragma once

#include "engine/core/Object.hpp"
#include "engine/core/Resources.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "records/tables/PurchaseTableData.hpp"
#include "game/ui/UIAmberShopComponent.hpp"
#include "game/ui/UIControllerBasic.hpp"

#include <memory>
#include <vector>

namespace atl::game {

/// The amber offers of the purchase table. Amber is bought with tokens
/// sent to the deposit address, so an offer's buy button opens the pop-up
/// that tells how.
class UIAmberShop : public UIControllerBasic {
public:
    engine::Ref<engine::ScrollRect> AmberScrollview;
    engine::Ref<engine::GameObject> AmberComponentRoot;
    std::shared_ptr<const engine::Template> AmberComponentTemplate;
    std::vector<engine::Ref<UIAmberShopComponent>> TileComponentList;

    void Show() override;
    /// Fills the list from the purchase table, in its order.
    void UpdateComponent();
    /// Opens the purchase pop-up; nothing is bought here.
    void OnClickBuy(const PurchaseTableData& TableData);

    [[nodiscard]] std::string_view ClassName() const override { return "UIAmberShop"; }
};

} // namespace atl::game
