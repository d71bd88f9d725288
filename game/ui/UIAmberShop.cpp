/*
 * Lists the purchase table's rows as shop entries, refilled on each Show, and routes their buy
 * clicks back to the shop.
 */
#include "game/ui/UIAmberShop.hpp"

#include "engine/core/GameObject.hpp"
#include "game/tables/TableController.hpp"
#include "game/ui/UIController.hpp"

namespace atl::game {

void UIAmberShop::Show() {
    UIControllerBasic::Show();
    UpdateComponent();
}

void UIAmberShop::UpdateComponent() {
    const TableController* tables = TableController::TryGet();
    engine::GameObject* root = AmberComponentRoot.Get();
    // Without tables or a root the existing entries stay as they are.
    if (!tables || !root) return;
    engine::Ref<UIAmberShop> self(this);
    const auto onBuy = [self](const PurchaseTableData& data) {
        // An entry's click does nothing once the shop is destroyed.
        if (UIAmberShop* shop = self.Get()) shop->OnClickBuy(data);
    };
    FillEntries(TileComponentList, *root, AmberComponentTemplate, tables->PurchaseTable,
                [&](UIAmberShopComponent& entry, const PurchaseTableData& row) {
                    entry.SetData(row, onBuy);
                });
}

// The row is ignored: each offer leads to the same pop-up.
void UIAmberShop::OnClickBuy(const PurchaseTableData&) {
    if (UIController* manager = UIController::TryGet()) {
        if (UIControllerBasic* popup = manager->GetController(UITAG::UIPurchasePopup)) popup->Show();
    }
}

} // namespace atl::game
