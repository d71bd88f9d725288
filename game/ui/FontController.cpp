/*
 * Chooses the font and the style for a text from its language and kind. GetFont makes sure the
 * font set exists through Init, maps the language to a group, and takes the kind's font from that
 * group's row. GetFontStyle is independent of the font set and needs no Init.
 */
#include "game/ui/FontController.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"

namespace atl::game {

void FontController::Init() {
    // Makes repeated calls cheap, which GetFont relies on as it calls Init each time.
    if (Facade) return;
    auto original = engine::Resources::Load<engine::Template>(FontFacade::ResourcePath);
    if (!original) {
        // Without the resource the defaults of the font set still name every font.
        engine::Log::Warning("FontController: no FontFacade resource; using the built-in font set");
        Facade = BuildFontFacade(&transform())->GetComponent<FontFacade>();
        return;
    }
    // If no instance or no FontFacade component results, Facade stays empty and the next call
    // tries again; GetFont then returns a default-constructed font.
    if (engine::GameObject* instance = engine::Instantiate(original, &transform()))
        Facade = instance->GetComponent<FontFacade>();
}

engine::Font FontController::GetFont(SystemLanguage language, TextType textType) {
    Init();
    const FontFacade* f = Facade.Get();
    if (!f) return {};
    enum class Group { Default, CH, JP, KR, Thai };
    Group group = Group::Default;
    switch (language) {
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified:
    case SystemLanguage::ChineseTraditional: group = Group::CH; break;
    case SystemLanguage::Japanese: group = Group::JP; break;
    case SystemLanguage::Korean: group = Group::KR; break;
    case SystemLanguage::Thai: group = Group::Thai; break;
    default: break;
    }
    struct Row {
        const engine::Font *content, *title, *number, *button, *label;
    };
    // The rows must stay in the order of Group, whose value is the index: Korean gives KR, which
    // is 3, and so the fourth row.
    const Row rows[] = {
        {&f->DefaultContent, &f->DefaultTitle, &f->DefaultNumber, &f->DefaultButton, &f->DefaultLabel},
        {&f->CHContent, &f->CHTitle, &f->CHNumber, &f->CHButton, &f->CHLabel},
        {&f->JPContent, &f->JPTitle, &f->JPNumber, &f->JPButton, &f->JPLabel},
        {&f->KRContent, &f->KRTitle, &f->KRNumber, &f->KRButton, &f->KRLabel},
        {&f->ThaiContent, &f->ThaiTitle, &f->ThaiNumber, &f->ThaiButton, &f->ThaiLabel},
    };
    const Row& row = rows[static_cast<int>(group)];
    switch (textType) {
    case TextType::Content: return *row.content;
    case TextType::Title: return *row.title;
    case TextType::Number: return *row.number;
    case TextType::Button: return *row.button;
    case TextType::Label: return *row.label;
    case TextType::Arial: return f->Arial;
    }
    // Reached only for a value outside the listed kinds.
    return f->DefaultContent;
}

engine::FontStyle FontController::GetFontStyle(SystemLanguage language, TextType textType) {
    // Tested before the kind, so a Japanese title is normal while a Korean one is bold.
    if (language == SystemLanguage::Japanese || language == SystemLanguage::Thai) return engine::FontStyle::Normal;
    switch (textType) {
    case TextType::Title:
    case TextType::Number:
    case TextType::Button:
    case TextType::Label: return engine::FontStyle::Bold;
    default: return engine::FontStyle::Normal;
    }
}

} // namespace atl::game
