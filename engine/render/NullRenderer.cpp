/*
 * Records draw calls instead of drawing and answers size questions without a graphics library.
 * Sprites, texts and triangles are dropped when the next frame begins, while the counters, scrolls
 * and strips add up over the whole run. Picture sizes come from file headers and are remembered
 * per path; text sizes come from fixed character widths fed to the line breaker.
 */
#include "engine/render/NullRenderer.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"
#include "engine/render/TextLayout.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>

namespace atl::engine {

namespace {

/// PNG: width and height are the big-endian words after the IHDR tag.
Vec2 PngSize(std::ifstream& in) {
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    // A file too short or without the PNG letters yields a zero size.
    if (in.gcount() < 24 || head[1] != 'P' || head[2] != 'N' || head[3] != 'G') return {};
    auto word = [&](int at) {
        // Bytes 0, 0, 1, 44 give 256 + 44 = 300.
        return static_cast<float>((head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]);
    };
    return {word(16), word(20)};
}

float SvgAttribute(std::string_view svg, std::string_view name) {
    // The leading space keeps "width" from matching inside "stroke-width".
    const std::string key = " " + std::string(name) + "=\"";
    const auto at = svg.find(key);
    if (at == std::string_view::npos) return 0;
    const char* begin = svg.data() + at + key.size();
    float value = 0;
    // Parsing stops at the first character that is not part of the number, so "64px" gives 64.
    const auto [ptr, ec] = std::from_chars(begin, svg.data() + svg.size(), value);
    return ec == std::errc() ? value : 0;
}

/// SVG: the width and height attributes of the root element.
Vec2 SvgSize(std::ifstream& in) {
    // The root tag is looked for in the first 2048 bytes; beyond them it counts as absent.
    std::string head(2048, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    const auto root = head.find("<svg");
    if (root == std::string::npos) return {};
    const auto close = head.find('>', root);
    const std::string_view element = std::string_view(head).substr(root, close == std::string::npos ? std::string::npos : close - root);
    return {SvgAttribute(element, "width"), SvgAttribute(element, "height")};
}

} // namespace

void NullRenderer::BeginFrame(int, int, Color) {
    ResetClips();
    sprites_.clear();
    spriteClips_.clear();
    texts_.clear();
    triangles_.clear();
}

void NullRenderer::DrawTriangles(const TriangleDraw& t) {
    // Vertices and indices are copied, so the caller's buffers may go after the call; the texture
    // is kept as a pointer and must outlive the record.
    triangles_.push_back({t.texture, {t.vertices.begin(), t.vertices.end()}, {t.indices.begin(), t.indices.end()}});
}

void NullRenderer::DrawText(const TextDraw& text) {
    texts_.push_back({std::string(text.text), text.format, text.rect, text.color});
}

Vec2 NullRenderer::TextureSize(const Texture& texture) {
    const std::string key = texture.file.string();
    if (auto it = sizes_.find(key); it != sizes_.end()) return it->second;
    std::ifstream in(texture.file, std::ios::binary);
    Vec2 size;
    if (in) size = texture.file.extension() == ".svg" ? SvgSize(in) : PngSize(in);
    // A file that cannot be read is remembered with a zero size and not tried again.
    sizes_.emplace(key, size);
    return size;
}

float NullRenderer::LineWidth(std::string_view line, int size) {
    float width = 0;
    for (std::size_t i = 0; i < line.size();) {
        const char32_t c = DecodeUtf8(line, i);
        // Marks sit on the letter before them and add no width.
        if (IsCombiningMark(c)) continue;
        // At size 20, two Latin letters and one Chinese character measure 10 + 10 + 20 = 40.
        width += IsCjk(c) ? static_cast<float>(size) : static_cast<float>(size) * 0.5f;
    }
    return width;
}

TextMetrics NullRenderer::MeasureText(std::string_view text, const TextFormat& format, float wrapWidth) {
    bool cut = false;
    const auto lines = BreakLines(text, format.wrap ? wrapWidth : 0,
                                  [&](std::string_view l) { return LineWidth(l, format.size); }, &cut);
    TextMetrics m;
    m.lines = static_cast<int>(lines.size());
    m.cutWords = cut;
    for (const auto& line : lines) m.width = std::max(m.width, line.width);
    // Two lines at size 20 with spacing 1 are 2 * 20 * 1.2 = 48 high.
    m.height = static_cast<float>(m.lines) * static_cast<float>(format.size) * 1.2f * format.lineSpacing;
    return m;
}

bool NullRenderer::SaveScreenshot(const std::filesystem::path& file) {
    Log::Warning("render: no screenshot from the null renderer (" + file.string() + ")");
    return false;
}

} // namespace atl::engine
