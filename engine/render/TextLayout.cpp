#include "engine/render/TextLayout.hpp"

namespace atl::engine {

char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    int len = 0;
    char32_t cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < len; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms and surrogates are malformed too.
    static constexpr char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += len;
    return cp;
}

bool IsThai(char32_t c) { return c >= 0x0E00 && c <= 0x0E7F; }

bool IsCjk(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF)      // Hangul jamo
        || (c >= 0x2E80 && c <= 0x9FFF)      // radicals, punctuation, kana, ideographs
        || (c >= 0xAC00 && c <= 0xD7AF)      // Hangul syllables
        || (c >= 0xF900 && c <= 0xFAFF)      // compatibility ideographs
        || (c >= 0xFF00 && c <= 0xFFEF)      // full-width forms
        || (c >= 0x20000 && c <= 0x3FFFF);   // extension planes
}

bool IsCombiningMark(char32_t c) {
    if (c >= 0x0300 && c <= 0x036F) return true;
    if (c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E)) return true;
    if (c >= 0x1AB0 && c <= 0x1AFF) return true;
    if (c >= 0x20D0 && c <= 0x20FF) return true;
    if (c >= 0xFE20 && c <= 0xFE2F) return true;
    if (c == 0x3099 || c == 0x309A) return true;  // kana voicing marks
    return false;
}

bool BreaksAnywhere(char32_t c) { return IsThai(c) || IsCjk(c); }

namespace {

/// Punctuation that must not start a line.
bool NoBreakBefore(char32_t c) {
    switch (c) {
    case U'、': case U'。': case U'，': case U'．': case U'！': case U'？': case U'）': case U'」':
    case U'』': case U'：': case U'；': case U'ー': case U',': case U'.': case U'!': case U'?':
    case U')': case U':': case U';': case 0x0E46:  // Thai repetition mark
        return true;
    default:
        return false;
    }
}

/// Thai vowels written before their consonant: never break after one.
bool IsThaiLeadingVowel(char32_t c) { return c >= 0x0E40 && c <= 0x0E44; }
/// Thai vowels that follow their consonant on the line: never break before one.
bool IsThaiFollowingVowel(char32_t c) { return c == 0x0E30 || c == 0x0E32 || c == 0x0E33 || c == 0x0E45; }

struct Piece {
    std::size_t begin;
    std::size_t end;
};

/// Pieces between break opportunities; a piece keeps its trailing spaces.
std::vector<Piece> SplitPieces(std::string_view para) {
    std::vector<Piece> pieces;
    std::size_t start = 0;
    std::size_t i = 0;
    char32_t prev = 0;
    bool prevSpace = false;
    while (i < para.size()) {
        const std::size_t at = i;
        const char32_t c = DecodeUtf8(para, i);
        const bool space = c == U' ' || c == U'\t' || c == 0x3000;
        bool breakHere = false;
        if (at > start) {
            if (prevSpace && !space) breakHere = true;
            else if (!space && !IsCombiningMark(c) && !NoBreakBefore(c) && !IsThaiLeadingVowel(prev) &&
                     !IsThaiFollowingVowel(c) && (BreaksAnywhere(c) || BreaksAnywhere(prev))) {
                breakHere = true;
            }
        }
        if (breakHere) {
            pieces.push_back({start, at});
            start = at;
        }
        prev = c;
        prevSpace = space;
    }
    if (start < para.size()) pieces.push_back({start, para.size()});
    return pieces;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    if (s.size() >= 3 && s.substr(s.size() - 3) == "\xE3\x80\x80") return TrimRight(s.substr(0, s.size() - 3));
    return s;
}

/// End of the character cluster starting at `i` (a base and its marks).
std::size_t NextCluster(std::string_view s, std::size_t i, std::size_t end) {
    (void)DecodeUtf8(s, i);
    while (i < end) {
        std::size_t peek = i;
        if (!IsCombiningMark(DecodeUtf8(s, peek))) break;
        i = peek;
    }
    return i;
}

void BreakParagraph(std::string_view para, float wrapWidth, const LineMeasure& measure,
                    std::vector<TextLine>& out, bool& cut) {
    if (wrapWidth <= 0) {
        out.push_back({std::string(para), measure(para)});
        return;
    }
    const auto pieces = SplitPieces(para);
    if (pieces.empty()) {
        out.push_back({std::string(), 0});
        return;
    }
    bool& cutAny = cut;
    std::size_t lineStart = pieces.front().begin;
    std::size_t lineEnd = lineStart;
    auto lineText = [&](std::size_t from, std::size_t to) { return TrimRight(para.substr(from, to - from)); };
    auto flush = [&](std::size_t from, std::size_t to) {
        const std::string_view line = lineText(from, to);
        out.push_back({std::string(line), measure(line)});
    };
    for (const Piece& piece : pieces) {
        if (lineEnd == lineStart || measure(lineText(lineStart, piece.end)) <= wrapWidth) {
            lineEnd = piece.end;
        } else {
            flush(lineStart, lineEnd);
            lineStart = piece.begin;
            lineEnd = piece.end;
        }
        // Only a lone piece can be too wide here: cut it between characters,
        // keeping at least one character per line.
        while (measure(lineText(lineStart, lineEnd)) > wrapWidth) {
            std::size_t cut = NextCluster(para, lineStart, lineEnd);
            while (cut < lineEnd) {
                const std::size_t next = NextCluster(para, cut, lineEnd);
                if (measure(para.substr(lineStart, next - lineStart)) > wrapWidth) break;
                cut = next;
            }
            if (cut >= lineEnd) break;
            flush(lineStart, cut);
            lineStart = cut;
            cutAny = true;
        }
    }
    flush(lineStart, lineEnd);
}

} // namespace

std::vector<TextLine> BreakLines(std::string_view text, float wrapWidth, const LineMeasure& measure,
                                 bool* cutWords) {
    std::vector<TextLine> lines;
    bool cut = false;
    if (text.empty()) return lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        BreakParagraph(para, wrapWidth, measure, lines, cut);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    if (cutWords) *cutWords = cut;
    return lines;
}

} // namespace atl::engine
