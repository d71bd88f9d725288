/*
 * Describes the open shops and level-up panels as JSON sections of the state dump. Each registered
 * callback finds its screen through Open, returns before writing if the screen or the data behind
 * it is missing, and otherwise fills one object. Values come from two sources: the labels and
 * buttons, read as the player sees them, and the player, tile or animal records behind them, so a
 * dump can show both side by side. The small readers above the registration turn missing widgets
 * into empty texts or false, which keeps the keys of a section stable.
 */
#include "game/ui/ShopDump.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Resources.hpp"
#include "engine/json/JsonBuilder.hpp"
#include "engine/script/EngineDumpSections.hpp"
#include "engine/script/StateDump.hpp"
#include "game/player/PlayerController.hpp"
#include "records/tables/RewardType.hpp"
#include "game/ui/ShopCommon.hpp"
#include "game/ui/UIAmberShop.hpp"
#include "game/ui/UIAnimalLevelUp.hpp"
#include "game/ui/UIController.hpp"
#include "game/ui/UIEggShop.hpp"
#include "game/ui/UIMerchandiseShop.hpp"
#include "game/ui/UIPurchasePopup.hpp"
#include "game/ui/UITileLevelUp.hpp"
#include "game/ui/UITileShop.hpp"

#include <string>
#include <type_traits>

namespace atl::game {
namespace {

using json::JsonBuilder;

// Null covers three cases alike: no controller, no open screen under the tag, and an open screen
// that is not a Screen, which the dynamic_cast turns away. Callers need a single check.
template <class Screen>
Screen* Open(UITAG tag) {
    const UIController* manager = UIController::TryGet();
    return manager ? dynamic_cast<Screen*>(manager->FindOpen(tag)) : nullptr;
}

std::string TextOf(const engine::Ref<engine::Text>& label) {
    const engine::Text* t = label.Get();
    return t ? t->text() : std::string();
}

// A missing button reads as one that cannot be pressed.
bool Interactable(const engine::Ref<engine::Button>& button) {
    const engine::Button* b = button.Get();
    return b && b->interactable();
}

// Tells whether the button's object is active, whatever its interactable state; the two are
// separate, so callers that need both must ask both.
bool Shown(const engine::Ref<engine::Button>& button) {
    const engine::Button* b = button.Get();
    return b && b->gameObject().activeSelf();
}

/// What every shop entry shows: its table record's id, its name and price as shown.
template <class Entry>
void EntryCommon(JsonBuilder& out, const Entry& entry) {
    using Row = std::remove_cvref_t<decltype(entry.CacheData)>;
    // The member pointer is formed from the entry's own record type, so entries with different
    // records share this function as long as the record has an id.
    out.Fields<&Row::id>(entry.CacheData);
    out.Field("name", TextOf(entry.NameText));
    out.Field("price", TextOf(entry.PriceText));
}

// Writes the whole section of a shop with limited slots. The count is the label's text while the
// quota comes from the player record, and the slot price is worked out from that quota rather than
// read from the screen: quota 22 gives three times quota_price.
template <class List>
void QuotaShop(JsonBuilder& out, const engine::Ref<engine::Text>& count, std::int32_t quota, const List& entries) {
    out.Object([&] {
        out.Field("count", TextOf(count));
        out.Field("quota", quota);
        out.Field("slotPrice", ShopCommon::SlotPrice(quota));
        out.Sequence("entries", entries, [](JsonBuilder& out, const auto& ref) {
            const auto* entry = ref.Get();
            // Entries whose object is gone or switched off return before anything is written for
            // them, so positions in the output need not match positions in the shop's list.
            if (!entry || !entry->gameObject().activeSelf()) return;
            out.Object([&] {
                EntryCommon(out, *entry);
                out.Field("canBuy", Interactable(entry->BuyButton));
                // The check is made at compile time for each entry type, so entries without a
                // TimeText still compile and simply lack both keys. An entry type that has
                // TimeText must have FoodText too.
                if constexpr (requires { entry->TimeText; }) {
                    out.Field("time", TextOf(entry->TimeText));
                    out.Field("food", TextOf(entry->FoodText));
                }
            });
        });
    });
}

// Writes just the entries member, so the caller must already have an object open. Unlike
// QuotaShop, it does not look at whether an entry is active.
template <class List>
void PlainEntries(JsonBuilder& out, const List& entries) {
    out.Sequence("entries", entries, [](JsonBuilder& out, const auto& ref) {
        if (const auto* entry = ref.Get()) out.Object([&] { EntryCommon(out, *entry); });
    });
}

/// The claim button of a level-up panel: null while hidden, else its text and
/// whether it can be pressed.
void Claim(JsonBuilder& out, const engine::Ref<engine::Button>& button, const engine::Ref<engine::Text>& text) {
    // The key is written on both paths, so a hidden button (null) can be told from one that is
    // shown but not ready (an object with ready false).
    if (!Shown(button)) {
        out.Field("claim", nullptr);
        return;
    }
    out.Object("claim", [&] {
        out.Field("text", TextOf(text));
        out.Field("ready", Interactable(button));
    });
}

} // namespace

// The callbacks capture nothing and look up their screens when the dump runs, so registration
// needs no screen or controller to exist yet. The offsets from the base rank give the sections
// distinct places.
void RegisterShopDump(engine::StateDump& dump) {
    const int base = engine::DumpRank::Screens;
    dump.Register("eggShop", base + 1, [](JsonBuilder& out) {
        const auto* shop = Open<UIEggShop>(UITAG::UIEggShop);
        const PlayerController* player = ShopCommon::Player();
        // The player is needed as well as the shop, because the quota is taken from the player
        // record.
        if (!shop || !player) return;
        QuotaShop(out, shop->AnimalMax, player->PlayerData->animalquota, shop->EggComponentList);
    });
    dump.Register("tileShop", base + 2, [](JsonBuilder& out) {
        const auto* shop = Open<UITileShop>(UITAG::UITileShop);
        const PlayerController* player = ShopCommon::Player();
        if (!shop || !player) return;
        QuotaShop(out, shop->TileMax, player->PlayerData->tilequota, shop->TileComponentList);
    });
    dump.Register("merchandiseShop", base + 3, [](JsonBuilder& out) {
        const auto* shop = Open<UIMerchandiseShop>(UITAG::UIMerchandiseShop);
        if (!shop) return;
        out.Object([&] {
            out.Field("kind", EnumName(shop->ShownType()));
            PlainEntries(out, shop->TileComponentList);
        });
    });
    dump.Register("amberShop", base + 4, [](JsonBuilder& out) {
        const auto* shop = Open<UIAmberShop>(UITAG::UIAmberShop);
        if (!shop) return;
        // The object is opened here because PlainEntries writes a bare member.
        out.Object([&] { PlainEntries(out, shop->TileComponentList); });
    });
    dump.Register("purchasePopup", base + 5, [](JsonBuilder& out) {
        const auto* popup = Open<UIPurchasePopup>(UITAG::UIPurchasePopup);
        if (!popup) return;
        out.Object([&] {
            // Both rates are label texts, so they appear as strings and not as numbers.
            out.Object("rate", [&] {
                out.Field("krv", TextOf(popup->KRVPrice));
                out.Field("amber", TextOf(popup->AmberPrice));
            });
            out.Field("playerAddress", TextOf(popup->PlayerAddress));
            out.Field("depositAddress", TextOf(popup->AddressText));
        });
    });
    dump.Register("tileLevelUp", base + 6, [](JsonBuilder& out) {
        auto* panel = Open<UITileLevelUp>(UITAG::UITileLevelUp);
        const MapTileTarget* tile = panel ? panel->CacheTileBuilder.Get() : nullptr;
        // The tile is reached through the panel's builder reference; a null at any step, from a
        // closed panel to a target without data, ends in no section at all.
        const auto data = tile ? tile->TargetTileData() : nullptr;
        if (!data) return;
        out.Object([&] {
            out.Fields<&TileData::id, &TileData::tileid, &TileData::level>(*data);
            out.Field("coordinate", data->Coordinate());
            out.Field("name", TextOf(panel->NameText));
            out.Field("levelText", TextOf(panel->LevelText));
            out.Field("time", TextOf(panel->TimeText));
            out.Field("food", TextOf(panel->FoodOutputText));
            out.Field("amberPrice", TextOf(panel->AmberPriceText));
            out.Field("seedPrice", TextOf(panel->SeedPriceText));
            out.Field("canLevelUp", Interactable(panel->LevelUpButton));
            // Being interactable says nothing about being visible, so a hidden plant button must
            // be ruled out separately.
            out.Field("canPlant", Shown(panel->PlantButton) && Interactable(panel->PlantButton));
            Claim(out, panel->ClaimButton, panel->ClaimButtonText);
            // A picture part without a sprite is written as an empty string instead of being
            // skipped, so the remaining paths keep their places in the stack: three parts with a
            // bare middle one give path, empty, path.
            out.Sequence("pictures", panel->GroundImages(), [](JsonBuilder& out, const engine::Image* image) {
                out.Value(image->sprite() ? image->sprite()->path : std::string());
            });
        });
    });
    dump.Register("animalLevelUp", base + 7, [](JsonBuilder& out) {
        const auto* panel = Open<UIAnimalLevelUp>(UITAG::UIAnimalLevelUp);
        // The conditional makes a temporary, and binding it to a const reference keeps it alive
        // until the callback ends.
        const auto& animal = panel ? panel->CacheAnimalData : nullptr;
        if (!animal) return;
        out.Object([&] {
            out.Fields<&AnimalData::id, &AnimalData::animalid, &AnimalData::level>(*animal);
            // Written by hand because the key is not the field's own name.
            out.Field("alive", animal->isalive);
            out.Field("name", TextOf(panel->NameText));
            out.Field("levelText", TextOf(panel->LevelText));
            out.Field("time", TextOf(panel->TimeText));
            out.Field("amber", TextOf(panel->AmberOutputText));
            out.Field("amberPrice", TextOf(panel->AmberPriceText));
            out.Field("foodPrice", TextOf(panel->FoodPriceText));
            out.Field("friendship", TextOf(panel->FriendshipText));
            out.Field("health", TextOf(panel->HealthPercentText));
            out.Field("satiety", TextOf(panel->SatietyText));
            out.Field("canLevelUp", Interactable(panel->LevelUpButton));
            // Same shape as the claim member: null while the button is hidden, an object once it
            // is shown.
            if (Shown(panel->FeedButton))
                out.Object("feed", [&] { out.Field("canFeed", Interactable(panel->FeedButton)); });
            else
                out.Field("feed", nullptr);
            Claim(out, panel->ClaimButton, panel->ClaimButtonText);
            out.Field("tombstone", panel->Tombstone && panel->Tombstone->activeSelf());
            // Strip entries without an animal are left out. The selected mark is read from whether
            // the entry's Foot object is active, not from the animal the panel holds.
            out.Sequence("strip", panel->AnimalList, [](JsonBuilder& out, const auto& ref) {
                const auto* entry = ref.Get();
                if (!entry || !entry->CacheData) return;
                out.Object([&] {
                    out.Fields<&AnimalData::id, &AnimalData::level>(*entry->CacheData);
                    out.Field("selected", entry->Foot && entry->Foot->gameObject().activeSelf());
                });
            });
        });
    });
}

} // namespace atl::game
