/*
 * Holds the nesting limit to the same value in three places: the bracket scan over raw text, the
 * document that reads it, and the builder that writes it. Nested makes inputs that sit exactly on
 * the limit or one level past it. The last test feeds the builder's own output back to the
 * document, so text the builder makes stays readable.
 */
#include "engine/core/JsonDepth.hpp"
#include "engine/json/JsonBuilder.hpp"
#include "engine/json/JsonDocument.hpp"

#include <gtest/gtest.h>

#include <string>

namespace atl::json {
namespace {

std::string Nested(std::size_t depth, const std::string& inner = "1") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(JsonDepthTest, TheScanCountsBracketsOutsideStringsOnly) {
    struct Case {
        std::string text;
        bool within;
    };
    const Case cases[] = {
        {Nested(256), true},
        {Nested(257), false},
        {R"({"a":)" + Nested(255) + "}", true},
        {R"({"a":)" + Nested(256) + "}", false},
        {R"(["[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["])", true},
        {R"(["\"[[", 1])", true},
        {R"(["\\"], [[]])", true},
        {std::string(300, '[') , false},  // not even valid: still refused for its depth
        {"", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::JsonDepthWithin(c.text, 256), c.within) << c.text.substr(0, 40);
    }
    // Four levels against a limit of 3. A scan that took the escaped quote for the end of the
    // string would count the two brackets after it, reach 3, then lose the real arrays inside a
    // string it thought had opened, and wrongly accept the text.
    EXPECT_FALSE(engine::JsonDepthWithin(R"(["\"[[", [[[1]]]])", 3));
}

TEST(JsonDepthTest, DocumentsDeeperThanTheLimitFailToRead) {
    EXPECT_TRUE(JsonDocument(Nested(engine::kMaxJsonDepth)).Ok());
    EXPECT_FALSE(JsonDocument(Nested(engine::kMaxJsonDepth + 1)).Ok());
    EXPECT_FALSE(JsonDocument(Nested(100'000)).Ok());
    // A large text read after a small one keeps the limit.
    EXPECT_TRUE(JsonDocument("[" + std::string(1 << 20, ' ') + "1]").Ok());
    EXPECT_FALSE(JsonDocument(Nested(engine::kMaxJsonDepth + 1, std::string(1 << 20, ' ') + "1")).Ok());
}

TEST(JsonDepthTest, TheWriterNeverNestsDeeperThanTheReaderTakes) {
    JsonBuilder builder;
    for (int i = 0; i < 100'000; ++i) builder.BeginArray();
    builder.Int(1);
    for (int i = 0; i < 100'000; ++i) builder.EndArray();
    const std::string text = builder.Dump();
    // Levels past the limit collapse into one null, and the 1 inside them is dropped. The surplus
    // EndArray calls must still pair up with their ignored BeginArray calls, or the closing
    // brackets would not balance.
    EXPECT_EQ(text, Nested(engine::kMaxJsonDepth, "null"));
    EXPECT_TRUE(JsonDocument(text).Ok());

    JsonBuilder shallow;
    shallow.BeginObject();
    shallow.Key("a");
    shallow.BeginArray();
    shallow.Int(1);
    shallow.EndArray();
    shallow.EndObject();
    EXPECT_EQ(shallow.Dump(), R"({"a":[1]})");
}

} // namespace
} // namespace atl::json
