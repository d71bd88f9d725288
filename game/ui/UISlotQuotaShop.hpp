#pragma once

#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Resources.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/gateway/GeneralEventArgs.hpp"
#include "game/gateway/RTDBCallback.hpp"
#include "game/ui/UIControllerBasic.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace atl::game {

class PlayerController;
class RTDBConnection;

/// What the egg and tile shops share: a count of used slots against the
/// player's quota, buying only while a slot is free (message 10004 when
/// not), and one more slot for sale at the slot price.
class UISlotQuotaShop : public UIControllerBasic {
public:
    /// The message that the slots are at their maximum ({0}: max_quota).
    static constexpr std::int32_t kSlotsAtMaximumText = 10070;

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

    /// Fills `entries` from `table` in its order, making the missing ones
    /// from `entryTemplate` under `root` and reusing those made before.
    /// Each entry gets its row, `onBuy` and whether the player has the amber.
    template <class Entry, class Table, class OnBuy>
    static void FillEntries(std::vector<engine::Ref<Entry>>& entries, engine::GameObject& root,
                            const std::shared_ptr<const engine::Template>& entryTemplate, const Table& table,
                            std::int64_t amber, const OnBuy& onBuy) {
        std::erase_if(entries, [](const auto& ref) { return !ref; });
        std::size_t index = 0;
        for (const auto& [id, row] : table) {
            if (index >= entries.size()) {
                engine::GameObject* made = engine::Instantiate(entryTemplate, &root.transform());
                auto* entry = made ? made->template GetComponent<Entry>() : nullptr;
                if (!entry) break;
                entries.emplace_back(entry);
            }
            entries[index]->SetData(row, onBuy, amber >= row.amberprice);
            ++index;
        }
    }
};

} // namespace atl::game
