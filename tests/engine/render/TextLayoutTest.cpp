#include "engine/render/TextLayout.hpp"

#include <gtest/gtest.h>

using namespace atl::engine;

namespace {

/// Every character (code point, marks excluded) is 10 pixels wide.
float Measure(std::string_view s) {
    float w = 0;
    for (std::size_t i = 0; i < s.size();) {
        if (!IsCombiningMark(DecodeUtf8(s, i))) w += 10;
    }
    return w;
}

std::vector<std::string> Lines(std::string_view text, float width) {
    std::vector<std::string> out;
    for (auto& l : BreakLines(text, width, Measure)) out.push_back(l.text);
    return out;
}

TEST(TextLayout, BreaksLinesWhereTheScriptAllows) {
    struct Case {
        const char* name;
        std::string_view text;
        float width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"no wrap keeps one line", "harvest the field", 0, {"harvest the field"}},
        {"breaks at spaces and drops them", "harvest the field", 100, {"harvest", "the field"}},
        {"fits exactly", "abcde fghij", 50, {"abcde", "fghij"}},
        {"newlines always break", "one\ntwo three", 200, {"one", "two three"}},
        {"empty paragraph keeps its line", "a\n\nb", 100, {"a", "", "b"}},
        {"too long word is cut", "abcdefghij", 40, {"abcd", "efgh", "ij"}},
        {"ideographs break anywhere", "收成時間到了", 30, {"收成時", "間到了"}},
        {"closing punctuation stays on its line", "收成時。間到", 30, {"收成", "時。間", "到"}},
        {"Latin word after CJK may move down", "時間abc", 40, {"時間", "abc"}},
        // ถึ is a base and a mark (one 10 px cluster); เ goes before its
        // consonant and า after it, so neither is split from it.
        {"Thai keeps marks and vowels with their consonant", "ถึงเวลา", 40, {"ถึงเว", "ลา"}},
        {"Thai leading vowel stays with the next consonant", "ถึงเวลา", 30, {"ถึง", "เว", "ลา"}},
        {"CRLF counts as one break", "a\r\nb", 100, {"a", "b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Lines(c.text, c.width), c.lines) << c.name;
    EXPECT_TRUE(BreakLines("", 100, Measure).empty());
}

TEST(TextLayout, ReportsTheWidthOfEachLine) {
    const auto lines = BreakLines("ab cdef", 45, Measure);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FLOAT_EQ(lines[0].width, 20);
    EXPECT_FLOAT_EQ(lines[1].width, 40);
}

TEST(TextLayout, TellsWhenAWordHadToBeCut) {
    bool cut = true;
    (void)BreakLines("ab cd", 20, Measure, &cut);
    EXPECT_FALSE(cut);
    (void)BreakLines("abc", 20, Measure, &cut);
    EXPECT_TRUE(cut);
    (void)BreakLines("收成時間", 20, Measure, &cut);  // ideographs break anyway: no cut
    EXPECT_FALSE(cut);
}

TEST(TextLayout, DecodesUtf8AndReplacesMalformedBytes) {
    const std::string text = "a\xC3\xA9\xE6\x94\xB6\xF0\x9F\x8C\xB4\xFF\xC3\x28\xE0\x80\xAF";
    std::vector<char32_t> got;
    for (std::size_t i = 0; i < text.size();) got.push_back(DecodeUtf8(text, i));
    const std::vector<char32_t> want = {U'a', 0xE9, 0x6536, 0x1F334, 0xFFFD, 0xFFFD, U'(', 0xFFFD, 0xFFFD, 0xFFFD};
    EXPECT_EQ(got, want);
    std::size_t i = 0;
    EXPECT_EQ(DecodeUtf8("\xE6\x94", i), 0xFFFDu);  // cut short
    EXPECT_EQ(i, 1u);
}

} // namespace
