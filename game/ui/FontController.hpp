#pragma once

#include "engine/core/Object.hpp"
#include "engine/render/Font.hpp"
#include "game/common/Singleton.hpp"
#include "records/tables/SystemLanguage.hpp"
#include "game/ui/FontFacade.hpp"
#include "game/ui/TextType.hpp"

namespace atl::game {

/// Which font and style a text of a kind uses in a language. Created on
/// first access; lives across scenes. Main loop only.
class FontController : public Singleton<FontController> {
public:
    /// The font set, loaded on first use.
    engine::Ref<FontFacade> Facade;

    /// Loads the "FontFacade" resource under this object when not done yet.
    void Init();
    /// The font of `textType` in `language`'s group (Chinese, Japanese,
    /// Korean, Thai, or the default group); Arial in every language.
    [[nodiscard]] engine::Font GetFont(SystemLanguage language, TextType textType);
    /// Bold for titles, numbers, buttons and labels, except in Japanese and
    /// Thai; normal otherwise.
    [[nodiscard]] static engine::FontStyle GetFontStyle(SystemLanguage language, TextType textType);
};

} // namespace atl::game
