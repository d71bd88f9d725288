#include "game/ui/UIEggShop.hpp"

#include "engine/core/GameObject.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "game/player/PlayerController.hpp"
#include "game/tables/TableController.hpp"
#include "game/ui/TextAdjustment.hpp"
#include "game/ui/UITextPopUp.hpp"

namespace atl::game {

void UIEggShop::Show() {
    UIControllerBasic::Show();
    UpdateComponent();
    ShowCount();
}

void UIEggShop::UpdatePage() {
    UpdateComponent();
    ShowCount();
}

void UIEggShop::ShowCount() {
    const PlayerController* player = ShopCommon::Player();
    engine::Text* label = AnimalMax.Get();
    if (!player || !label) return;
    label->SetText(std::to_string(player->PlayerAnimalDatas.size()) + "/" +
                   std::to_string(player->PlayerData->animalquota));
}

void UIEggShop::UpdateComponent() {
    const PlayerController* player = ShopCommon::Player();
    const TableController* tables = TableController::IsQuitting() ? nullptr : TableController::Instance();
    engine::GameObject* root = EggComponentRoot.Get();
    if (!player || !tables || !root) return;
    std::erase_if(EggComponentList, [](const auto& ref) { return !ref; });
    engine::Ref<UIEggShop> self(this);
    std::size_t index = 0;
    for (const auto& [id, egg] : tables->EggTable) {
        if (index >= EggComponentList.size()) {
            engine::GameObject* made = engine::Instantiate(EggComponentTemplate, &root->transform());
            auto* entry = made ? made->GetComponent<UIEggShopComponent>() : nullptr;
            if (!entry) break;
            EggComponentList.emplace_back(entry);
        }
        EggComponentList[index]->SetData(
            egg,
            [self](const EggTableData& data) {
                if (UIEggShop* shop = self.Get()) shop->OnClickBuy(data);
            },
            player->PlayerData->amber >= egg.amberprice);
        ++index;
    }
}

void UIEggShop::OnClickBuy(const EggTableData& eggTableData) {
    PlayerController* player = ShopCommon::Player();
    if (!player) return;
    const auto animals = static_cast<std::int64_t>(player->PlayerAnimalDatas.size());
    if (animals < player->PlayerData->animalquota) {
        player->BuyEgg(eggTableData);
        Close();
        return;
    }
    ShopCommon::ShowMessage(10004);
}

void UIEggShop::OnClickBuyQuota() {
    const PlayerController* player = ShopCommon::Player();
    if (!player) return;
    const std::string price = std::to_string(ShopCommon::SlotPrice(player->PlayerData->animalquota));
    engine::Ref<UIEggShop> self(this);
    ShopCommon::ShowConfirm(FormatText(ShopCommon::Text(10067), {price}), [self] {
        if (UIEggShop* shop = self.Get()) shop->BuySpace();
    });
}

void UIEggShop::BuySpace() {
    const PlayerController* player = ShopCommon::Player();
    if (!player) return;
    if (player->PlayerData->amber < ShopCommon::SlotPrice(player->PlayerData->animalquota)) {
        ShopCommon::ShowMessage(10068);
        return;
    }
    engine::Ref<UIEggShop> self(this);
    RTDBConnection::Get().BuyAnimalQuota([self](RTDBConnection* sender, const GeneralEventArgs& result) {
        if (UIEggShop* shop = self.Get()) shop->BuyAnimalQuotaRespond(sender, result);
        else if (PlayerController* p = ShopCommon::Player()) p->BuyQuotaRespond(sender, result);
    });
}

void UIEggShop::BuyAnimalQuotaRespond(RTDBConnection* obj, const GeneralEventArgs& result) {
    PlayerController* player = ShopCommon::Player();
    if (!player) return;
    if (player->BuyQuotaRespond(obj, result)) {
        ShowCount();
        ShopCommon::ShowMessage(10069);
    } else {
        ShopCommon::ShowMessage(10068);
    }
}

} // namespace atl::game
