#include "engine/render/TextLayout.hpp"

#include <thai/thbrk.h>
#include <thai/thwbrk.h>

#include <algorithm>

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

/// Characters that must not start a line: closing punctuation and brackets,
/// the prolonged-sound mark, iteration marks and small kana (they belong to
/// the syllable before them).
bool NoBreakBefore(char32_t c) {
    switch (c) {
    case U'、': case U'。': case U'，': case U'．': case U'！': case U'？': case U'）': case U'」':
    case U'』': case U'：': case U'；': case U'ー': case U',': case U'.': case U'!': case U'?':
    case U')': case U':': case U';': case U']': case U'}': case U'］': case U'｝': case U'〉':
    case U'》': case U'】': case U'〕': case U'〗': case U'〙': case U'〛': case U'〟': case U'’':
    case U'”': case U'・': case U'‼': case U'⁇': case U'⁈': case U'⁉': case U'…': case U'‥':
    case U'ゝ': case U'ゞ': case U'ヽ': case U'ヾ': case U'々': case U'〻': case U'｡': case U'､':
    case U'｣': case U'･': case U'ｰ': case U'％': case U'゠': case U'〜': case U'～':
    case 0x0E46:  // Thai repetition mark
    case 0x0E2F:  // Thai abbreviation mark
        return true;
    default:
        break;
    }
    switch (c) {  // small hiragana and katakana
    case U'ぁ': case U'ぃ': case U'ぅ': case U'ぇ': case U'ぉ': case U'っ': case U'ゃ': case U'ゅ':
    case U'ょ': case U'ゎ': case U'ゕ': case U'ゖ': case U'ァ': case U'ィ': case U'ゥ': case U'ェ':
    case U'ォ': case U'ッ': case U'ャ': case U'ュ': case U'ョ': case U'ヮ': case U'ヵ': case U'ヶ':
        return true;
    default:
        break;
    }
    return (c >= 0x31F0 && c <= 0x31FF)    // small katakana for Ainu
        || (c >= 0xFF67 && c <= 0xFF6F);   // half-width small katakana
}

/// Opening brackets and quotes: they must not end a line.
bool NoBreakAfter(char32_t c) {
    switch (c) {
    case U'(': case U'[': case U'{': case U'（': case U'［': case U'｛': case U'「': case U'『':
    case U'〈': case U'《': case U'【': case U'〔': case U'〖': case U'〘': case U'〚': case U'〝':
    case U'‘': case U'“': case U'｢':
        return true;
    default:
        return false;
    }
}

/// Thai vowels written before their consonant: never break after one.
bool IsThaiLeadingVowel(char32_t c) { return c >= 0x0E40 && c <= 0x0E44; }
/// Thai vowels that follow their consonant on the line: never break before one.
bool IsThaiFollowingVowel(char32_t c) { return c == 0x0E30 || c == 0x0E32 || c == 0x0E33 || c == 0x0E45; }

/// libthai's word breaker with its dictionary, one per thread (a breaker
/// keeps state while it works). Loading the dictionary takes a few
/// milliseconds, so it happens once, on the first Thai text a thread lays out.
class ThaiBreaker {
public:
    ThaiBreaker() : brk_(th_brk_new(nullptr)) {}
    ~ThaiBreaker() {
        if (brk_) th_brk_delete(brk_);
    }
    ThaiBreaker(const ThaiBreaker&) = delete;
    ThaiBreaker& operator=(const ThaiBreaker&) = delete;

    static ThaiBreaker& ForThisThread() {
        thread_local ThaiBreaker breaker;
        return breaker;
    }

    /// False when libthai has no dictionary: the caller falls back to breaking
    /// between syllable-like clusters.
    [[nodiscard]] bool ready() const { return brk_ != nullptr; }

    /// Break positions inside `run` (indices of the code point a break goes
    /// before), in increasing order.
    const std::vector<int>& Find(const std::vector<wchar_t>& run) {
        positions_.assign(run.size(), 0);
        text_.assign(run.begin(), run.end());
        text_.push_back(L'\0');
        const int n = th_brk_wc_find_breaks(brk_, text_.data(), positions_.data(), positions_.size());
        positions_.resize(static_cast<std::size_t>(std::max(n, 0)));
        return positions_;
    }

private:
    ThBrk* brk_;
    std::vector<wchar_t> text_;
    std::vector<int> positions_;
};

static_assert(sizeof(wchar_t) == sizeof(thwchar_t), "libthai's wide characters are UCS-4 here");

/// For each byte offset of `para` that starts a character inside a run of
/// Thai: whether the dictionary allows a line break before it. Empty when
/// there is no Thai or no dictionary.
std::vector<bool> ThaiBreakMap(std::string_view para) {
    std::vector<bool> allowed;
    std::vector<wchar_t> run;
    std::vector<std::size_t> offsets;
    ThaiBreaker* breaker = nullptr;
    auto finishRun = [&] {
        if (run.size() > 1) {
            if (!breaker) breaker = &ThaiBreaker::ForThisThread();
            if (!breaker->ready()) return false;
            if (allowed.empty()) allowed.assign(para.size(), false);
            for (const int pos : breaker->Find(run)) {
                if (pos > 0 && static_cast<std::size_t>(pos) < offsets.size()) allowed[offsets[static_cast<std::size_t>(pos)]] = true;
            }
        }
        run.clear();
        offsets.clear();
        return true;
    };
    for (std::size_t i = 0; i < para.size();) {
        const std::size_t at = i;
        const char32_t c = DecodeUtf8(para, i);
        if (IsThai(c)) {
            run.push_back(static_cast<wchar_t>(c));
            offsets.push_back(at);
        } else if (!run.empty() && !finishRun()) {
            return {};
        }
    }
    if (!run.empty() && !finishRun()) return {};
    return allowed;
}

struct Piece {
    std::size_t begin;
    std::size_t end;
};

/// Pieces between break opportunities; a piece keeps its trailing spaces.
std::vector<Piece> SplitPieces(std::string_view para) {
    std::vector<Piece> pieces;
    const std::vector<bool> thaiBreaks = ThaiBreakMap(para);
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
            if (prevSpace && !space) {
                breakHere = true;
            } else if (!thaiBreaks.empty() && IsThai(prev) && IsThai(c)) {
                // Inside a run of Thai only between dictionary words.
                breakHere = thaiBreaks[at];
            } else if (!space && !IsCombiningMark(c) && !NoBreakBefore(c) && !NoBreakAfter(prev) &&
                       !IsThaiLeadingVowel(prev) && !IsThaiFollowingVowel(c) &&
                       (BreaksAnywhere(c) || BreaksAnywhere(prev))) {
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

/// End of the character cluster starting at `i`: a base and its marks, with
/// a Thai leading vowel kept with the consonant after it and a following
/// vowel with the one before it.
std::size_t NextCluster(std::string_view s, std::size_t i, std::size_t end) {
    const char32_t first = DecodeUtf8(s, i);
    if (IsThaiLeadingVowel(first) && i < end) (void)DecodeUtf8(s, i);
    while (i < end) {
        std::size_t peek = i;
        const char32_t c = DecodeUtf8(s, peek);
        if (!IsCombiningMark(c) && !IsThaiFollowingVowel(c)) break;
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
