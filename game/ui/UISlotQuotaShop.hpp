#pragma once

#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Resources.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/gateway/GeneralEventArgs.hpp"
#include "game/gateway/RTDBCallback.hpp"
#include "game/ui/ShopEntry.hpp"
#include "game/ui/UIControllerBasic.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace atl::game {

class PlayerController;
class RTDBConnection;

/// What the egg and tile shops share: a list of offers from a table, each
/// buyable only with the amber for it; a count of used slots against the
/// player's quota, buying only while a slot is free (message 10004 when
/// not), and one more slot for sale at the slot price.
class UISlotQuotaShop : public UIControllerBasic {
public:
    /// The message that the slots are at their maximum ({0}: max_quota).
    static constexpr std::int32_t kSlotsAtMaximumText = 10070;

    /// Base Show, then the list (UpdateComponent) and the count.
    void Show() override;
    /// Fills the list from the shop's table, in its order.
    virtual void UpdateComponent() = 0;
    /// The list and the count again.
    void UpdatePage() override;
    /// Asks whether to buy one more slot, with its price; at max_quota it says
    /// so instead (kSlotsAtMaximumText) and asks nothing.
    void OnClickBuyQuota();
    /// Buys the slot when there is one to buy (kSlotsAtMaximumText when not)
    /// and the player can pay (message 10068 when not); no request otherwise.
    void BuySpace();

protected:
    /// The "used/quota" label, or null.
    [[nodiscard]] virtual engine::Text* CountLabel() const = 0;
    /// The slots the player fills now.
    [[nodiscard]] virtual std::size_t UsedSlots(const PlayerController& player) const = 0;
    /// The player's quota of slots.
    [[nodiscard]] virtual std::int32_t SlotQuota(const PlayerController& player) const = 0;
    /// Sends the request for one more slot.
    virtual void RequestSlot(RTDBCallback callback) = 0;
    /// The server's answer to that request, through the shop's own name for it.
    virtual void OnSlotRespond(RTDBConnection* obj, const GeneralEventArgs& result) = 0;

    /// Shows "used/quota" on the count label.
    void ShowCount();
    /// Says that no more slots can be bought.
    static void ShowSlotsAtMaximum();
    /// Runs `buy` and closes when a slot is free; message 10004 otherwise.
    void BuyIfRoom(const std::function<void(PlayerController&)>& buy);
    /// Applies the answer to a slot purchase: recount and message 10069; the
    /// maximum's message when the server refused for it; message 10068 for
    /// any other failure.
    void SlotRespond(RTDBConnection* obj, const GeneralEventArgs& result);

    /// The player's amber, or nothing while there is no player.
    [[nodiscard]] static std::optional<std::int64_t> PlayerAmber();
    /// Fills `entries` from `table` (FillEntries) under `root`: each entry
    /// gets its row, the shop's buy method `Buy` (called while the shop
    /// lives) for its buy button, and whether the player has the row's
    /// amber price. Nothing without a player or a root. (The method is a
    /// template argument so that the entries' callbacks hold only the
    /// shop's handle, small enough to be stored without an allocation.)
    template <auto Buy, class Entry, class Table>
    void FillOffers(std::vector<engine::Ref<Entry>>& entries, const engine::Ref<engine::GameObject>& root,
                    const std::shared_ptr<const engine::Template>& entryTemplate, const Table& table) {
        using Shop = typename BuyMethod<decltype(Buy)>::Shop;
        using Record = typename BuyMethod<decltype(Buy)>::Record;
        const std::optional<std::int64_t> amber = PlayerAmber();
        engine::GameObject* parent = root.Get();
        if (!amber || !parent) return;
        const auto onBuy = [self = engine::Ref<Shop>(static_cast<Shop*>(this))](const Record& data) {
            if (Shop* shop = self.Get()) (shop->*Buy)(data);
        };
        FillEntries(entries, *parent, entryTemplate, table, [&](Entry& entry, const Record& row) {
            entry.SetData(row, onBuy, *amber >= row.amberprice);
        });
    }

private:
    /// The shop and the record of a buy method `void Shop::OnClickBuy(const Record&)`.
    template <class Method>
    struct BuyMethod;
    template <class S, class R>
    struct BuyMethod<void (S::*)(const R&)> {
        using Shop = S;
        using Record = R;
    };
};

} // namespace atl::game
