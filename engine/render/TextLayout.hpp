#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace atl::engine {

struct TextLine {
    std::string text;
    float width = 0;
};

/// Pixel width of one line of text in some font.
using LineMeasure = std::function<float(std::string_view)>;

/// Splits `text` into lines: at every '\n', and, when `wrapWidth` is above 0,
/// wherever the next word would pass `wrapWidth`. Words are broken at spaces;
/// Thai, written without spaces, between the words libthai's dictionary finds
/// (between syllable-like clusters when no dictionary is installed); Chinese,
/// Japanese and Korean between any two characters, except before closing
/// punctuation, small kana and the prolonged-sound mark, or after an opening
/// bracket. Never before a combining mark. A word wider than the whole line is
/// broken between characters (and `cutWords`, when given, is set). Spaces at
/// the end of a broken line are dropped. Empty text gives no line.
[[nodiscard]] std::vector<TextLine> BreakLines(std::string_view text, float wrapWidth,
                                               const LineMeasure& measure, bool* cutWords = nullptr);

/// Reads the code point at `index` and moves `index` past it; a malformed
/// sequence reads as U+FFFD and skips one byte.
[[nodiscard]] char32_t DecodeUtf8(std::string_view text, std::size_t& index);

/// Marks that attach to the character before them (Thai vowels and tones
/// above and below, general combining diacritics).
[[nodiscard]] bool IsCombiningMark(char32_t c);
/// Characters of scripts that may break between any two characters.
[[nodiscard]] bool BreaksAnywhere(char32_t c);
[[nodiscard]] bool IsThai(char32_t c);
[[nodiscard]] bool IsCjk(char32_t c);

} // namespace atl::engine
