/*
 * Writes records as JSON and checks either the exact text or what reading it gives back. Records
 * name their JSON fields through ATOLL_JSON_FIELDS; Write turns them into text, Read returns an
 * optional record, and ToJson gives a tree. JsonBuilder is also used by itself to test how floats
 * print. Where the text needs an outside judge, nlohmann's parser and printer supply it. The hook
 * test at the end relies on a global list of hook calls, which it clears first.
 */
#include "engine/json/JsonBuilder.hpp"
#include "engine/json/JsonReader.hpp"
#include "engine/json/JsonWriter.hpp"
#include "engine/json/ToJson.hpp"

#include "tests/engine/json/TestRecords.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace atl::json::test {
namespace {

// Fills the record with values that are easy to lose: the limits of the integer types, text that
// needs escaping, empty containers and an empty key.
Sample FullSample() {
    Sample s;
    s.i8 = -128;
    s.i16 = 1234;
    // Written as a subtraction because 2147483648 does not fit an int, so a plain minus in front
    // of it would not be an int expression.
    s.i32 = -2147483647 - 1;
    // Needs 63 bits, more than the 53 a double holds, so a detour through double would change it.
    s.i64 = INT64_MAX;
    s.u8 = 255;
    s.u16 = 65535;
    s.u32 = 4000000000u;
    s.u64 = UINT64_MAX;
    s.f = 0.1f;
    s.d = 1.0 / 3.0;
    s.b = false;
    // Mixes characters that JSON must escape, among them the control character 0x01, with a
    // two-byte UTF-8 letter.
    s.s = "quote \" backslash \\ newline \n tab \t \xc3\xa9 \x01";
    s.color = static_cast<Color>(42);
    s.small = Small::Zero;
    s.item = Item{3, "three", 3.25f};
    s.maybe = Item{4, "four", -0.5f};
    s.items = {Item{5, "five", 1e-7f}, Item{6, "", FLT_MAX}};
    s.numbers = {};
    // The empty row in the middle has to survive, or the third row would move up to second place.
    s.grid = {{1, 2}, {}, {-3}};
    s.words = {"", "w"};
    s.flags = {true, false};
    s.counts = {{"a", 1}, {"", 0}};
    s.byName = {{"x", Item{7, "seven", 7}}, {"y", Item{}}};
    return s;
}

TEST(JsonWriter, NestedRecordReadsBackEqual) {
    const Sample written = FullSample();
    const std::string text = Write(written);
    std::optional<Sample> read = Read<Sample>(text);
    ASSERT_TRUE(read.has_value()) << text;
    EXPECT_TRUE(*read == written) << text << "\nread back as\n" << Write(*read);
}

TEST(JsonWriter, PointersAndEnvelopesReadBackEqual) {
    Pointers pointers;
    pointers.one = std::make_shared<Item>(Item{1, "one", 1});
    pointers.many = {std::make_shared<Item>(Item{2, "", 0}), std::make_shared<Item>(Item{3, "", 0})};
    auto read = Read<Pointers>(Write(pointers));
    ASSERT_TRUE(read.has_value());
    ASSERT_NE(read->one, nullptr);
    // Compares the items, not the pointers: reading makes new objects, so the addresses differ
    // even when all went well.
    EXPECT_EQ(*read->one, *pointers.one);
    ASSERT_EQ(read->many.size(), 2u);
    EXPECT_EQ(*read->many[1], *pointers.many[1]);
    // The count was never set, and has to come back as unset rather than as 0.
    EXPECT_FALSE(read->count.has_value());

    PairRespond respond;
    respond.resultcode = 1;
    respond.data = PairData{Item{8, "tile", 0}, 1700000000, "d"};
    auto readRespond = Read<PairRespond>(Write(respond));
    ASSERT_TRUE(readRespond.has_value());
    EXPECT_EQ(readRespond->resultcode, 1);
    ASSERT_TRUE(readRespond->data.has_value());
    EXPECT_EQ(readRespond->data->playertile, respond.data->playertile);
    EXPECT_EQ(readRespond->data->servertime, 1700000000);
    EXPECT_EQ(readRespond->data->dashed, "d");
}

TEST(JsonWriter, WritesFieldsInDeclarationOrderAndLeavesOutEmptyOnes) {
    PairRespond respond;
    respond.resultcode = 999;
    // An unset field disappears together with its key; it is not written as null.
    EXPECT_EQ(Write(respond), R"({"resultcode":999})");

    respond.resultcode = 1;
    respond.data = PairData{Item{2, "n", 0.5f}, -5, "x"};
    EXPECT_EQ(Write(respond),
              R"({"resultcode":1,"data":{"playertile":{"id":2,"name":"n","weight":0.5},"servertime":-5,"dashed-key":"x"}})");

    Pointers pointers;
    pointers.count = 0;
    // Unset and empty are different things: the null pointer "one" is left out, while the empty
    // list and the count that was set to 0 are both written.
    EXPECT_EQ(Write(pointers), R"({"many":[],"count":0})");
}

struct Nullables {
    std::vector<std::optional<int>> list;
    std::map<std::string, std::optional<int>> byKey;
    bool operator==(const Nullables&) const = default;
    ATOLL_JSON_FIELDS(Nullables, list, byKey)
};

TEST(JsonWriter, EmptyOptionalInsideContainersIsNull) {
    // Inside a list the gap must be kept as null: dropping it would move the 3 from index 2 to
    // index 1. In a map the key "a" would be lost.
    Nullables value{{1, std::nullopt, 3}, {{"a", std::nullopt}, {"b", 2}}};
    const std::string text = Write(value);
    EXPECT_EQ(text, R"({"list":[1,null,3],"byKey":{"a":null,"b":2}})");
    auto read = Read<Nullables>(text);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, value);
}

TEST(JsonWriter, UnorderedMapsWriteInKeyOrder) {
    Sample s;
    for (const char* key : {"m", "b", "z", "a", "q"}) {
        s.byName[key] = Item{};
    }
    // The ordered tree keeps the keys as they stand in the text. A plain nlohmann::json sorts them
    // itself and would hide a wrong order.
    nlohmann::ordered_json tree = nlohmann::ordered_json::parse(Write(s));
    std::vector<std::string> keys;
    for (const auto& [key, value] : tree["byName"].items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "m", "q", "z"}));
}

class FloatRoundTrip : public ::testing::TestWithParam<float> {};

TEST_P(FloatRoundTrip, ReadsBackTheSameFloat) {
    Item item{0, "", GetParam()};
    auto read = Read<Item>(Write(item));
    ASSERT_TRUE(read.has_value());
    // -0.0f == 0.0f is true, so the comparison of values alone would miss a lost sign.
    EXPECT_EQ(std::signbit(read->weight), std::signbit(item.weight));
    EXPECT_EQ(read->weight, item.weight) << Write(item);
}

// 16777216 is 2^24, from where neighbouring floats lie 2 apart, hence 16777218 as the next one.
// The smallest denormal and 2.5e-40 lie below FLT_MIN, where floats have fewer digits to spare.
INSTANTIATE_TEST_SUITE_P(Json, FloatRoundTrip,
                         ::testing::Values(0.1f, 1.0f / 3.0f, 3.14159274f, 16777216.0f, 16777218.0f, FLT_MAX,
                                           -FLT_MAX, FLT_MIN, std::numeric_limits<float>::denorm_min(),
                                           1e-7f, 123456.789f, -0.0f, 0.0f, 2.5e-40f, 7.038531e-26f));

TEST(JsonWriter, FloatsAreWrittenShort) {
    // As a double, 0.1f prints as 0.10000000149011612. The text is instead the shortest decimal
    // that still reads back as the same float.
    EXPECT_EQ(Write(Item{0, "", 0.1f}), R"({"id":0,"name":"","weight":0.1})");
    EXPECT_EQ(Write(Item{0, "", 1.0f / 3.0f}), R"({"id":0,"name":"","weight":0.33333334})");
}

// A float holding a whole number below 2^24 is its own shortest decimal, so
// it must print as the double printing of its exact value ("300.0", "-0.0")
// does; the same texts the stored records and the answers always had.
TEST(JsonWriter, WholeFloatsPrintAsTheirExactDouble) {
    std::vector<float> values = {0.0f, -0.0f, 1.0f, -1.0f, 60.0f, 300.0f, 3600.0f, 1e6f, -1e6f, 1e7f,
                                 8388607.0f, 8388608.0f, 8388609.0f, 16777215.0f, -16777215.0f};
    // Runs through zero and covers both signs, since 70000 is a multiple of 7.
    for (int i = -70000; i <= 70000; i += 7)
        values.push_back(static_cast<float>(i));
    // Takes each power of two up to 2^23, its negative and the number just below it, the places
    // where the count of binary digits changes.
    for (float p = 1.0f; p < 16777216.0f; p *= 2.0f) {
        values.push_back(p);
        values.push_back(-p);
        values.push_back(p - 1.0f);
    }
    for (float p = 1.0f; p < 16777216.0f; p *= 10.0f)
        values.push_back(p);
    for (const float value : values) {
        JsonBuilder out;
        out.Float(value);
        // The expected text comes from nlohmann's printing of the same value as a double, so no
        // list of strings has to be kept for these thousands of numbers.
        EXPECT_EQ(out.Dump(), nlohmann::json(static_cast<double>(value)).dump()) << value;
    }
    // Just beyond the shortcut's range, and fractions just off a whole
    // number: the shortest decimal's double, as before.
    const std::pair<float, const char*> beyond[] = {
        {16777216.0f, "16777216.0"}, {-16777216.0f, "-16777216.0"}, {16777218.0f, "16777218.0"},
        {3e10f, "30000000000.0"},    {0.5f, "0.5"},                 {-299.75f, "-299.75"},
        {1.0000001f, "1.0000001"},   {8388607.5f, "8388607.5"},      {0.1f, "0.1"},
    };
    for (const auto& [value, text] : beyond) {
        JsonBuilder out;
        out.Float(value);
        EXPECT_EQ(out.Dump(), text) << value;
    }
    // Inside a container the separators stay where they were.
    JsonBuilder list;
    // 2 and -0 are whole numbers and 0.25 is not, so the commas are checked across both kinds.
    list.BeginArray();
    list.Float(2.0f);
    list.Float(-0.0f);
    list.Float(0.25f);
    list.EndArray();
    EXPECT_EQ(list.Dump(), "[2.0,-0.0,0.25]");
}

TEST(JsonWriter, NonFiniteNumbersAndBadTextDoNotThrow) {
    Sample s;
    s.f = std::numeric_limits<float>::quiet_NaN();
    s.d = std::numeric_limits<double>::infinity();
    // The byte 0xff can never occur in valid UTF-8. It is expected back as U+FFFD, the three bytes
    // ef bf bd, with the text around it kept.
    s.s = "bad \xff byte";
    std::string text;
    ASSERT_NO_THROW(text = Write(s));
    nlohmann::json tree = nlohmann::json::parse(text);
    // JSON has no notation for NaN or infinity, so both are written as null.
    EXPECT_TRUE(tree["f"].is_null());
    EXPECT_TRUE(tree["d"].is_null());
    EXPECT_EQ(tree["s"], "bad \xef\xbf\xbd byte");
    // Null reads back as "left at its default": the rest of the record is intact.
    auto read = Read<Sample>(text);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->f, Sample{}.f);
    EXPECT_EQ(read->item, Sample{}.item);
}

TEST(JsonWriter, ToJsonIsTheTreeOfTheText) {
    const Sample s = FullSample();
    EXPECT_EQ(ToJson(s), nlohmann::json::parse(Write(s)));
    EXPECT_EQ(ToJson(s)["color"], 42);
    EXPECT_EQ(ToJson(s)["u64"], UINT64_MAX);
}

// The shape of records that keep a convenient structure and flatten it into
// their JSON fields before writing.
std::vector<std::string> gWriteHooks;

struct FlatSlots {
    std::map<std::string, int> slots; // not a JSON field
    int dnabody = 0;
    int dnahead = 0;
    // Copies only the slots that are present; a field whose slot is missing keeps the value it
    // had.
    void OnBeforeWrite() {
        gWriteHooks.push_back("slots");
        if (auto it = slots.find("body"); it != slots.end()) {
            dnabody = it->second;
        }
        if (auto it = slots.find("head"); it != slots.end()) {
            dnahead = it->second;
        }
    }
    ATOLL_JSON_FIELDS(FlatSlots, dnabody, dnahead)
};

struct SlotOwner {
    int head = 0; // copied into the nested record by this record's own hook
    FlatSlots animal;
    std::vector<FlatSlots> others;
    // Has to run before the nested record's own hook, which then turns the slot set here into
    // dnahead.
    void OnBeforeWrite() {
        gWriteHooks.push_back("owner");
        animal.slots["head"] = head;
    }
    ATOLL_JSON_FIELDS(SlotOwner, animal, others)
};

TEST(JsonWriter, BeforeWriteHooksShapeTheTextNotTheRecord) {
    gWriteHooks.clear();
    SlotOwner owner;
    owner.head = 12;
    owner.animal.slots = {{"body", 5}};
    // Set to a value that the hook replaces in the text, so the test can tell a changed copy from
    // a changed original.
    owner.animal.dnahead = 1;
    owner.others.resize(1);
    owner.others[0].slots = {{"body", 7}};

    const std::string text = Write(owner);
    // The owner's hook puts head = 12 into the slots, and the nested hook copies it over the
    // preset 1, with body 5 beside it. The record in the list has no head slot, so its dnahead
    // stays 0.
    EXPECT_EQ(text, R"({"animal":{"dnabody":5,"dnahead":12},"others":[{"dnabody":7,"dnahead":0}]})");
    // The outer hook comes first, then one call for the single animal and one for the list's only
    // element.
    EXPECT_EQ(gWriteHooks, (std::vector<std::string>{"owner", "slots", "slots"}));
    // The caller's record is left as it was.
    EXPECT_EQ(owner.animal.dnabody, 0);
    // Still 1, and no "head" slot was added: what the hooks changed went into the text alone.
    EXPECT_EQ(owner.animal.dnahead, 1);
    EXPECT_EQ(owner.animal.slots.count("head"), 0u);
}

} // namespace
} // namespace atl::json::test
