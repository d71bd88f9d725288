/*
 * Writes the settings screen's labels and hint state, as shown, into the state dump; the
 * registered callback looks the screen up again on each run, so it holds no pointer between dumps
 * and writes nothing while the screen is closed.
 */
#include "game/ui/SettingDump.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/json/JsonBuilder.hpp"
#include "engine/script/EngineDumpSections.hpp"
#include "engine/script/StateDump.hpp"
#include "game/ui/UIController.hpp"
#include "game/ui/UISetting.hpp"

#include <string>

namespace atl::game {
namespace {

/// After the main screen's counters.
constexpr int kSettingsRank = engine::DumpRank::Screens + 9;

// A label reference that yields null gives an empty string, so its key still appears in the
// section.
std::string TextOf(const engine::Ref<engine::Text>& label) {
    const engine::Text* t = label.Get();
    return t ? t->text() : std::string();
}

} // namespace

void RegisterSettingDump(engine::StateDump& dump) {
    dump.Register("settings", kSettingsRank, [](json::JsonBuilder& out) {
        const UIController* manager = UIController::TryGet();
        // No controller, a closed screen or a screen of another class all end as null here, and
        // the return below comes before anything is written.
        const auto* screen = manager ? dynamic_cast<const UISetting*>(manager->FindOpen(UITAG::UISetting)) : nullptr;
        if (!screen) return;
        out.Object([&] {
            out.Field("music", TextOf(screen->Music));
            out.Field("sound", TextOf(screen->Sound));
            out.Field("account", TextOf(screen->Account));
            out.Field("recommendLink", TextOf(screen->RecommendLink));
            out.Field("giftContent", TextOf(screen->GiftContent));
            const engine::GameObject* panel = screen->InfoPanel.Get();
            out.Field("hintShown", panel && panel->activeSelf());
        });
    });
}

} // namespace atl::game
