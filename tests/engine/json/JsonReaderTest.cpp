/*
 * Checks how JSON text fills records: which values a field accepts, what stays untouched, and when
 * the reading hooks run. Most single-field rules sit in a table whose cases read a text into a
 * fresh Sample and compare the whole record with a default one that the case has edited. Read
 * yields a new record or nothing, while ReadInto works on an existing record, so the later tests
 * use it to show what is kept and what is replaced. The hook tests log into a shared global list
 * that has to be cleared before each read they judge.
 */
#include "engine/json/JsonReader.hpp"
#include "engine/json/JsonWriter.hpp"

#include "tests/engine/json/TestRecords.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace atl::json::test {
namespace {

// One row of the table: a text and the edits that turn a default Sample into the record it should
// give. An empty edit means the text must change nothing.
struct ReadCase {
    const char* name;
    std::string text;
    std::function<void(Sample&)> expect; // turns a default Sample into the expected one
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter. Without
// it a failing case would show up as a dump of the struct's bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadRules : public ::testing::TestWithParam<ReadCase> {};

// The comparison covers the whole record, so a case also fails when a field it does not mention
// moves away from its default.
TEST_P(ReadRules, FillsTheRecordAsExpected) {
    const ReadCase& c = GetParam();
    std::optional<Sample> read = Read<Sample>(c.text);
    ASSERT_TRUE(read.has_value()) << c.text;
    Sample expected;
    c.expect(expected);
    EXPECT_TRUE(*read == expected) << c.text << "\nread as\n" << Write(*read) << "\nexpected\n" << Write(expected);
}

const std::vector<ReadCase> kReadCases = {
    {"EmptyObjectKeepsDefaults", "{}", [](Sample&) {}},
    {"AbsentKeysKeepDefaults", R"({"i32": 5, "s": "five"})",
     [](Sample& s) {
         s.i32 = 5;
         s.s = "five";
     }},
    {"EveryScalarWidth",
     R"({"i8": -128, "i16": 32767, "i32": -2147483648, "i64": -9223372036854775808,
         "u8": 255, "u16": 65535, "u32": 4294967295, "u64": 18446744073709551615,
         "f": 1.5, "d": -2.125, "b": false, "s": "x"})",
     [](Sample& s) {
         s.i8 = -128;
         s.i16 = 32767;
         // Written as a subtraction because 2147483648 does not fit an int: the minus sign is
         // applied after the literal has already taken a wider type.
         s.i32 = -2147483647 - 1;
         s.i64 = INT64_MIN;
         s.u8 = 255;
         s.u16 = 65535;
         s.u32 = 4294967295u;
         s.u64 = UINT64_MAX;
         s.f = 1.5f;
         s.d = -2.125;
         s.b = false;
         s.s = "x";
     }},
    {"KeysInAnyOrder", R"({"s": "a", "u64": 3, "i8": 1, "d": 2.5, "i16": 2})",
     [](Sample& s) {
         s.s = "a";
         s.u64 = 3;
         s.i8 = 1;
         s.d = 2.5;
         s.i16 = 2;
     }},
    {"UnknownKeysIgnoredWhereverTheyStand",
     R"({"zzz": {"i32": 1, "list": [1, {"a": 2}]}, "i32": 5, "I32": 9, "item": {"id": 3, "extra": [true]},
         "items": [{"id": 4, "x": null}]})",
     [](Sample& s) {
         // The value 5 shows two things at once: the i32 inside the unknown object does not leak
         // out, and the key I32 does not match because case counts.
         s.i32 = 5;
         // Only id changes. The name "nine" and weight 9.5 of the default item stay, since the
         // nested record is filled in place rather than rebuilt.
         s.item.id = 3;
         s.items = {Item{4, "", 0}};
     }},
    {"WrongTypeLeavesFieldDefaultAndReadsTheRest",
     R"({"i32": "5", "s": 12, "b": 1, "f": "1.5", "d": null, "item": [{"id": 1}], "items": {"id": 1},
         "numbers": 3, "counts": [1], "color": "Green", "maybe": 5, "i64": 3})",
     [](Sample& s) { s.i64 = 3; }},
    {"IntegerOutOfRangeLeftDefault",
     R"({"i8": 128, "i16": -32769, "i32": 2147483648, "i64": 9223372036854775808,
         "u8": -1, "u16": 65536, "u32": -5, "u64": -1, "u": 0})",
     [](Sample&) {}},
    {"IntegralDoublesFillIntegers", R"({"i32": 3.0, "u16": 1e2, "i64": -4.0, "u8": 2.5, "i8": 1e10})",
     [](Sample& s) {
         // A number written as a double is taken when it is whole and in range, so 3.0 gives 3 and
         // 1e2 gives 100. The 2.5 for u8 has a fraction and the 1e10 for i8 is too large, so both
         // fields keep their defaults.
         s.i32 = 3;
         s.u16 = 100;
         s.i64 = -4;
     }},
    {"IntegersFillFloatingPoint", R"({"f": 2, "d": 18446744073709551615})",
     [](Sample& s) {
         s.f = 2.0f;
         // The largest 64-bit unsigned value has no exact double. Both the text and this literal
         // round to 2 to the power 64, so they compare equal.
         s.d = 18446744073709551615.0;
     }},
    {"FloatOutOfRangeLeftDefault", R"({"f": 1e300, "d": 1e300})", [](Sample& s) { s.d = 1e300; }},
    {"FloatJustBeyondTheLargestLeftDefault", R"({"f": 3.4028236e38})", [](Sample&) {}},
    {"FloatRoundingToTheLargestAccepted", R"({"f": -3.4028235e38})",
     [](Sample& s) { s.f = -std::numeric_limits<float>::max(); }},
    {"EnumerationsFromNumbersOutOfRangeKept", R"({"color": 42, "small": 0})",
     [](Sample& s) {
         // 42 names no enumerator but fits the underlying int, so it is kept as it came. The next
         // case shows the real bound: 256 does not fit the std::uint8_t under Small.
         s.color = static_cast<Color>(42);
         s.small = Small::Zero;
     }},
    {"EnumerationBeyondItsUnderlyingTypeLeftDefault", R"({"color": 2, "small": 256})",
     [](Sample& s) { s.color = Color::Green; }},
    {"NestedRecordFilledInPlace", R"({"item": {"name": "renamed"}})",
     [](Sample& s) { s.item.name = "renamed"; }},
    {"ListsOfRecordsAndNestedLists",
     R"({"items": [{"id": 1, "name": "a"}, {"id": 2, "weight": 0.75}], "grid": [[1, 2], [], [3]],
         "words": ["x", "\u00e9\n"], "flags": [true, false, true]})",
     [](Sample& s) {
         // New list elements start from a default Item, not from the Sample's own item, so a
         // missing name is empty and a missing weight is 0.
         s.items = {Item{1, "a", 0}, Item{2, "", 0.75f}};
         s.grid = {{1, 2}, {}, {3}};
         s.words = {"x", "\xc3\xa9\n"};
         s.flags = {true, false, true};
     }},
    {"ListElementsOfTheWrongTypeLeftOut", R"({"numbers": [1, "two", 3, null, 4.5, 5, 1e20], "items": [1, {"id": 2}, []]})",
     [](Sample& s) {
         // Unfit elements are dropped and the rest close up: "two", null, 4.5 and 1e20 go, which
         // leaves three elements in their old order. The default -1 is gone too, as the list is
         // replaced.
         s.numbers = {1, 3, 5};
         s.items = {Item{2, "", 0}};
     }},
    {"EmptyArrayEmptiesTheList", R"({"numbers": []})", [](Sample& s) { s.numbers.clear(); }},
    {"ObjectsFillMaps", R"({"counts": {"a": 1, "b": 2, "bad": "x"}, "byName": {"k": {"id": 5}}})",
     [](Sample& s) {
         // The entry "bad" holds a string where an int is needed, so its key is left out
         // altogether instead of being stored with 0.
         s.counts = {{"a", 1}, {"b", 2}};
         s.byName = {{"k", Item{5, "", 0}}};
     }},
    {"OptionalRecordEngagedByAnObject", R"({"maybe": {"id": 4}})", [](Sample& s) { s.maybe = Item{4, "", 0}; }},
    {"OptionalRecordStaysEmptyOnNull", R"({"maybe": null})", [](Sample&) {}},
};

// The suite takes each case's name as the test name, so names must be unique and hold only
// characters GoogleTest allows there.
INSTANTIATE_TEST_SUITE_P(Json, ReadRules, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

class BadText : public ::testing::TestWithParam<std::string> {};

// Covers malformed text as well as valid JSON whose root is not an object, such as 42 or an array.
// ReadInto is given a record with non-default content to show that a refused text leaves no
// partial edit, even where a good key comes before the error, as in the unclosed object with i32.
TEST_P(BadText, YieldsNoRecordAndChangesNothing) {
    EXPECT_FALSE(Read<Sample>(GetParam()).has_value());
    Sample record;
    record.i32 = 123;
    record.items = {Item{1, "kept", 1}};
    Sample before = record;
    EXPECT_FALSE(ReadInto(record, GetParam()));
    EXPECT_TRUE(record == before);
}

INSTANTIATE_TEST_SUITE_P(Json, BadText,
                         ::testing::Values("", "   ", "not json", "[{\"i32\": 1}]", "42", "\"text\"", "null",
                                           "true", "{\"i32\": 1", "{\"i32\": 1} trailing", "{\"i32\": 01}",
                                           "{\"s\": \"\xff\"}", "{'i32': 1}"));

TEST(JsonReader, ReadIntoKeepsAbsentKeysAndReplacesLists) {
    Sample record;
    record.i32 = 11;
    record.s = "kept";
    record.numbers = {1, 2, 3};
    record.counts = {{"old", 1}};
    record.maybe = Item{1, "kept", 2};
    ASSERT_TRUE(ReadInto(record, R"({"numbers": [9], "counts": {"new": 2}, "maybe": {"id": 5}, "i16": 4})"));
    EXPECT_EQ(record.i32, 11);
    EXPECT_EQ(record.s, "kept");
    EXPECT_EQ(record.i16, 4);
    // The old 1, 2, 3 are gone: a list that is present replaces the former one and does not append
    // to it. The map below follows the same rule and loses "old".
    EXPECT_EQ(record.numbers, std::vector<int>{9});
    EXPECT_EQ(record.counts, (std::map<std::string, int>{{"new", 2}}));
    // An optional that already holds a record is filled in place, unlike a list, so only id
    // changes and the old name and weight survive.
    EXPECT_EQ(record.maybe, (Item{5, "kept", 2}));
}

// A shared pointer is given a fresh object on reading, because filling the old one in place would
// change it for its other owners. Compare the optional in the test above, which has a single owner
// and is filled in place.
TEST(JsonReader, SharedPointersGetNewObjects) {
    Pointers record;
    auto shared = std::make_shared<Item>(Item{1, "shared", 0});
    record.one = shared;
    ASSERT_TRUE(ReadInto(record, R"({"one": {"id": 2}, "many": [{"id": 3}, null, 4, {"id": 5}], "count": 6})"));
    EXPECT_EQ(*shared, (Item{1, "shared", 0})) << "an object other owners hold must not change";
    ASSERT_NE(record.one, nullptr);
    // The name is empty, not "shared": the new object starts from Item's defaults and takes
    // nothing from the one it replaces.
    EXPECT_EQ(*record.one, (Item{2, "", 0}));
    // The null and the 4 are left out of the list, so the elements can be dereferenced below
    // without a null check.
    ASSERT_EQ(record.many.size(), 2u);
    EXPECT_EQ(record.many[0]->id, 3);
    EXPECT_EQ(record.many[1]->id, 5);
    EXPECT_EQ(record.count, 6);

    ASSERT_TRUE(ReadInto(record, R"({"one": [1]})"));
    EXPECT_NE(record.one, nullptr) << "a value of the wrong type leaves the pointer as it was";
    // An explicit null clears both the pointer and the optional, whereas a value of the wrong
    // type, as in the read before, leaves what was there.
    ASSERT_TRUE(ReadInto(record, R"({"one": null, "count": null})"));
    EXPECT_EQ(record.one, nullptr);
    EXPECT_FALSE(record.count.has_value());

    std::optional<Pointers> fresh = Read<Pointers>("{}");
    ASSERT_TRUE(fresh.has_value());
    EXPECT_EQ(fresh->one, nullptr);
    EXPECT_TRUE(fresh->many.empty());
}

// The base record's resultcode and the derived record's data stand side by side in one JSON
// object. Without a data key the optional stays empty, which tells a bare result code from an
// answer with content.
TEST(JsonReader, EnvelopeWithBaseFieldsAndExplicitKeys) {
    auto read = Read<PairRespond>(
        R"({"resultcode": 1, "data": {"playertile": {"id": 7}, "servertime": 1700000000123, "dashed-key": "d"}})");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->resultcode, 1);
    ASSERT_TRUE(read->data.has_value());
    EXPECT_EQ(read->data->playertile.id, 7);
    EXPECT_EQ(read->data->servertime, 1700000000123);
    EXPECT_EQ(read->data->dashed, "d");

    auto maintenance = Read<PairRespond>(R"({"resultcode": 999})");
    ASSERT_TRUE(maintenance.has_value());
    EXPECT_EQ(maintenance->resultcode, 999);
    EXPECT_FALSE(maintenance->data.has_value());

    // A list where the record expects one tile: the tile stays empty, the rest is read.
    auto list = Read<PairRespond>(R"({"resultcode": 1, "data": {"playertile": [{"id": 7}], "servertime": 5}})");
    ASSERT_TRUE(list.has_value());
    ASSERT_TRUE(list->data.has_value());
    EXPECT_EQ(list->data->playertile, Item{});
    EXPECT_EQ(list->data->servertime, 5);
}

// Records that report their after-reading hooks, in call order.
std::vector<std::string> gHookCalls;

// Logs its id when its hook runs, so the shared list shows both the order of the hooks and which
// leaf each came from.
struct HookedLeaf {
    int id = 0;
    int seenId = -1; // copied by the hook: proves the fields were read before it ran
    void OnAfterRead() {
        seenId = id;
        gHookCalls.push_back("leaf" + std::to_string(id));
    }
    ATOLL_JSON_FIELDS(HookedLeaf, id)
};

struct HookedRoot {
    HookedLeaf first;
    std::vector<HookedLeaf> list;
    std::optional<HookedLeaf> maybe;
    std::shared_ptr<HookedLeaf> pointer;
    int last = 0;
    void OnAfterRead() { gHookCalls.push_back("root" + std::to_string(last)); }
    ATOLL_JSON_FIELDS(HookedRoot, first, list, maybe, pointer, last)
};

TEST(JsonReader, AfterReadHooksRunInnerFirst) {
    gHookCalls.clear();
    auto read = Read<HookedRoot>(
        R"({"first": {"id": 1}, "list": [{"id": 2}, {"id": 3}], "maybe": {"id": 4}, "pointer": {"id": 5}, "last": 6})");
    ASSERT_TRUE(read.has_value());
    // Leaves report in the order of the fields, and the root comes last, after its own last field
    // was read: its entry is "root6", not "root0".
    EXPECT_EQ(gHookCalls, (std::vector<std::string>{"leaf1", "leaf2", "leaf3", "leaf4", "leaf5", "root6"}));
    EXPECT_EQ(read->first.seenId, 1);
    EXPECT_EQ(read->list[1].seenId, 3);

    // A nested record that is absent or of the wrong type was not read: no hook.
    gHookCalls.clear();
    HookedRoot record;
    ASSERT_TRUE(ReadInto(record, R"({"first": 5, "last": 7})"));
    EXPECT_EQ(gHookCalls, (std::vector<std::string>{"root7"}));
    EXPECT_EQ(record.first.seenId, -1);

    gHookCalls.clear();
    // The root is an array, so nothing is read and even the outer hook must stay silent.
    EXPECT_FALSE(ReadInto(record, "[]"));
    EXPECT_TRUE(gHookCalls.empty());
}

// A hook that reads JSON of its own while the outer document is still being
// walked: the outer document must stay intact.
struct SelfParsing {
    std::string embedded;
    Item parsed;
    void OnAfterRead() {
        // This read starts while the outer one is still walking its entries, so the two must not
        // share parser state that the inner one would overwrite.
        if (auto inner = Read<Item>(embedded)) {
            parsed = *inner;
        }
    }
    // The parsed member is left off the field list, so the reader never fills it and a value there
    // can only come from the hook.
    ATOLL_JSON_FIELDS(SelfParsing, embedded)
};

struct SelfParsingHolder {
    std::vector<SelfParsing> entries;
    std::string after;
    ATOLL_JSON_FIELDS(SelfParsingHolder, entries, after)
};

TEST(JsonReader, HookReadingJsonDoesNotDisturbTheOuterDocument) {
    auto read = Read<SelfParsingHolder>(
        R"({"entries": [{"embedded": "{\"id\": 1, \"name\": \"one\"}"}, {"embedded": "{\"id\": 2}"}], "after": "still here"})");
    ASSERT_TRUE(read.has_value());
    // The second entry and the key "after" both follow a hook that has parsed its own text, so
    // they would be lost or garbled if the outer document had been disturbed.
    ASSERT_EQ(read->entries.size(), 2u);
    EXPECT_EQ(read->entries[0].parsed, (Item{1, "one", 0}));
    EXPECT_EQ(read->entries[1].parsed, (Item{2, "", 0}));
    EXPECT_EQ(read->after, "still here");
}

TEST(JsonReader, ThreadsReadIndependently) {
    std::vector<std::thread> threads;
    // One counter per thread, so no two threads write the same element and no lock is needed. The
    // counters are compared only after the joins.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 300; ++i) {
                // The ids of thread t run from t * 1000 to t * 1000 + 299, so the ranges of two
                // threads never overlap and a value from another thread's document would be
                // noticed. The string length cycles from 0 to 49 to vary the size of the text.
                std::string text = R"({"items": [{"id": )" + std::to_string(t * 1000 + i) + R"(}], "s": ")" +
                                   std::string(static_cast<std::size_t>(i % 50), 'x') + "\"}";
                auto read = Read<Sample>(text);
                if (!read || read->items.size() != 1 || read->items[0].id != t * 1000 + i ||
                    read->s.size() != static_cast<std::size_t>(i % 50)) {
                    ++failures[static_cast<std::size_t>(t)];
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

} // namespace
} // namespace atl::json::test
