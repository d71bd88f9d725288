/*
 * Checks BreakLines and DecodeUtf8 against a made-up ruler in which a character takes 10 px and a
 * combining mark takes none, so the expected lines can be counted by hand. Most tests run tables
 * of text, width and expected lines through small helpers that keep just the line texts. The
 * optional cut flag of BreakLines tells whether a word had to be split because it was wider than
 * the line, and the Thai tests rely on it to tell forced splits from wrong ones. One test takes
 * its input from a CSV table in the source tree and maps the lines back to byte offsets in the
 * text, to see where the breaks fell.
 */
#include "engine/render/TextLayout.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

using namespace atl::engine;

namespace {

/// Every character (code point, marks excluded) is 10 pixels wide.
float Measure(std::string_view s) {
    float w = 0;
    // The loop has no step of its own: DecodeUtf8 moves i past the character it has read. Adding
    // an increment here would skip bytes and start reading in the middle of a character.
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
    // A width of 0 turns wrapping off. Otherwise a line takes as much as fits, and an exact fit
    // counts as fitting: at 100 px "harvest the" would need 110, so "harvest" stands alone, and
    // "the field" with its 90 px goes on the next line.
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
        {"Thai keeps its words whole", "ถึงเวลา", 40, {"ถึง", "เวลา"}},
        {"Thai leading vowel stays with the next consonant", "ถึงเวลา", 30, {"ถึง", "เว", "ลา"}},
        {"CRLF counts as one break", "a\r\nb", 100, {"a", "b"}},
        {"Latin sentence unchanged", "Remove it for good?", 90, {"Remove it", "for good?"}},
        {"Latin punctuation stays with its word", "Yes, go!", 40, {"Yes,", "go!"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Lines(c.text, c.width), c.lines) << c.name;
    // Empty text gives no lines at all, unlike an empty paragraph between two newlines, which
    // keeps an empty line.
    EXPECT_TRUE(BreakLines("", 100, Measure).empty());
}

std::vector<std::string> ThaiLinesOf(std::string_view text, float width, bool* cut = nullptr) {
    std::vector<std::string> out;
    for (auto& l : BreakLines(text, width, Measure, cut)) out.push_back(l.text);
    return out;
}

TEST(TextLayout, BreaksThaiOnlyBetweenWords) {
    struct Case {
        const char* name;
        std::string_view text;
        float width;
        std::vector<std::string> lines;
    };
    // Widths count 10 px per character, marks above and below excluded.
    const Case cases[] = {
        {"sentence with a space", "แลกไม่สำเร็จ โปรดลองใหม่ภายหลัง", 60,
         {"แลกไม่", "สำเร็จ", "โปรด", "ลองใหม่", "ภายหลัง"}},
        {"wider lines take several words", "แลกไม่สำเร็จ โปรดลองใหม่ภายหลัง", 100,
         {"แลกไม่สำเร็จ", "โปรดลองใหม่", "ภายหลัง"}},
        {"no space at all", "ใช้โควตาแลกเปลี่ยนของวันนี้หมดแล้ว", 80,
         {"ใช้โควตา", "แลกเปลี่ยน", "ของวันนี้", "หมดแล้ว"}},
        // Between characters this would give "กลับมาให" and "ม่พรุ่งนี้นะ".
        {"new stays whole", "กลับมาใหม่พรุ่งนี้นะ", 70, {"กลับมา", "ใหม่พรุ่งนี้", "นะ"}},
        {"Thai next to Latin", "แลกเป็นโทเค็น KRV ได้", 70, {"แลกเป็น", "โทเค็น", "KRV ได้"}},
        {"punctuation after Thai stays", "ต้องการลบถาวรใช่ไหม?", 90, {"ต้องการลบ", "ถาวรใช่", "ไหม?"}},
    };
    for (const Case& c : cases) {
        // Starts as true, so the check below also proves that BreakLines clears the flag when
        // nothing was cut.
        bool cut = true;
        EXPECT_EQ(ThaiLinesOf(c.text, c.width, &cut), c.lines) << c.name;
        EXPECT_FALSE(cut) << c.name;
    }
}

TEST(TextLayout, CutsAThaiWordWiderThanTheLineBetweenClusters) {
    // แลกเปลี่ยน is 80 px: it must still be broken rather than overflow, and
    // never between a leading vowel and its consonant nor before a mark.
    bool cut = false;
    const auto lines = ThaiLinesOf("แลกเปลี่ยน", 30, &cut);
    // Each line holds up to three counted characters: แลก is 30 px, เปลี่ is also 30 because its
    // two marks add nothing, and ยน takes the last 20.
    EXPECT_EQ(lines, (std::vector<std::string>{"แลก", "เปลี่", "ยน"}));
    EXPECT_TRUE(cut);
    for (const auto& l : lines) EXPECT_LE(Measure(l), 30) << l;
}

TEST(TextLayout, KeepsCjkPunctuationWithItsLine) {
    struct Case {
        const char* name;
        std::string_view text;
        float width;
        std::vector<std::string> lines;
    };
    // A character that may not start a line pulls the one before it down with it. In the first
    // case nine characters fill the 90 px exactly, but ？ would then open the next line, so か moves
    // down too and the first line ends at 80 px.
    const Case cases[] = {
        {"question mark stays with its sentence", "本当に削除しますか？", 90, {"本当に削除します", "か？"}},
        {"comma and full stop", "収穫、時間。終わり", 30, {"収穫、", "時間。", "終わり"}},
        {"opening bracket never ends a line", "收成「時間」", 30, {"收成", "「時", "間」"}},
        {"brackets around one character", "時間（分）です", 30, {"時間", "（分）", "です"}},
        {"small kana never starts a line", "おきゃくさま", 20, {"お", "きゃ", "くさ", "ま"}},
        {"small tsu and prolonged sound", "ちょっとコーヒー", 30, {"ちょっ", "とコー", "ヒー"}},
        {"Korean still breaks anywhere", "정말삭제할까요?", 30, {"정말삭", "제할까", "요?"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Lines(c.text, c.width), c.lines) << c.name;
}

/// The Thai column of the game's own texts.
std::vector<std::string> ThaiTexts() {
    // If the file cannot be opened, the text stays empty and so does the result; the size check in
    // the calling test then fails instead of passing over nothing.
    std::ifstream in(std::string(ATOLL_SOURCE_DIR) + "/assets/tables/constantlocalization.csv", std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    const std::string csv = all.str();
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < csv.size(); ++i) {
        const char ch = csv[i];
        // Inside quotes, commas and line ends belong to the field; outside them they end a field
        // or a row, and carriage returns are dropped.
        if (quoted) {
            // A doubled quote stands for one quote character. The extra step of i skips its second
            // half, which would otherwise be taken for the closing quote.
            if (ch == '"' && i + 1 < csv.size() && csv[i + 1] == '"') field += csv[++i];
            else if (ch == '"') quoted = false;
            else field += ch;
        } else if (ch == '"') {
            quoted = true;
        } else if (ch == ',') {
            rows.back().push_back(std::move(field));
            // A moved-from string is valid but its content is unspecified, so it is emptied before
            // the next field is gathered.
            field.clear();
        } else if (ch == '\n') {
            rows.back().push_back(std::move(field));
            field.clear();
            // A newline at the end of the file leaves an empty last row, which the column check
            // below passes over.
            rows.emplace_back();
        } else if (ch != '\r') {
            field += ch;
        }
    }
    if (!field.empty()) rows.back().push_back(std::move(field));
    std::vector<std::string> thai;
    if (rows.empty()) return thai;
    // Starts one past the last header, so without a "Thai" header rows no longer than the header
    // row give no text.
    std::size_t column = rows.front().size();
    for (std::size_t k = 0; k < rows.front().size(); ++k) {
        if (rows.front()[k] == "Thai") column = k;
    }
    for (std::size_t r = 1; r < rows.size(); ++r) {
        if (column < rows[r].size() && !rows[r][column].empty()) thai.push_back(rows[r][column]);
    }
    return thai;
}

TEST(TextLayout, NeverSplitsAWordOfTheGamesThaiTexts) {
    const auto texts = ThaiTexts();
    ASSERT_GT(texts.size(), 50u);
    // Words of the table; a line may end before or after them, never inside.
    const std::vector<std::string_view> words = {
        "ใหม่", "ต้องการ", "แลกเปลี่ยน", "กระเป๋า", "สำเร็จ", "โควตา", "ภายหลัง", "พรุ่งนี้", "สัปดาห์",
        "อำพัน", "ปรับปรุง", "กรุณา", "ช่องว่าง", "แบตเตอรี่", "สามารถ", "เดือน", "ร้าน", "เพิ่ม",
        "ภารกิจ", "กิจกรรม", "จดหมาย", "ผลิต", "เพื่อน", "ลิงก์", "ประจำ", "โบนัส"};
    int wordsSeen = 0;
    int cutTexts = 0;
    for (const float width : {90.f, 130.f, 200.f, 320.f}) {
        for (const std::string& text : texts) {
            bool cut = false;
            const auto lines = BreakLines(text, width, Measure, &cut);
            // Find where each line starts in the text: lines are the text in
            // order, less the spaces dropped at the breaks and the newlines.
            std::vector<std::size_t> breaks;
            std::size_t at = 0;
            for (std::size_t k = 0; k < lines.size(); ++k) {
                if (k > 0) {
                    while (at < text.size() && (text[at] == ' ' || text[at] == '\r' || text[at] == '\n')) ++at;
                    // A byte offset into the text, taken after the dropped spaces and newlines, so
                    // it is where the new line's first character stands.
                    breaks.push_back(at);
                }
                // This has to stop the test: after a mismatch, at would no longer point to the
                // right place and the later offsets would mean nothing.
                ASSERT_EQ(text.compare(at, lines[k].text.size(), lines[k].text), 0) << text << " @" << width;
                at += lines[k].text.size();
                // Stands before the skip for cut texts, so the width limit is checked for those as
                // well.
                EXPECT_LE(lines[k].width, width) << lines[k].text;
            }
            while (at < text.size() && text[at] == ' ') ++at;
            ASSERT_EQ(at, text.size()) << text;
            // A run the dictionary leaves whole and the line cannot hold
            // (a loanword like แพ็กแบตเตอรี่ at 90 px) has to be cut somewhere.
            if (cut) {
                ++cutTexts;
                continue;
            }
            for (const std::string_view word : words) {
                for (std::size_t p = text.find(word); p != std::string::npos; p = text.find(word, p + 1)) {
                    // Counted before the width test below, so words too wide for the line are
                    // included in the total.
                    ++wordsSeen;
                    if (Measure(word) > width) continue;  // would have to be cut
                    for (const std::size_t b : breaks) {
                        // Both bounds are strict, since a break right before or right after the
                        // word is fine. For ใหม่, 12 bytes long and found at offset 6, breaks at 6
                        // and 18 pass while one at 7 to 17 fails.
                        EXPECT_FALSE(b > p && b < p + word.size())
                            << "\"" << word << "\" split in \"" << text << "\" at width " << width;
                    }
                }
            }
        }
    }
    EXPECT_GT(wordsSeen, 40);  // the table really holds these words
    EXPECT_LT(cutTexts, 5);    // and the check above was not skipped wholesale
}

TEST(TextLayout, BreaksThaiTheSameOnSeveralThreads) {
    const std::string text = "ให้อาหารสัตว์เพื่อผลิตอำพัน สัตว์ที่อิ่มท้องจะมีความสุขมากขึ้น";
    const auto want = ThaiLinesOf(text, 70);
    std::vector<std::vector<std::string>> got(4);
    std::vector<std::thread> threads;
    // Each thread writes only to its own element, and the vector has its full size before the
    // first thread starts, so the references stay valid and no lock is needed. The results are
    // read after the joins.
    for (auto& g : got) {
        threads.emplace_back([&g, &text] {
            for (int k = 0; k < 20; ++k) g = ThaiLinesOf(text, 70);
        });
    }
    for (auto& t : threads) t.join();
    for (const auto& g : got) EXPECT_EQ(g, want);
    // Makes sure the text really wraps; a single unbroken line would make the comparison above
    // prove little.
    EXPECT_GT(want.size(), 3u);
}

TEST(TextLayout, ReportsTheWidthOfEachLine) {
    const auto lines = BreakLines("ab cdef", 45, Measure);
    ASSERT_EQ(lines.size(), 2u);
    // The space dropped at the break is not measured: "ab" is 20 px, not 30.
    EXPECT_FLOAT_EQ(lines[0].width, 20);
    EXPECT_FLOAT_EQ(lines[1].width, 40);
}

TEST(TextLayout, TellsWhenAWordHadToBeCut) {
    // The flag is shared by the three calls and its expected value flips each time, so a call that
    // failed to set it would be noticed.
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
    // A malformed byte gives one U+FFFD and reading goes on at the very next byte. So C3 28 yields
    // a replacement and then "(", and the overlong form E0 80 AF yields three replacements.
    const std::vector<char32_t> want = {U'a', 0xE9, 0x6536, 0x1F334, 0xFFFD, 0xFFFD, U'(', 0xFFFD, 0xFFFD, 0xFFFD};
    EXPECT_EQ(got, want);
    std::size_t i = 0;
    EXPECT_EQ(DecodeUtf8("\xE6\x94", i), 0xFFFDu);  // cut short
    // Only the first byte is consumed, although the second belonged to the same unfinished
    // character.
    EXPECT_EQ(i, 1u);
}

} // namespace
