#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "records/tables/LanguageOptionType.hpp"
#include "records/tables/SystemLanguage.hpp"
#include "game/ui/ParamSave.hpp"

#include <map>

namespace atl::game {

class PlayerController;

/// Put on a text label: fills it from the content table in the player's
/// language, picks the language's font and style for the label's kind and
/// applies the language's best-fit size bounds. It refreshes when enabled,
/// on ReEnable, and during play by itself whenever the player's language
/// changes.
class TextAdjustment : public engine::Component {
public:
    /// Editor-side setting; not read here.
    LanguageOptionType Language = LanguageOptionType::English;
    ParamSave m_saver;
    std::map<std::int32_t, ParamTank> data;
    /// The language of the last refresh.
    SystemLanguage CurrentLanguage = SystemLanguage::English;

    /// Refreshes now.
    void ReEnable() { Refresh(); }
    /// The first option whose language is `currentLang`; English when none.
    [[nodiscard]] static LanguageOptionType TranslateSystemToCustom(SystemLanguage currentLang);
    /// Sets the text id and kind in one go (template code).
    TextAdjustment* Configure(std::int32_t textId, TextType type) {
        m_saver.TextID = textId;
        m_saver.Type = type;
        return this;
    }

protected:
    void OnEnable() override { Refresh(); }
    void Update() override;

private:
    void Refresh();
    /// The running player controller (TryGet), kept while it lives: every
    /// label asks each frame.
    const PlayerController* RunningPlayer();

    engine::Ref<PlayerController> player_;
};

} // namespace atl::game
