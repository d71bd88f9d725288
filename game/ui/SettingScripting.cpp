/*
 * Writes the settings screen's labels and hint state to the state dump as single key and value
 * calls inside one object, and leaves the section unwritten while there is no controller or no
 * open settings screen.
 */
#include "game/ui/SettingScripting.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/json/JsonBuilder.hpp"
#include "engine/script/EngineDumpSections.hpp"
#include "engine/script/StateDump.hpp"
#include "game/ui/UIController.hpp"
#include "game/ui/UISetting.hpp"

namespace atl::game {

void RegisterSettingScripting(engine::StateDump& dump) {
    dump.Register("settings", engine::DumpRank::Screens + 9, [](json::JsonBuilder& out) {
        const UIController* manager = UIController::Find();
        const auto* screen = manager ? dynamic_cast<const UISetting*>(manager->FindOpen(UITAG::UISetting)) : nullptr;
        if (!screen) return;
        // Writes key and value together, so a missing label still gets an empty string and no key
        // is left without its value.
        const auto text = [&](std::string_view key, const engine::Ref<engine::Text>& label) {
            out.Key(key);
            const engine::Text* t = label.Get();
            out.String(t ? t->text() : std::string());
        };
        out.BeginObject();
        text("music", screen->Music);
        text("sound", screen->Sound);
        text("account", screen->Account);
        text("recommendLink", screen->RecommendLink);
        text("giftContent", screen->GiftContent);
        out.Key("hintShown");
        // A missing panel counts as a hidden hint, so the value is false rather than null.
        const engine::GameObject* panel = screen->InfoPanel.Get();
        out.Bool(panel && panel->activeSelf());
        out.EndObject();
    });
}

} // namespace atl::game
