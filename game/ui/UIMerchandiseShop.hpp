#pragma once

#include "engine/core/Object.hpp"
#include "engine/core/Resources.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "game/gateway/GeneralEventArgs.hpp"
#include "records/tables/MerchandiseTableData.hpp"
#include "records/tables/RewardType.hpp"
#include "game/ui/ScreenTargets.hpp"
#include "game/ui/UIControllerBasic.hpp"
#include "game/ui/UIMerchandiseShopComponent.hpp"

#include <memory>
#include <vector>

namespace atl::game {

class RTDBConnection;

/// The market: the packs of one kind (seed, food or batteries) from the
/// merchandise table, paid in amber. It stays open after a purchase.
class UIMerchandiseShop : public UIControllerBasic, public OfferKindScreen {
public:
    engine::Ref<engine::ScrollRect> AmberScrollview;
    engine::Ref<engine::GameObject> AmberComponentRoot;
    std::shared_ptr<const engine::Template> AmberComponentTemplate;
    std::vector<engine::Ref<UIMerchandiseShopComponent>> TileComponentList;

    /// Opens with the packs of `type`.
    void Show(RewardType type);
    using UIControllerBasic::Show;
    /// Replaces the list by the packs of `type`, in table order.
    void UpdateComponent(RewardType type) override;
    /// Message 10068 without a request when the player cannot pay; else the
    /// purchase request.
    void OnClickBuy(const MerchandiseTableData& TableData);
    void BuyMerchandiseRespond(RTDBConnection* obj, const GeneralEventArgs& result);

    /// The kind listed now.
    [[nodiscard]] RewardType ShownType() const { return shownType_; }
    [[nodiscard]] std::string_view ClassName() const override { return "UIMerchandiseShop"; }

private:
    RewardType shownType_ = RewardType::None;
};

} // namespace atl::game
