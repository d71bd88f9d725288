/*
 * Describes the screen manager's state as JSON for a state dump and lets a script wait for a
 * screen to open. The two registration functions only hand over lambdas; those that need the
 * UIController look it up when they run, so no manager or screen is held between calls.
 * OpenScreens serves both the `screens` section and the `screen` condition, which therefore agree
 * on what counts as open. WriteOpenScreen then walks each open screen's labels and buttons and
 * adds the target for a UIMapInfo.
 */
#include "game/ui/ScreenDump.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/json/JsonBuilder.hpp"
#include "engine/script/EngineDumpSections.hpp"
#include "engine/script/StateDump.hpp"
#include "engine/script/WaitConditions.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/UIController.hpp"
#include "game/ui/UIMain.hpp"
#include "game/ui/UIMapInfo.hpp"

#include <array>
#include <charconv>
#include <string>
#include <vector>

namespace atl::game {
namespace {

/// After the shops' and the level-up panels' sections.
constexpr int kMainScreenRank = engine::DumpRank::Screens + 8;

/// The class names of the game's screens (two differ from their tags; the
/// tutorial panel has no class of its own and goes by its tag).
constexpr std::array<std::string_view, 24> kScreenNames{
    "UIMain",          "UITileShop",  "UIMapInfo",   "UITileLevelUp",     "UIAnimalLevelUp", "UIMission",
    "UIDailyBonus",    "UIGameboy",   "UIGameBoy",   "UIEggShop",         "UITextPopUp",     "UITextPopup",
    "UIBind",          "UITrade",     "UIAmberShop", "UIPurchasePopup",   "UILoading",       "UINewbie",
    "UISetting",       "UIMerchandiseShop", "UIIndex", "UIEventPopup",    "UIMail",          "UIMailText",
};

// The match is exact and case-sensitive: "UIGameboy" and "UIGameBoy" both pass because the table
// holds both spellings, while "uigameboy" fails. A new screen needs an entry in kScreenNames
// before this accepts its name.
bool IsScreenName(std::string_view name) {
    for (std::string_view n : kScreenNames)
        if (n == name) return true;
    return false;
}

// Either name is enough, so a script may use the class or the tag where the two are spelled
// differently.
bool Matches(const UIControllerBasic& screen, std::string_view name) {
    return screen.ClassName() == name || EnumName(screen.uiTag) == name;
}

// Looks at the manager's direct children only, and takes those that are active along with all
// their parents and carry a UIControllerBasic. The list holds plain pointers that own nothing, so
// use it at once and don't store it.
std::vector<UIControllerBasic*> OpenScreens(const UIController& manager) {
    std::vector<UIControllerBasic*> open;
    // In drawing order: the manager's children back to front.
    const engine::Transform& t = manager.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        engine::GameObject& child = t.GetChild(i).gameObject();
        if (!child.activeInHierarchy()) continue;
        if (auto* screen = child.GetComponent<UIControllerBasic>()) open.push_back(screen);
    }
    return open;
}

void WriteScreenName(json::JsonBuilder& out, const UIControllerBasic& screen) {
    out.Field("class", screen.ClassName());
    out.Field("tag", EnumName(screen.uiTag));
}

/// The map info panel's target: the tile or the animal it shows, or null.
void WriteTarget(json::JsonBuilder& out, const UIMapInfo& info) {
    // The tile is asked for first, so it wins if both targets are set. A target whose record is
    // missing still reports its kind, as in {"kind": "tile"} with no other field.
    if (const MapTileTarget* tile = info.TargetTileBuilder()) {
        out.Object("target", [&] {
            out.Field("kind", "tile");
            if (const auto data = tile->TargetTileData()) {
                out.Fields<&TileData::tileid>(*data);
                out.Field("coordinate", data->Coordinate());
            }
        });
    } else if (const MapAnimalTarget* animal = info.TargetAnimal()) {
        out.Object("target", [&] {
            out.Field("kind", "animal");
            if (const auto data = animal->TargetAnimalData()) out.Fields<&AnimalData::animalid>(*data);
        });
    } else {
        out.Field("target", nullptr);
    }
}

void WriteOpenScreen(json::JsonBuilder& out, UIControllerBasic& screen) {
    out.Object([&] {
        WriteScreenName(out, screen);
        std::vector<engine::Text*> labels;
        screen.gameObject().GetComponentsInChildren(labels);
        // A disabled or empty label adds no entry, so an index in this array is not the index of
        // the Text in the screen. Captions of buttons turn up here too, since the search covers
        // the whole screen.
        out.Sequence("labels", labels, [](json::JsonBuilder& out, const engine::Text* label) {
            if (label->enabled() && !label->text().empty()) out.Value(label->text());
        });
        std::vector<engine::Button*> buttons;
        screen.gameObject().GetComponentsInChildren(buttons);
        out.Sequence("buttons", buttons, [](json::JsonBuilder& out, const engine::Button* button) {
            // Leaving before the object is opened keeps a disabled button from adding an empty
            // entry.
            if (!button->enabled()) return;
            out.Object([&] {
                out.Field("name", button->gameObject().name());
                // The first Text found on the button or below it counts as the caption; a button
                // without one gets an empty string, so the field is present either way.
                const auto* label = button->gameObject().GetComponentInChildren<engine::Text>();
                out.Field("text", label ? label->text() : std::string());
                out.Field("interactable", button->interactable());
            });
        });
        // Other screens get no `target` key, whereas a map info panel without a target gets a null
        // one.
        if (const auto* info = dynamic_cast<const UIMapInfo*>(&screen)) WriteTarget(out, *info);
    });
}

/// A counter as the player reads it: its number when the label shows a whole
/// number, else its text (so a counter gone wrong still shows what it says),
/// null without a label.
void WriteCounter(json::JsonBuilder& out, std::string_view key, const engine::Ref<engine::Text>& label) {
    const engine::Text* text = label.Get();
    if (!text) {
        out.Field(key, nullptr);
        return;
    }
    const std::string& shown = text->text();
    std::int64_t value = 0;
    // from_chars reports where it stopped, and the number counts only if that is the very end.
    // "120" is written as the number 120; "1,250" stops at the comma after the 1 and stays text,
    // as do an empty label and a value too large for 64 bits.
    const auto [end, error] = std::from_chars(shown.data(), shown.data() + shown.size(), value);
    if (!shown.empty() && error == std::errc() && end == shown.data() + shown.size())
        out.Field(key, value);
    else
        out.Field(key, shown);
}

} // namespace

void RegisterScreenDump(engine::StateDump& dump) {
    dump.Register("screens", engine::DumpRank::Screens, [](json::JsonBuilder& out) {
        UIController* manager = UIController::TryGet();
        if (!manager) return;
        out.Object([&] {
            out.Field("mode", GameModeName(manager->gameMode()));
            // The stack holds references that can come up empty; those are skipped, so the array
            // may be shorter than UIStack.
            out.Sequence("stack", manager->UIStack, [](json::JsonBuilder& out, const auto& ref) {
                if (const UIControllerBasic* screen = ref.Get()) out.Object([&] { WriteScreenName(out, *screen); });
            });
            out.Sequence("open", OpenScreens(*manager),
                         [](json::JsonBuilder& out, UIControllerBasic* screen) { WriteOpenScreen(out, *screen); });
        });
    });
    dump.Register("mainScreen", kMainScreenRank, [](json::JsonBuilder& out) {
        const UIController* manager = UIController::TryGet();
        // One null test covers three cases: no manager, the main screen not open, and an open
        // screen that is not a UIMain, because dynamic_cast turns both a null pointer and a wrong
        // type into null.
        const auto* main = manager ? dynamic_cast<const UIMain*>(manager->FindOpen(UITAG::UIMain)) : nullptr;
        if (!main) return;
        out.Object([&] {
            WriteCounter(out, "amber", main->AmberText);
            WriteCounter(out, "food", main->FoodText);
            WriteCounter(out, "seed", main->SeedText);
            const engine::Text* battery = main->BatteryText.Get();
            out.Field("battery", battery ? &battery->text() : nullptr);
            // The red dots as the player sees them on the menu.
            auto shown = [](const engine::Ref<engine::GameObject>& dot) {
                const engine::GameObject* object = dot.Get();
                // A dot whose own flag is on but whose parent is inactive counts as not shown, and
                // so does a missing dot.
                return object && object->activeInHierarchy();
            };
            out.Object("redDots", [&] {
                out.Field("mission", shown(main->MissionRedDot));
                out.Field("dailyBonus", shown(main->DailyBonusRedDot));
                out.Field("index", shown(main->IndexRedDot));
                out.Field("menu", shown(main->MenuRedDot));
            });
        });
    });
}

void RegisterScreenWaits(engine::WaitConditions& conditions) {
    conditions.Register(
        "screen",
        {.check = [](std::string_view name) -> std::string {
             // An empty string means the name is accepted; anything else is the error message.
             if (IsScreenName(name)) return {};
             return "unknown screen \"" + std::string(name) + "\"";
         },
         .holds =
             [](std::string_view name) {
                 const UIController* manager = UIController::TryGet();
                 if (!manager) return false;
                 for (const UIControllerBasic* screen : OpenScreens(*manager))
                     if (Matches(*screen, name)) return true;
                 return false;
             },
         .describe = [] {
             const UIController* manager = UIController::TryGet();
             // The lambda's return type is deduced, so both returns must be std::string; a bare
             // literal here would not compile.
             if (!manager) return std::string("there is no screen manager");
             std::string open;
             for (const UIControllerBasic* screen : OpenScreens(*manager)) {
                 if (!open.empty()) open += ", ";
                 open += screen->ClassName();
             }
             return open.empty() ? std::string("no screen is open") : "open screens: " + open;
         }});
}

} // namespace atl::game
