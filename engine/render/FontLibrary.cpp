/*
 * Turns a language group and text kind into opened SDL_ttf fonts, and a line of mixed scripts into
 * runs that a single font can draw. A request goes from family name to fontconfig match to opened
 * font; faces_ and fallbacks_ keep the matches, open_ keeps the fonts per size. Failures are
 * stored too, so a missing font is searched for and reported once per key. The TTF_Font pointers
 * handed out belong to open_ and last until the library is destroyed.
 */
#include "engine/render/FontLibrary.hpp"

#include "engine/core/Log.hpp"
#include "engine/render/TextLayout.hpp"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

namespace atl::engine {

namespace {

std::string_view LangOf(FontGroup group) {
    switch (group) {
    case FontGroup::Chinese: return "zh-tw";
    case FontGroup::Japanese: return "ja";
    case FontGroup::Korean: return "ko";
    case FontGroup::Thai: return "th";
    case FontGroup::Default: break;
    }
    return "en";
}

bool IsKana(char32_t c) { return c >= 0x3040 && c <= 0x30FF; }
bool IsHangul(char32_t c) { return (c >= 0x1100 && c <= 0x11FF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x3130 && c <= 0x318F); }

} // namespace

FontLibrary::FontLibrary() { FcInit(); }

FontLibrary::~FontLibrary() {
    // Failed opens are stored as null, hence the check. SDL_ttf must still be initialised when
    // this runs.
    for (auto& [key, font] : open_) {
        if (font) TTF_CloseFont(font);
    }
}

std::pair<std::string_view, std::string_view> FontLibrary::FamilyOf(Font font) {
    const std::string_view lang = LangOf(font.group);
    // Tested before the group, so an Arial text in a Japanese font still asks for Arial; its other
    // scripts come from the fallback faces.
    if (font.kind == FontKind::Arial) return {"Arial", "en"};
    switch (font.group) {
    case FontGroup::Chinese: return {"Noto Sans CJK TC", lang};
    case FontGroup::Japanese: return {"Noto Sans CJK JP", lang};
    case FontGroup::Korean: return {"Noto Sans CJK KR", lang};
    case FontGroup::Thai: return {"Noto Sans Thai", lang};
    case FontGroup::Default: break;
    }
    // Digits read best in a face made for them.
    if (font.kind == FontKind::Number) return {"DejaVu Sans", lang};
    return {"Noto Sans", lang};
}

FontFace FontLibrary::Match(std::string_view family, std::string_view lang, bool bold) {
    FontFace face;
    FcPattern* pattern = FcPatternCreate();
    const std::string familyText(family);
    const std::string langText(lang);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyText.c_str()));
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>(langText.c_str()));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    // The pattern holds its own copy of the language set, so ours is released here.
    FcLangSetDestroy(langs);
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    // fontconfig expects both substitutions before a match: the first applies the user's
    // configuration, the second fills in what is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // This gives the closest font, not necessarily the family asked for, so a result does not
    // prove that the family is installed.
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match) {
        FcChar8* file = nullptr;
        int index = 0;
        int weight = FC_WEIGHT_REGULAR;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            // The file name belongs to the match pattern and has to be copied before that is
            // destroyed.
            face.file = reinterpret_cast<const char*>(file);
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) face.index = index;
            if (FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch) {
                // Bold was asked for but the best match is lighter than demibold, so Open has to
                // embolden it.
                face.syntheticBold = bold && weight < FC_WEIGHT_DEMIBOLD;
            }
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    if (!face.valid()) Log::Warning("render: no font found for " + familyText + " (" + langText + ")");
    return face;
}

const FontFace& FontLibrary::Face(Font font, FontStyle style) {
    const auto key = std::make_tuple(static_cast<int>(font.group), static_cast<int>(font.kind), static_cast<int>(style));
    if (auto it = faces_.find(key); it != faces_.end()) return it->second;
    const auto [family, lang] = FamilyOf(font);
    // References into a std::map stay valid as entries are added, so callers may keep the returned
    // face while others are looked up.
    return faces_.emplace(key, Match(family, lang, style == FontStyle::Bold)).first->second;
}

const FontFace& FontLibrary::FallbackFace(char32_t c, Font font, FontStyle style) {
    std::string lang;
    if (IsThai(c)) lang = "th";
    else if (IsHangul(c)) lang = "ko";
    else if (IsKana(c)) lang = "ja";
    else if (IsCjk(c)) lang = font.group == FontGroup::Japanese ? "ja" : font.group == FontGroup::Korean ? "ko" : "zh-tw";
    const bool bold = style == FontStyle::Bold;
    const auto key = std::make_tuple(lang, bold);
    if (auto it = fallbacks_.find(key); it != fallbacks_.end()) return it->second;
    // Characters outside these scripts, such as symbols, leave lang empty and share one DejaVu
    // Sans entry per weight.
    FontFace face = lang.empty() ? Match("DejaVu Sans", "en", bold) : Match("sans-serif", lang, bold);
    return fallbacks_.emplace(key, std::move(face)).first->second;
}

TTF_Font* FontLibrary::Open(const FontFace& face, int pixelSize) {
    if (!face.valid() || pixelSize <= 0) return nullptr;
    // The bold flag is part of the key because the style is set on the TTF_Font itself, which its
    // users share.
    const auto key = std::make_tuple(face.file, face.index, pixelSize, face.syntheticBold);
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    TTF_Font* font = TTF_OpenFontIndex(face.file.c_str(), pixelSize, face.index);
    if (!font) {
        Log::Warning("render: cannot open font " + face.file + ": " + TTF_GetError());
    } else {
        if (face.syntheticBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    }
    open_.emplace(key, font);
    return font;
}

TTF_Font* FontLibrary::Primary(const TextFormat& format) {
    return Open(Face(format.font, format.style), format.size);
}

std::vector<FontRun> FontLibrary::Runs(std::string_view line, const TextFormat& format) {
    std::vector<FontRun> runs;
    TTF_Font* primary = Primary(format);
    if (!primary) return runs;
    TTF_Font* current = nullptr;
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t at = i;
        const char32_t c = DecodeUtf8(line, i);
        TTF_Font* font = primary;
        // Marks, spaces and zero-width spaces stay with the font before them, so a mark is shaped
        // with its base letter and a space does not split a run. In a Latin label, "Hi " followed
        // by a Thai word gives two runs, the space ending the first.
        const bool follows = current && (IsCombiningMark(c) || c == U' ' || c == 0x200B);
        if (follows) {
            font = current;
        } else if (!TTF_GlyphIsProvided32(primary, c)) {
            if (TTF_Font* f = Open(FallbackFace(c, format.font, format.style), format.size);
                f && TTF_GlyphIsProvided32(f, c)) {
                // When the fallback lacks the glyph as well, the primary font keeps the character.
                font = f;
            }
        }
        if (font != current || runs.empty()) {
            runs.push_back({font, {}});
            current = font;
        }
        // DecodeUtf8 has moved i past the character, so its source bytes are copied unchanged.
        runs.back().text.append(line.substr(at, i - at));
        if (IsThai(c)) runs.back().thai = true;
    }
    return runs;
}

void FontLibrary::PrepareRun(const FontRun& run) {
    // Shaping needs the script: Thai vowels and tone marks are placed by the
    // Thai shaper, and nothing tells it the script but us.
    TTF_SetFontScriptName(run.font, run.thai ? "Thai" : "Zyyy");
}

float FontLibrary::LineWidth(std::string_view line, const TextFormat& format) {
    float width = 0;
    for (const FontRun& run : Runs(line, format)) {
        int w = 0;
        int h = 0;
        // Runs may share a TTF_Font, which keeps the script set last, so it is set again before
        // measuring.
        PrepareRun(run);
        if (!run.text.empty() && TTF_SizeUTF8(run.font, run.text.c_str(), &w, &h) == 0) width += static_cast<float>(w);
    }
    return width;
}

} // namespace atl::engine
