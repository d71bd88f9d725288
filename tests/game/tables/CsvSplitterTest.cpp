// The hand-written CSV splitter against the line pattern itself, run by PCRE2.

#include "records/tables/CsvText.hpp"

#include "tests/game/tables/CsvLinePattern.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace atl::game {
namespace {

using PatternSplitter = atl::game::csvtest::CsvLinePattern;
using atl::game::csvtest::kCsvLinePattern;

TEST(CsvSplitter, PatternIsTheSeventyOneCharacterOne) {
    // The other tests measure the splitter against this pattern, so a slip in its text would move
    // the yardstick itself.
    EXPECT_EQ(kCsvLinePattern.size(), 71u);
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
    // These are cells before doubled quotes are collapsed, so inner pairs stay. An empty line has
    // no cells, while a lone comma gives two. A quote that is never closed is plain text and does
    // not protect a comma. Text right after a closing quote starts a new cell: "a"b,c gives a, b
    // and c.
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
        // Both are held to the same written list, so a failure tells which of the two departs from
        // it.
        EXPECT_EQ(oracle.Split(c.line), std::optional(c.cells)) << "pattern on " << testing::PrintToString(c.line);
        EXPECT_EQ(SplitCsvLine(c.line), c.cells) << "splitter on " << testing::PrintToString(c.line);
    }
}

TEST(CsvSplitter, RandomLinesGiveTheCellsOfThePattern) {
    PatternSplitter oracle;
    ASSERT_TRUE(oracle.Ready());
    // Four of the six characters steer the split, so even short lines often hold odd mixes of
    // quotes, commas and breaks.
    constexpr char kAlphabet[] = {'a', ',', '"', '\r', '\n', ' '};
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> pick(0, 5);
    std::uniform_int_distribution<int> length(0, 24);
    int mismatches = 0;
    // Stops after five mismatches, which keeps the output readable if the splitter is broken.
    for (int i = 0; i < 100000 && mismatches < 5; ++i) {
        std::string line;
        for (int n = length(random); n > 0; --n) line.push_back(kAlphabet[pick(random)]);
        auto expected = oracle.Split(line);
        // No value means that the pattern gave no answer for the line, which is not a mismatch and
        // ends the test.
        ASSERT_TRUE(expected.has_value()) << testing::PrintToString(line);
        auto actual = SplitCsvLine(line);
        if (actual != *expected) {
            ++mismatches;
            ADD_FAILURE() << "line " << testing::PrintToString(line) << ": pattern "
                          << testing::PrintToString(*expected) << ", splitter " << testing::PrintToString(actual);
        }
    }
}

} // namespace
} // namespace atl::game
