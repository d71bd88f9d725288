/*
 * Writes the open shops and level-up panels into the state dump through explicit begin, key, value
 * and end calls. Each callback looks up its screen with Open and makes its checks before the first
 * write, so a closed screen leaves nothing half written. From there the helpers add members to the
 * object the caller has opened, and the callback closes it. The order of calls is what shapes the
 * output: a key must be followed by exactly one value, and each begin needs its matching end on
 * every path.
 */
#include "game/ui/ShopScripting.hpp"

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

namespace atl::game {
namespace {

using json::JsonBuilder;

// The cast gives null when nothing is open under the tag or when the open screen is of another
// class, so a caller's null check covers a missing controller too.
template <class Screen>
Screen* Open(UITAG tag) {
    const UIController* manager = UIController::Find();
    return manager ? dynamic_cast<Screen*>(manager->FindOpen(tag)) : nullptr;
}

// Falls back to an empty string, which lets callers write a key first without checking the label.
std::string TextOf(const engine::Ref<engine::Text>& label) {
    const engine::Text* t = label.Get();
    return t ? t->text() : std::string();
}

// False for a missing button, the same answer as for one that is switched off.
bool Interactable(const engine::Ref<engine::Button>& button) {
    const engine::Button* b = button.Get();
    return b && b->interactable();
}

// Looks at the button's object being active and not at whether it can be pressed; see canPlant,
// which needs both.
bool Shown(const engine::Ref<engine::Button>& button) {
    const engine::Button* b = button.Get();
    return b && b->gameObject().activeSelf();
}

// Adds three members to an object that the caller has opened and will close. The id comes from the
// cached record, while name and price are the texts on the labels, so the price is a string.
template <class Entry>
void EntryCommon(JsonBuilder& out, const Entry& entry) {
    out.Key("id");
    out.Int(entry.CacheData.id);
    out.Key("name");
    out.String(TextOf(entry.NameText));
    out.Key("price");
    out.String(TextOf(entry.PriceText));
}

// Writes a complete object, unlike PlainEntries. The quota is passed in from the player record, so
// it can be compared with the count label, which shows what the screen last displayed.
template <class List>
void QuotaShop(JsonBuilder& out, const engine::Ref<engine::Text>& count, std::int32_t quota, const List& entries) {
    out.BeginObject();
    out.Key("count");
    out.String(TextOf(count));
    out.Key("quota");
    out.Int(quota);
    out.Key("slotPrice");
    // Worked out from the quota and not read from a label: quota 20 gives one quota_price, quota
    // 23 gives four.
    out.Int(ShopCommon::SlotPrice(quota));
    out.Key("entries");
    out.BeginArray();
    for (const auto& ref : entries) {
        const auto* entry = ref.Get();
        // Skipping has to happen before BeginObject, or a hidden entry would leave an open object
        // in the array.
        if (!entry || !entry->gameObject().activeSelf()) continue;
        out.BeginObject();
        EntryCommon(out, *entry);
        out.Key("canBuy");
        out.Bool(Interactable(entry->BuyButton));
        // Decided at compile time per entry type: where there is no TimeText, this block is
        // dropped and the two keys are absent. TimeText stands for both labels, so a type that has
        // it needs FoodText as well.
        if constexpr (requires { entry->TimeText; }) {
            out.Key("time");
            out.String(TextOf(entry->TimeText));
            out.Key("food");
            out.String(TextOf(entry->FoodText));
        }
        out.EndObject();
    }
    out.EndArray();
    out.EndObject();
}

// Writes a key and its array with no object around them, so it must be called between BeginObject
// and EndObject. Inactive entries are included here; just null references are skipped.
template <class List>
void PlainEntries(JsonBuilder& out, const List& entries) {
    out.Key("entries");
    out.BeginArray();
    for (const auto& ref : entries) {
        const auto* entry = ref.Get();
        if (!entry) continue;
        out.BeginObject();
        EntryCommon(out, *entry);
        out.EndObject();
    }
    out.EndArray();
}

void Claim(JsonBuilder& out, const engine::Ref<engine::Button>& button, const engine::Ref<engine::Text>& text) {
    // The key goes out before the test, since both branches supply its value: null for a hidden
    // button, an object for a shown one.
    out.Key("claim");
    if (!Shown(button)) {
        out.Null();
        return;
    }
    out.BeginObject();
    out.Key("text");
    out.String(TextOf(text));
    out.Key("ready");
    out.Bool(Interactable(button));
    out.EndObject();
}

// Writes one label as a member of the open object; a missing label still gives its key an empty
// string.
void Value(JsonBuilder& out, std::string_view key, const engine::Ref<engine::Text>& label) {
    out.Key(key);
    out.String(TextOf(label));
}

} // namespace

// Registration touches no screen: the callbacks have no captures and search for their screen
// whenever a dump is made, so it can run before the user interface exists.
void RegisterShopScripting(engine::StateDump& dump) {
    const int base = engine::DumpRank::Screens;
    dump.Register("eggShop", base + 1, [](JsonBuilder& out) {
        const auto* shop = Open<UIEggShop>(UITAG::UIEggShop);
        const PlayerController* player = ShopCommon::Player();
        // Both are checked before QuotaShop opens its object, because the quota lives in the
        // player record and not in the shop.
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
        out.BeginObject();
        out.Key("kind");
        // The shown type is written by name, so readers of the dump do not depend on the enum's
        // numbering.
        out.String(EnumName(shop->ShownType()));
        PlainEntries(out, shop->TileComponentList);
        out.EndObject();
    });
    dump.Register("amberShop", base + 4, [](JsonBuilder& out) {
        const auto* shop = Open<UIAmberShop>(UITAG::UIAmberShop);
        if (!shop) return;
        out.BeginObject();
        PlainEntries(out, shop->TileComponentList);
        out.EndObject();
    });
    dump.Register("purchasePopup", base + 5, [](JsonBuilder& out) {
        const auto* popup = Open<UIPurchasePopup>(UITAG::UIPurchasePopup);
        if (!popup) return;
        out.BeginObject();
        out.Key("rate");
        // The inner object has to be closed before the address members below, or they would end up
        // inside the rate.
        out.BeginObject();
        Value(out, "krv", popup->KRVPrice);
        Value(out, "amber", popup->AmberPrice);
        out.EndObject();
        Value(out, "playerAddress", popup->PlayerAddress);
        Value(out, "depositAddress", popup->AddressText);
        out.EndObject();
    });
    dump.Register("tileLevelUp", base + 6, [](JsonBuilder& out) {
        auto* panel = Open<UITileLevelUp>(UITAG::UITileLevelUp);
        const MapTileTarget* tile = panel ? panel->CacheTileBuilder.Get() : nullptr;
        // Follows the panel to its tile builder and on to the tile's record. A null at any of
        // these steps leaves the section out, even if the panel itself is open.
        const auto data = tile ? tile->TargetTileData() : nullptr;
        if (!data) return;
        out.BeginObject();
        out.Key("id");
        // The record's id is a string while tileid and level are numbers, hence the different
        // calls.
        out.String(data->id);
        out.Key("tileid");
        out.Int(data->tileid);
        out.Key("level");
        out.Int(data->level);
        out.Key("coordinate");
        out.BeginObject();
        out.Key("x");
        out.Int(data->coorx);
        out.Key("y");
        out.Int(data->coory);
        out.EndObject();
        Value(out, "name", panel->NameText);
        Value(out, "levelText", panel->LevelText);
        Value(out, "time", panel->TimeText);
        Value(out, "food", panel->FoodOutputText);
        Value(out, "amberPrice", panel->AmberPriceText);
        Value(out, "seedPrice", panel->SeedPriceText);
        out.Key("canLevelUp");
        out.Bool(Interactable(panel->LevelUpButton));
        out.Key("canPlant");
        // A button can be interactable while its object is inactive, so visibility is tested as
        // well.
        out.Bool(Shown(panel->PlantButton) && Interactable(panel->PlantButton));
        Claim(out, panel->ClaimButton, panel->ClaimButtonText);
        out.Key("pictures");
        out.BeginArray();
        // Each image gives one string, empty when it has no sprite, so the array keeps the length
        // and order of GroundImages.
        for (const engine::Image* image : panel->GroundImages())
            out.String(image->sprite() ? image->sprite()->path : std::string());
        out.EndArray();
        out.EndObject();
    });
    dump.Register("animalLevelUp", base + 7, [](JsonBuilder& out) {
        const auto* panel = Open<UIAnimalLevelUp>(UITAG::UIAnimalLevelUp);
        // The reference is bound to a temporary made by the conditional, whose life it extends to
        // the end of the callback; a closed panel gives null.
        const auto& animal = panel ? panel->CacheAnimalData : nullptr;
        if (!animal) return;
        out.BeginObject();
        out.Key("id");
        out.String(animal->id);
        out.Key("animalid");
        out.Int(animal->animalid);
        out.Key("level");
        out.Int(animal->level);
        out.Key("alive");
        out.Bool(animal->isalive);
        Value(out, "name", panel->NameText);
        Value(out, "levelText", panel->LevelText);
        Value(out, "time", panel->TimeText);
        Value(out, "amber", panel->AmberOutputText);
        Value(out, "amberPrice", panel->AmberPriceText);
        Value(out, "foodPrice", panel->FoodPriceText);
        Value(out, "friendship", panel->FriendshipText);
        Value(out, "health", panel->HealthPercentText);
        Value(out, "satiety", panel->SatietyText);
        out.Key("canLevelUp");
        out.Bool(Interactable(panel->LevelUpButton));
        out.Key("feed");
        // Both branches must write a value for the key above: an object while the feed button is
        // shown, null while it is hidden.
        if (Shown(panel->FeedButton)) {
            out.BeginObject();
            out.Key("canFeed");
            out.Bool(Interactable(panel->FeedButton));
            out.EndObject();
        } else {
            out.Null();
        }
        Claim(out, panel->ClaimButton, panel->ClaimButtonText);
        out.Key("tombstone");
        // False when the panel has no tombstone object as well as when that object is inactive.
        out.Bool(panel->Tombstone && panel->Tombstone->activeSelf());
        out.Key("strip");
        out.BeginArray();
        for (const auto& ref : panel->AnimalList) {
            const auto* entry = ref.Get();
            // Entries that hold no animal are passed over before an object is opened, so the strip
            // lists filled places and can be shorter than AnimalList.
            if (!entry || !entry->CacheData) continue;
            out.BeginObject();
            out.Key("id");
            out.String(entry->CacheData->id);
            out.Key("level");
            out.Int(entry->CacheData->level);
            out.Key("selected");
            // Selection is read from the entry's Foot object being active; an entry without one
            // counts as not selected.
            out.Bool(entry->Foot && entry->Foot->gameObject().activeSelf());
            out.EndObject();
        }
        out.EndArray();
        out.EndObject();
    });
}

} // namespace atl::game
