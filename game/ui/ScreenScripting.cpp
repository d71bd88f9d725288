/*
 * Gives scripted play its view of the screens: two dump sections and one wait condition,
 * registered together by RegisterScreenScripting. The JSON is written step by step, so each key
 * must be followed by exactly one value and each Begin call by its End on every path; the early
 * returns and skips sit where nothing has been opened yet. The callbacks capture nothing and find
 * the UIController anew when they need it. OpenScreens feeds the `open` array, the wait test and
 * its description alike.
 */
#include "game/ui/ScreenScripting.hpp"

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

/// The class names of the game's screens (two differ from their tags; the
/// tutorial panel has no class of its own and goes by its tag).
constexpr std::array<std::string_view, 24> kScreenNames{
    "UIMain",          "UITileShop",  "UIMapInfo",   "UITileLevelUp",     "UIAnimalLevelUp", "UIMission",
    "UIDailyBonus",    "UIGameboy",   "UIGameBoy",   "UIEggShop",         "UITextPopUp",     "UITextPopup",
    "UIBind",          "UITrade",     "UIAmberShop", "UIPurchasePopup",   "UILoading",       "UINewbie",
    "UISetting",       "UIMerchandiseShop", "UIIndex", "UIEventPopup",    "UIMail",          "UIMailText",
};

// Compares whole names, case included, and knows only the table above. A screen missing from it is
// refused by the `screen` condition's check even while it is open, so extend the table along with
// the screens.
bool IsScreenName(std::string_view name) {
    for (std::string_view n : kScreenNames)
        if (n == name) return true;
    return false;
}

// Compares against the class name first and then the tag's name; a screen without a class of its
// own can be matched only through the second.
bool Matches(const UIControllerBasic& screen, std::string_view name) {
    return screen.ClassName() == name || EnumName(screen.uiTag) == name;
}

// The result is a snapshot for immediate use: the pointers own nothing, and a screen opened or
// closed later does not change the list. Screens nested deeper than the manager's direct children
// are not found.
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

// Writes two fields into an object that the caller has already opened and must close; used for
// both stack entries and open screens.
void WriteScreenName(json::JsonBuilder& out, const UIControllerBasic& screen) {
    out.Key("class");
    out.String(screen.ClassName());
    out.Key("tag");
    out.String(EnumName(screen.uiTag));
}

void WriteOpenScreen(json::JsonBuilder& out, UIControllerBasic& screen) {
    out.BeginObject();
    WriteScreenName(out, screen);
    out.Key("labels");
    out.BeginArray();
    std::vector<engine::Text*> labels;
    screen.gameObject().GetComponentsInChildren(labels);
    for (const engine::Text* label : labels) {
        // Hidden or blank labels are left out altogether, with no null in their place.
        if (label->enabled() && !label->text().empty()) out.String(label->text());
    }
    out.EndArray();
    out.Key("buttons");
    out.BeginArray();
    std::vector<engine::Button*> buttons;
    screen.gameObject().GetComponentsInChildren(buttons);
    for (engine::Button* button : buttons) {
        // Must come before BeginObject, or a disabled button would leave an object open and upset
        // the nesting of all that follows.
        if (!button->enabled()) continue;
        out.BeginObject();
        out.Key("name");
        out.String(button->gameObject().name());
        out.Key("text");
        const auto* label = button->gameObject().GetComponentInChildren<engine::Text>();
        // The text is written even when there is no label, as an empty string, because the key is
        // already out and needs a value.
        out.String(label ? label->text() : std::string());
        out.Key("interactable");
        out.Bool(button->interactable());
        out.EndObject();
    }
    out.EndArray();
    // The cast succeeds only for the map info panel, so the `target` key is absent from every
    // other screen.
    if (const auto* info = dynamic_cast<const UIMapInfo*>(&screen)) {
        out.Key("target");
        if (const MapTileTarget* tile = info->TargetTileBuilder()) {
            out.BeginObject();
            out.Key("kind");
            out.String("tile");
            // The record may be missing although the tile is there; the object then holds only its
            // kind. With a record at coorx 3 and coory 5, the coordinate comes out as {"x": 3,
            // "y": 5}.
            if (const auto data = tile->TargetTileData()) {
                out.Key("tileid");
                out.Int(data->tileid);
                out.Key("coordinate");
                out.BeginObject();
                out.Key("x");
                out.Int(data->coorx);
                out.Key("y");
                out.Int(data->coory);
                out.EndObject();
            }
            out.EndObject();
        } else if (const MapAnimalTarget* animal = info->TargetAnimal()) {
            out.BeginObject();
            out.Key("kind");
            out.String("animal");
            if (const auto data = animal->TargetAnimalData()) {
                out.Key("animalid");
                out.Int(data->animalid);
            }
            out.EndObject();
        } else {
            // The key has been written by now, so "no target" has to be an explicit null.
            out.Null();
        }
    }
    out.EndObject();
}

/// A counter as the player reads it: its number when the label shows a whole
/// number, else its text (so a counter gone wrong still shows what it says),
/// null without a label.
void WriteCounter(json::JsonBuilder& out, std::string_view key, const engine::Ref<engine::Text>& label) {
    // Written before the label is looked at, so each branch below must write exactly one value.
    out.Key(key);
    const engine::Text* text = label.Get();
    if (!text) {
        out.Null();
        return;
    }
    const std::string& shown = text->text();
    std::int64_t value = 0;
    // Parsing must use up the whole text for the counter to be a number. "45" gives 45 and "-3"
    // gives -3, but "45 kg" stops after the 5 and is written as text; so is "+5", because
    // from_chars takes no leading plus sign.
    const auto [end, error] = std::from_chars(shown.data(), shown.data() + shown.size(), value);
    if (!shown.empty() && error == std::errc() && end == shown.data() + shown.size())
        out.Int(value);
    else
        out.String(shown);
}

} // namespace

void RegisterScreenScripting(engine::StateDump& dump, engine::WaitConditions& conditions) {
    dump.Register("screens", engine::DumpRank::Screens, [](json::JsonBuilder& out) {
        UIController* manager = UIController::Find();
        // Without a manager the section ends before it has written anything.
        if (!manager) return;
        out.BeginObject();
        out.Key("mode");
        out.String(GameModeName(manager->gameMode()));
        out.Key("stack");
        out.BeginArray();
        // References that no longer lead to a screen are passed over, so the array lists only
        // screens that still exist.
        for (const auto& ref : manager->UIStack) {
            if (const UIControllerBasic* screen = ref.Get()) {
                out.BeginObject();
                WriteScreenName(out, *screen);
                out.EndObject();
            }
        }
        out.EndArray();
        out.Key("open");
        out.BeginArray();
        for (UIControllerBasic* screen : OpenScreens(*manager)) WriteOpenScreen(out, *screen);
        out.EndArray();
        out.EndObject();
    });
    // The rank is eight above that of the `screens` section.
    dump.Register("mainScreen", engine::DumpRank::Screens + 8, [](json::JsonBuilder& out) {
        const UIController* manager = UIController::Find();
        // A missing manager and a closed main screen both arrive here as null, and a screen of
        // another class becomes null through the cast, so the single test below is enough.
        const auto* main = manager ? dynamic_cast<const UIMain*>(manager->FindOpen(UITAG::UIMain)) : nullptr;
        if (!main) return;
        out.BeginObject();
        WriteCounter(out, "amber", main->AmberText);
        WriteCounter(out, "food", main->FoodText);
        WriteCounter(out, "seed", main->SeedText);
        out.Key("battery");
        const engine::Text* battery = main->BatteryText.Get();
        // Unlike the three counters, the battery is never turned into a number: a label reading
        // "80" is written as the string "80".
        if (battery)
            out.String(battery->text());
        else
            out.Null();
        // The red dots as the player sees them on the menu.
        out.Key("redDots");
        out.BeginObject();
        // The table holds pointers to the references, so nothing is copied, and its order is the
        // order of the keys in the dump.
        const std::pair<std::string_view, const engine::Ref<engine::GameObject>*> dots[] = {
            {"mission", &main->MissionRedDot},
            {"dailyBonus", &main->DailyBonusRedDot},
            {"index", &main->IndexRedDot},
            {"menu", &main->MenuRedDot}};
        for (const auto& [name, dot] : dots) {
            out.Key(name);
            const engine::GameObject* object = dot->Get();
            // An object counts as shown only if its parents are active as well; a reference
            // without an object gives false.
            out.Bool(object && object->activeInHierarchy());
        }
        out.EndObject();
        out.EndObject();
    });
    conditions.Register(
        "screen",
        {.check = [](std::string_view name) -> std::string {
             // Empty means no objection; a name outside the table gets the message below.
             if (IsScreenName(name)) return {};
             return "unknown screen \"" + std::string(name) + "\"";
         },
         .holds =
             [](std::string_view name) {
                 const UIController* manager = UIController::Find();
                 // No manager means the condition does not hold yet, which is not an error: it can
                 // still come true once a manager exists.
                 if (!manager) return false;
                 for (const UIControllerBasic* screen : OpenScreens(*manager))
                     if (Matches(*screen, name)) return true;
                 return false;
             },
         .describe = [] {
             const UIController* manager = UIController::Find();
             if (!manager) return std::string("there is no screen manager");
             std::string open;
             for (const UIControllerBasic* screen : OpenScreens(*manager)) {
                 // The separator goes before each name but the first, giving for example "open
                 // screens: UIMain, UIMission".
                 if (!open.empty()) open += ", ";
                 open += screen->ClassName();
             }
             return open.empty() ? std::string("no screen is open") : "open screens: " + open;
         }});
}

} // namespace atl::game
