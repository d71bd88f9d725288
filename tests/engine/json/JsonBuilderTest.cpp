// The builder writes its text as the events come; it must be the very text
// nlohmann::json prints for the same tree (numbers, escapes, replaced bytes).

#include "engine/json/JsonBuilder.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

using atl::json::JsonBuilder;
using Tree = nlohmann::ordered_json;

// Compact output with no indent. Non-ASCII characters stay as they are, and invalid UTF-8 is
// replaced where the default would throw.
std::string TreeText(const Tree& tree) {
    return tree.dump(-1, ' ', false, Tree::error_handler_t::replace);
}

/// Builds the same random value into the builder and into a tree.
class Twin {
public:
    explicit Twin(std::uint32_t seed) : random_(seed) {}

    // Sends a value to the builder and returns the same value as a tree. Kinds 6 and 7 are the
    // containers: from depth 4 on Pick(6) can no longer choose them, which ends the recursion.
    Tree Value(JsonBuilder& out, int depth) {
        const int kind = Pick(depth > 3 ? 6 : 8);
        switch (kind) {
        case 0:
            out.Null();
            return nullptr;
        case 1: {
            const bool b = Pick(2) == 1;
            out.Bool(b);
            return b;
        }
        case 2: {
            const std::int64_t values[] = {0,
                                           -1,
                                           42,
                                           std::numeric_limits<std::int64_t>::min(),
                                           std::numeric_limits<std::int64_t>::max(),
                                           static_cast<std::int64_t>(random_())};
            const std::int64_t v = values[Pick(6)];
            // Doubling reaches numbers that only fit unsigned: the largest signed value becomes
            // 18446744073709551614, still below the 64-bit limit.
            if (Pick(2) == 0 && v >= 0) {
                out.UInt(static_cast<std::uint64_t>(v) * 2u);
                return static_cast<std::uint64_t>(v) * 2u;
            }
            out.Int(v);
            return v;
        }
        case 3: {
            double d = 0;
            // Random bits can form an infinity or a NaN, which JSON cannot write as a number, so
            // it draws again.
            do {
                const std::uint64_t bits = (static_cast<std::uint64_t>(random_()) << 32) | random_();
                const double picks[] = {
                    std::bit_cast<double>(bits),         0.0, -0.0, 1e300, 5e-324, 0.1, 123.0,
                    static_cast<double>(random_()) / 7.0};
                d = picks[Pick(8)];
            } while (!std::isfinite(d));
            out.Double(d);
            return d;
        }
        case 4: {
            // Floats are printed through the double of their shortest decimal.
            const float f = static_cast<float>(random_()) / 1024.0f - 2e6f;
            out.Float(f);
            // A second builder gives the text of f alone. Parsing it yields the double that the
            // tree must hold for both sides to print the same digits.
            JsonBuilder single;
            single.Float(f);
            return Tree::parse(single.Dump());
        }
        case 5: {
            const std::string s = Text();
            out.String(s);
            return s;
        }
        case 6: {
            out.BeginArray();
            Tree array = Tree::array();
            // Zero is possible, so empty arrays are covered too.
            const int n = Pick(4);
            for (int i = 0; i < n; ++i)
                array.push_back(Value(out, depth + 1));
            out.EndArray();
            return array;
        }
        default: {
            out.BeginObject();
            // The tree type keeps keys in the order they were added, as the builder writes them. A
            // sorting tree would print another text.
            Tree object = Tree::object();
            const int n = Pick(5);
            for (int i = 0; i < n; ++i) {
                // Text() can be empty or repeat itself. A repeated key would overwrite the entry
                // in the tree, while the builder has already written the first one.
                const std::string key = Text() + "#" + std::to_string(i); // unique in the object
                out.Key(key);
                // This can strike the last key as well, so a pending key has to vanish at
                // EndObject and not only when another key follows.
                if (Pick(6) == 0) continue; // a key with no value leaves nothing
                object[key] = Value(out, depth + 1);
            }
            out.EndObject();
            return object;
        }
        }
    }

private:
    // Gives 0 to n - 1, and n must be above zero.
    int Pick(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }

    /// Plain text, escapes, UTF-8, and bytes that are not UTF-8.
    std::string Text() {
        static const char* pieces[] = {
            "abc",          "\"",       "\\",   "\n", "\t",       "\x01",     "\x1f",
            "\x7f",         "é",        "確認", "😀",  "\xC3\x28", "\xE2\x82", "\xF5\x80\x80\x80",
            "\xED\xA0\x80", "\xC0\xAF", "/",    " ",  ""};
        std::string s;
        // Up to four pieces are joined, so a cut-off byte sequence can stand before any other
        // piece or at the very end. The replacements must match the library's in number and place.
        const int n = Pick(5);
        for (int i = 0; i < n; ++i)
            s += pieces[Pick(static_cast<int>(std::size(pieces)))];
        return s;
    }

    // The standard fixes the number sequence of this generator for each seed, so a failing seed
    // can be run again.
    std::mt19937 random_;
};

TEST(JsonBuilder, WritesTheTextNlohmannPrintsForTheSameTree) {
    for (std::uint32_t seed = 1; seed <= 2000; ++seed) {
        Twin twin(seed);
        JsonBuilder out;
        const Tree tree = twin.Value(out, 0);
        // Stops at the first difference and names its seed, which is enough to rebuild that value
        // alone.
        ASSERT_EQ(out.Dump(), TreeText(tree)) << "seed " << seed;
    }
}

TEST(JsonBuilder, ATopLevelValueReplacesTheOneBeforeAndNothingReadsNull) {
    JsonBuilder empty;
    EXPECT_EQ(empty.Dump(), "null");
    JsonBuilder out;
    out.BeginObject();
    out.Key("a");
    out.Int(1);
    out.EndObject();
    // The finished object is discarded, not joined to the string.
    out.String("again");
    EXPECT_EQ(out.Dump(), "\"again\"");
}

} // namespace
