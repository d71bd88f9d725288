#pragma once

#include <cstdint>

namespace atl::engine {

/// Language group of a font: each group has fonts that cover its script.
/// Chinese covers Traditional and Simplified text alike.
enum class FontGroup : std::uint8_t { Default, Chinese, Japanese, Korean, Thai };

/// What a text is used for; each kind may have a family of its own. `Arial`
/// is the Arial-like font used whatever the language.
enum class FontKind : std::uint8_t { Content, Title, Number, Button, Label, Arial };

enum class FontStyle : std::uint8_t { Normal, Bold };

/// A font as the game names it: a language group and a text kind. The
/// backend finds the actual face (fontconfig on the desktop).
struct Font {
    FontGroup group = FontGroup::Default;
    FontKind kind = FontKind::Content;
    constexpr bool operator==(const Font&) const = default;
};

/// Where text sits inside its rectangle.
enum class TextAnchor : std::uint8_t {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

/// 0 left, 1 centre, 2 right.
[[nodiscard]] constexpr int HorizontalIndex(TextAnchor a) { return static_cast<int>(a) % 3; }
/// 0 upper, 1 middle, 2 lower.
[[nodiscard]] constexpr int VerticalIndex(TextAnchor a) { return static_cast<int>(a) / 3; }

/// Everything about a text's look but its colour and its place.
struct TextFormat {
    Font font{};
    FontStyle style = FontStyle::Normal;
    /// Pixel size of the font (line height is about 1.2 of it).
    int size = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// Break lines at the width of the rectangle (else one line per '\n').
    bool wrap = true;
    /// Leave out the lines that do not fit the rectangle's height in full.
    bool truncate = false;
    float lineSpacing = 1.0f;
    constexpr bool operator==(const TextFormat&) const = default;
};

} // namespace atl::engine
