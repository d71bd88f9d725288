/*
 * Keeps a text label in step with the player's language. Refresh does the work in one pass: it
 * takes over the language, then sets text, font, style and size bounds on the label beside it.
 * Update compares the player's language with the one last applied and calls Refresh only when they
 * differ and the game is in play.
 */
#include "game/ui/TextAdjustment.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Text.hpp"
#include "game/player/PlayerPorts.hpp"
#include "game/player/PlayerController.hpp"
#include "game/tables/TableController.hpp"
#include "game/ui/FontController.hpp"

namespace atl::game {

// The cached reference turns null when the player is destroyed, and the next call looks again.
// While there is no player, each call repeats the lookup and returns null.
const PlayerController* TextAdjustment::RunningPlayer() {
    // Asked by every label every frame: one lookup while the player lives.
    if (const PlayerController* player = player_.Get()) return player;
    player_ = PlayerController::TryGet();
    return player_.Get();
}

// The two enums are paired by name in a table, so neither may be cast to the other. A language
// without a row falls back to English.
LanguageOptionType TextAdjustment::TranslateSystemToCustom(SystemLanguage currentLang) {
    constexpr std::pair<LanguageOptionType, SystemLanguage> kRows[] = {
        {LanguageOptionType::Chinese, SystemLanguage::Chinese},
        {LanguageOptionType::English, SystemLanguage::English},
        {LanguageOptionType::ChineseSimplified, SystemLanguage::ChineseSimplified},
        {LanguageOptionType::Japanese, SystemLanguage::Japanese},
        {LanguageOptionType::Korean, SystemLanguage::Korean},
        {LanguageOptionType::German, SystemLanguage::German},
        {LanguageOptionType::French, SystemLanguage::French},
        {LanguageOptionType::Russian, SystemLanguage::Russian},
        {LanguageOptionType::Spanish, SystemLanguage::Spanish},
        {LanguageOptionType::Portuguese, SystemLanguage::Portuguese},
        {LanguageOptionType::Thai, SystemLanguage::Thai},
    };
    for (const auto& [option, language] : kRows) {
        if (language == currentLang) return option;
    }
    return LanguageOptionType::English;
}

// The language is stored before the label is looked up, so an object without a label still counts
// as refreshed. Without a player the previous language stays in force.
void TextAdjustment::Refresh() {
    if (const PlayerController* player = RunningPlayer(); player && player->PlayerData)
        CurrentLanguage = player->PlayerData->langguage;
    auto* label = gameObject().GetComponent<engine::Text>();
    if (!label) return;
    data = m_saver.GetData();
    const auto key = static_cast<std::int32_t>(TranslateSystemToCustom(CurrentLanguage));
    // Id 0 means the text belongs to other code, such as a price or a counter; font and sizes are
    // still applied below.
    if (m_saver.TextID != 0) {
        if (const TableController* tables = TableController::TryGet())
            label->SetText(tables->GetContentText(m_saver.TextID));
    }
    if (FontController* fonts = FontController::TryGet()) {
        label->SetFont(fonts->GetFont(CurrentLanguage, m_saver.Type));
        label->SetFontStyle(FontController::GetFontStyle(CurrentLanguage, m_saver.Type));
    }
    if (label->resizeTextForBestFit()) {
        if (const auto it = data.find(key); it != data.end()) {
            // A bound of zero or less means "leave as is": MinSize 0 with MaxSize 36 changes only
            // the maximum.
            if (it->second.MinSize > 0) label->SetResizeTextMinSize(it->second.MinSize);
            if (it->second.MaxSize > 0) label->SetResizeTextMaxSize(it->second.MaxSize);
        }
    }
}

void TextAdjustment::Update() {
    // The language is compared first: asking whether the game is in play
    // costs more, and the answer only matters once the language changed.
    const PlayerController* player = RunningPlayer();
    if (!player || !player->PlayerData || player->PlayerData->langguage == CurrentLanguage) return;
    const PlayerFlowPort* flow = CurrentPort<PlayerFlowPort>();
    // Outside play CurrentLanguage stays old, so the difference is found again each frame and the
    // change is applied once play begins.
    if (flow && flow->IsGameplay()) Refresh();
}

} // namespace atl::game
