// The hand-written CSV splitter against the line pattern itself, run by PCRE2.

#include "game/tables/CsvText.hpp"

#include <gtest/gtest.h>
#include <pcre2.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace atl::game {
namespace {

constexpr std::string_view kLinePattern =
    R"re((((?<x>(?=[,\r\n]+))|"(?<x>([^"]|"")+)"|(?<x>[^,\r\n]+)),?)|((?<=[,])$))re";

// The pattern matched repeatedly, left to right; after an empty match the
// search moves on by one character. Only the groups named x capture.
class PatternSplitter {
public:
    PatternSplitter() {
        pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
        pcre2_set_newline(context, PCRE2_NEWLINE_LF);
        int error = 0;
        PCRE2_SIZE offset = 0;
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kLinePattern.data()), kLinePattern.size(),
                              PCRE2_DUPNAMES | PCRE2_NO_AUTO_CAPTURE, &error, &offset, context);
        pcre2_compile_context_free(context);
        match_ = code_ ? pcre2_match_data_create_from_pattern(code_, nullptr) : nullptr;
    }
    ~PatternSplitter() {
        pcre2_match_data_free(match_);
        pcre2_code_free(code_);
    }
    PatternSplitter(const PatternSplitter&) = delete;
    PatternSplitter& operator=(const PatternSplitter&) = delete;

    [[nodiscard]] bool Ready() const { return code_ && match_; }

    std::vector<std::string> Split(std::string_view line) {
        std::vector<std::string> cells;
        const auto* subject = reinterpret_cast<PCRE2_SPTR>(line.data());
        PCRE2_SIZE start = 0;
        while (start <= line.size()) {
            int rc = pcre2_match(code_, subject, line.size(), start, 0, match_, nullptr);
            if (rc == PCRE2_ERROR_NOMATCH) break;
            if (rc < 0) {
                ADD_FAILURE() << "pcre2_match failed with " << rc;
                break;
            }
            PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match_);
            PCRE2_UCHAR* text = nullptr;
            PCRE2_SIZE length = 0;
            if (pcre2_substring_get_byname(match_, reinterpret_cast<PCRE2_SPTR>("x"), &text, &length) == 0) {
                cells.emplace_back(reinterpret_cast<const char*>(text), length);
                pcre2_substring_free(text);
            } else {
                cells.emplace_back();
            }
            start = ovector[1] == ovector[0] ? ovector[1] + 1 : ovector[1];
        }
        return cells;
    }

private:
    pcre2_code* code_ = nullptr;
    pcre2_match_data* match_ = nullptr;
};

TEST(CsvSplitter, PatternIsTheSeventyOneCharacterOne) {
    EXPECT_EQ(kLinePattern.size(), 71u);
    PatternSplitter oracle;
    ASSERT_TRUE(oracle.Ready());
}

TEST(CsvSplitter, TrickyLinesGiveTheCellsOfThePattern) {
    PatternSplitter oracle;
    ASSERT_TRUE(oracle.Ready());
    struct Case {
        std::string line;
        std::vector<std::string> cells;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"a", {"a"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {",", {"", ""}},
        {",,", {"", "", ""}},
        {",a", {"", "a"}},
        {R"("x,""y""")", {R"(x,""y"")"}},
        {R"("",b)", {R"("")", "b"}},
        {R"("a,b)", {R"("a)", "b"}},
        {R"("a","b")", {"a", "b"}},
        {R"("a" ,b)", {"a", " ", "b"}},
        {R"( "a",b)", {R"( "a")", "b"}},
        {R"("a""b)", {"a", R"("b)"}},
        {R"("""a)", {R"("""a)"}},
        {R"(""")", {R"(""")"}},
        {R"("a"b,c)", {"a", "b", "c"}},
        {R"("a""""")", {R"(a"""")"}},
        {R"("a"")", {"a", R"(")"}},
        {"a\nb", {"a", "", "b"}},
        {"a\r", {"a", ""}},
        {"\r,", {"", "", ""}},
        {"a,\n", {"a", ""}},
        {"\"a\nb\",c", {"a\nb", "c"}},
        {"  spaced  ,x", {"  spaced  ", "x"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(oracle.Split(c.line), c.cells) << "pattern on " << testing::PrintToString(c.line);
        EXPECT_EQ(SplitCsvLine(c.line), c.cells) << "splitter on " << testing::PrintToString(c.line);
    }
}

TEST(CsvSplitter, RandomLinesGiveTheCellsOfThePattern) {
    PatternSplitter oracle;
    ASSERT_TRUE(oracle.Ready());
    constexpr char kAlphabet[] = {'a', ',', '"', '\r', '\n', ' '};
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> pick(0, 5);
    std::uniform_int_distribution<int> length(0, 24);
    int mismatches = 0;
    for (int i = 0; i < 100000 && mismatches < 5; ++i) {
        std::string line;
        for (int n = length(random); n > 0; --n) line.push_back(kAlphabet[pick(random)]);
        auto expected = oracle.Split(line);
        auto actual = SplitCsvLine(line);
        if (actual != expected) {
            ++mismatches;
            ADD_FAILURE() << "line " << testing::PrintToString(line) << ": pattern "
                          << testing::PrintToString(expected) << ", splitter " << testing::PrintToString(actual);
        }
    }
}

} // namespace
} // namespace atl::game
