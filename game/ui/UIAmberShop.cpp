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
    if (!tables || !root) return;
    std::erase_if(TileComponentList, [](const auto& ref) { return !ref; });
    engine::Ref<UIAmberShop> self(this);
    std::size_t index = 0;
    for (const auto& [id, offer] : tables->PurchaseTable) {
        if (index >= TileComponentList.size()) {
            engine::GameObject* made = engine::Instantiate(AmberComponentTemplate, &root->transform());
            auto* entry = made ? made->GetComponent<UIAmberShopComponent>() : nullptr;
            if (!entry) break;
            TileComponentList.emplace_back(entry);
        }
        TileComponentList[index]->SetData(offer, [self](const PurchaseTableData& data) {
            if (UIAmberShop* shop = self.Get()) shop->OnClickBuy(data);
        });
        ++index;
    }
}

void UIAmberShop::OnClickBuy(const PurchaseTableData&) {
    if (UIController* manager = UIController::TryGet()) {
        if (UIControllerBasic* popup = manager->GetController(UITAG::UIPurchasePopup)) popup->Show();
    }
}

} // namespace atl::game
