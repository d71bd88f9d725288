#pragma once

#include "engine/render/Font.hpp"

#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace atl::engine {

/// A font file and the face in it (the Noto CJK collections hold one face per region).
struct FontFace {
    std::string file;
    int index = 0;
    /// The file has no bold face: embolden it when drawing.
    bool syntheticBold = false;
    [[nodiscard]] bool valid() const { return !file.empty(); }
};

/// One run of a line that a single font draws.
struct FontRun {
    TTF_Font* font = nullptr;
    std::string text;
    bool thai = false;
};

/// Finds the fonts of the game on the system with fontconfig (they are not
/// shipped) and keeps them open per pixel size. Text of another script than
/// its font's (a Thai word in an English label) is drawn with a fallback
/// face for that script. Needs TTF_Init. Main loop only.
class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    /// The family asked of fontconfig for a font and the language it must cover.
    [[nodiscard]] static std::pair<std::string_view, std::string_view> FamilyOf(Font font);

    /// The face fontconfig picks for a font and style; invalid when none.
    [[nodiscard]] const FontFace& Face(Font font, FontStyle style);
    /// The face for a character its font lacks; invalid when none.
    [[nodiscard]] const FontFace& FallbackFace(char32_t c, Font font, FontStyle style);

    /// The face opened at `pixelSize`; null when it cannot be opened.
    [[nodiscard]] TTF_Font* Open(const FontFace& face, int pixelSize);
    /// The primary font of a text format, opened; null when there is none.
    [[nodiscard]] TTF_Font* Primary(const TextFormat& format);

    /// Splits one line into runs of the format's font and fallback fonts.
    [[nodiscard]] std::vector<FontRun> Runs(std::string_view line, const TextFormat& format);
    /// Sets up the run's font for shaping its text; call before sizing or drawing it.
    static void PrepareRun(const FontRun& run);
    /// Width of one line in pixels, as drawn.
    [[nodiscard]] float LineWidth(std::string_view line, const TextFormat& format);

private:
    [[nodiscard]] FontFace Match(std::string_view family, std::string_view lang, bool bold);

    std::map<std::tuple<int, int, int>, FontFace> faces_;
    std::map<std::tuple<std::string, bool>, FontFace> fallbacks_;
    std::map<std::tuple<std::string, int, int, bool>, TTF_Font*> open_;
};

} // namespace atl::engine
