/*
 * Holds the fonts that FontController picks from, each described by a language group and a text
 * kind rather than by a font file. The member initialisers make a newly added component complete,
 * which is why BuildFontFacade sets nothing after adding it.
 */
#pragma once

#include "engine/core/Component.hpp"
#include "engine/render/Font.hpp"

#include <string_view>

namespace atl::engine {
// Forward declarations suffice here, as the header uses both types only through pointers.
class GameObject;
class Transform;
} // namespace atl::engine

namespace atl::game {

/// The game's font set: one font per language group and text kind, plus
/// Arial. Loaded from the resource "FontFacade" by the font controller.
/// The engine finds the actual faces (fontconfig) from these names.
class FontFacade : public engine::Component {
public:
    // FontController loads the template by this path; the resource must carry the same name.
    static constexpr std::string_view ResourcePath = "FontFacade";

    // Used for every language that FontController does not map to a group of its own, so it also
    // serves English.
    engine::Font DefaultContent{engine::FontGroup::Default, engine::FontKind::Content};
    engine::Font DefaultTitle{engine::FontGroup::Default, engine::FontKind::Title};
    engine::Font DefaultNumber{engine::FontGroup::Default, engine::FontKind::Number};
    engine::Font DefaultButton{engine::FontGroup::Default, engine::FontKind::Button};
    engine::Font DefaultLabel{engine::FontGroup::Default, engine::FontKind::Label};
    // Shared by Chinese, ChineseSimplified and ChineseTraditional; the set does not tell them
    // apart.
    engine::Font CHContent{engine::FontGroup::Chinese, engine::FontKind::Content};
    engine::Font CHTitle{engine::FontGroup::Chinese, engine::FontKind::Title};
    engine::Font CHNumber{engine::FontGroup::Chinese, engine::FontKind::Number};
    engine::Font CHButton{engine::FontGroup::Chinese, engine::FontKind::Button};
    engine::Font CHLabel{engine::FontGroup::Chinese, engine::FontKind::Label};
    engine::Font JPContent{engine::FontGroup::Japanese, engine::FontKind::Content};
    engine::Font JPTitle{engine::FontGroup::Japanese, engine::FontKind::Title};
    engine::Font JPNumber{engine::FontGroup::Japanese, engine::FontKind::Number};
    engine::Font JPButton{engine::FontGroup::Japanese, engine::FontKind::Button};
    engine::Font JPLabel{engine::FontGroup::Japanese, engine::FontKind::Label};
    // Thai precedes Korean here, but follows it in FontController's rows. That does no harm, since
    // the rows name the members and do not depend on their order.
    engine::Font ThaiContent{engine::FontGroup::Thai, engine::FontKind::Content};
    engine::Font ThaiTitle{engine::FontGroup::Thai, engine::FontKind::Title};
    engine::Font ThaiNumber{engine::FontGroup::Thai, engine::FontKind::Number};
    engine::Font ThaiButton{engine::FontGroup::Thai, engine::FontKind::Button};
    engine::Font ThaiLabel{engine::FontGroup::Thai, engine::FontKind::Label};
    engine::Font KRContent{engine::FontGroup::Korean, engine::FontKind::Content};
    engine::Font KRTitle{engine::FontGroup::Korean, engine::FontKind::Title};
    engine::Font KRNumber{engine::FontGroup::Korean, engine::FontKind::Number};
    engine::Font KRButton{engine::FontGroup::Korean, engine::FontKind::Button};
    engine::Font KRLabel{engine::FontGroup::Korean, engine::FontKind::Label};
    // Belongs to the default group because GetFont returns it without looking at the language.
    engine::Font Arial{engine::FontGroup::Default, engine::FontKind::Arial};
};

/// The "FontFacade" template: an object with the font set.
engine::GameObject* BuildFontFacade(engine::Transform* parent);

} // namespace atl::game
