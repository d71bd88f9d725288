// The builder's writers by type (Value, Field, Fields, Sequence, Object) must
// write exactly what the events write by hand, and take the keys of records
// from their field lists, also from lists declared outside a type.

#include "engine/json/JsonBuilder.hpp"
#include "engine/json/JsonReader.hpp"

#include "tests/engine/json/TestRecords.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace atl::json::test {

// A type that cannot hold its own field list (as the engine's math types,
// which lie below the JSON library), declared beside it in its namespace.
struct Point {
    float x = 0;
    float y = 0;
    bool operator==(const Point&) const = default;
};
ATOLL_JSON_FIELDS_OF(Point, x, y)

struct Shape {
    std::string name;
    Point corner;
    std::vector<Point> outline;
    bool operator==(const Shape&) const = default;
    ATOLL_JSON_FIELDS(Shape, name, corner, outline)
};

// A record written only (a view for the dump): a raw pointer member is what
// it points to, or left out as a null shared_ptr member is.
struct Pointing {
    // Not owned: in the test below this points at a local Item, which has to outlive the Write
    // call.
    const Item* item = nullptr;
    const char* label = nullptr;
    ATOLL_JSON_FIELDS(Pointing, item, label)
};

// One member in the field list and one left out, so that the checks below can ask KeyOf about
// both.
struct Partly {
    int listed = 0;
    int unlisted = 0;
    ATOLL_JSON_FIELDS(Partly, listed)
};

// Keys come from the list, also those that are not the member's name, and a
// member the list does not hold has none (Fields refuses to compile it).
static_assert(KeyOf<PairData, &PairData::dashed>() == "dashed-key");
// The member is inherited, so the pointer has type `int Respond::*`, not `int PairRespond::*`.
// KeyOf has to look it up through the base's part of the extended list.
static_assert(KeyOf<PairRespond, &PairRespond::resultcode>() == "resultcode");
// The same lookup has to work for a list declared beside the type instead of inside it.
static_assert(KeyOf<Point, &Point::y>() == "y");
static_assert(KeyOf<Partly, &Partly::listed>() == "listed");
// KeyOf itself compiles for an unlisted member and returns an empty key. That empty result is what
// makes a missing member detectable at compile time.
static_assert(KeyOf<Partly, &Partly::unlisted>().empty());
// A type counts as a record by having a field list, wherever the list is declared; a plain int has
// none.
static_assert(Record<Point> && Record<Shape> && !Record<int>);

namespace {

using Build = std::function<void(JsonBuilder&)>;

// Gives each call a builder of its own and returns the whole text, so two ways of writing can be
// compared as strings. The comparison therefore covers key order, commas and number format too.
std::string Text(const Build& build) {
    JsonBuilder out;
    build(out);
    return out.Dump();
}

// Both functions write only a key and its value. The loop that runs the cases puts the object
// around them, because a key may stand only inside an object.
struct Case {
    const char* what;
    Build typed;   // through Field / Value
    Build events;  // the same by hand
};

TEST(TypedWriters, FieldWritesWhatTheEventsWrite) {
    // 0.1f has no exact binary form: widened to double it is 0.10000000149011612. A typed writer
    // that took the double path for a float could therefore show up as extra digits.
    const Item item{7, "seven", 0.1f};
    // JSON needs the tab and the quotes escaped, and the last letter takes two bytes in UTF-8. The
    // "string_view" case cuts off the first three characters, which leaves "tab".
    const std::string text = "tab\t\"quoted\" é";
    // A variable of pointer type, so that the call is resolved for `const char*`. A bare nullptr
    // has a type of its own and is a separate case below.
    const char* none = nullptr;
    // Many of the lambdas hold item, text and none by reference, so these locals must stay alive
    // until the loop has run. The events are joined by the comma operator, which runs them from
    // left to right; function arguments would not promise that order.
    const std::vector<Case> cases = {
        {"bool", [](JsonBuilder& o) { o.Field("k", true); }, [](JsonBuilder& o) { o.Key("k"), o.Bool(true); }},
        {"int8", [](JsonBuilder& o) { o.Field("k", std::int8_t{-128}); }, [](JsonBuilder& o) { o.Key("k"), o.Int(-128); }},
        {"int32", [](JsonBuilder& o) { o.Field("k", std::int32_t{-5}); }, [](JsonBuilder& o) { o.Key("k"), o.Int(-5); }},
        {"int64 min",
         [](JsonBuilder& o) { o.Field("k", std::numeric_limits<std::int64_t>::min()); },
         [](JsonBuilder& o) { o.Key("k"), o.Int(std::numeric_limits<std::int64_t>::min()); }},
        {"size_t",
         [](JsonBuilder& o) { o.Field("k", std::size_t{42}); }, [](JsonBuilder& o) { o.Key("k"), o.UInt(42); }},
        {"uint64 max",
         [](JsonBuilder& o) { o.Field("k", std::numeric_limits<std::uint64_t>::max()); },
         [](JsonBuilder& o) { o.Key("k"), o.UInt(std::numeric_limits<std::uint64_t>::max()); }},
        {"float", [](JsonBuilder& o) { o.Field("k", 0.1f); }, [](JsonBuilder& o) { o.Key("k"), o.Float(0.1f); }},
        {"double", [](JsonBuilder& o) { o.Field("k", 0.1); }, [](JsonBuilder& o) { o.Key("k"), o.Double(0.1); }},
        {"not finite",
         [](JsonBuilder& o) { o.Field("k", std::numeric_limits<double>::infinity()); },
         [](JsonBuilder& o) { o.Key("k"), o.Double(std::numeric_limits<double>::infinity()); }},
        {"std::string", [&](JsonBuilder& o) { o.Field("k", text); }, [&](JsonBuilder& o) { o.Key("k"), o.String(text); }},
        {"string_view",
         [&](JsonBuilder& o) { o.Field("k", std::string_view(text).substr(0, 3)); },
         [](JsonBuilder& o) { o.Key("k"), o.String("tab"); }},
        {"literal", [](JsonBuilder& o) { o.Field("k", "tile"); }, [](JsonBuilder& o) { o.Key("k"), o.String("tile"); }},
        {"bad UTF-8",
         [](JsonBuilder& o) { o.Field("k", "\xC3\x28"); }, [](JsonBuilder& o) { o.Key("k"), o.String("\xC3\x28"); }},
        {"null text pointer", [&](JsonBuilder& o) { o.Field("k", none); }, [](JsonBuilder& o) { o.Key("k"), o.Null(); }},
        {"nullptr", [](JsonBuilder& o) { o.Field("k", nullptr); }, [](JsonBuilder& o) { o.Key("k"), o.Null(); }},
        {"empty optional",
         [](JsonBuilder& o) { o.Field("k", std::optional<int>()); }, [](JsonBuilder& o) { o.Key("k"), o.Null(); }},
        {"optional", [](JsonBuilder& o) { o.Field("k", std::optional<int>(3)); }, [](JsonBuilder& o) { o.Key("k"), o.Int(3); }},
        {"null shared_ptr",
         [](JsonBuilder& o) { o.Field("k", std::shared_ptr<Item>()); }, [](JsonBuilder& o) { o.Key("k"), o.Null(); }},
        {"raw pointer",
         [&](JsonBuilder& o) { o.Field("k", &text); }, [&](JsonBuilder& o) { o.Key("k"), o.String(text); }},
        {"null raw pointer",
         [](JsonBuilder& o) { o.Field("k", static_cast<const Item*>(nullptr)); }, [](JsonBuilder& o) { o.Key("k"), o.Null(); }},
        {"record",
         [&](JsonBuilder& o) { o.Field("k", std::make_shared<Item>(item)); },
         [&](JsonBuilder& o) {
             // The order id, name, weight is that of Item's field list, and it matters because the
             // texts are compared whole. The shared_ptr leaves no trace: the record stands
             // directly under the key.
             o.Key("k"), o.BeginObject();
             o.Key("id"), o.Int(item.id);
             o.Key("name"), o.String(item.name);
             o.Key("weight"), o.Float(item.weight);
             o.EndObject();
         }},
        {"array",
         [](JsonBuilder& o) { o.Field("k", std::array{1.5f, -2.0f, 0.1f}); },
         [](JsonBuilder& o) { o.Key("k"), o.BeginArray(), o.Float(1.5f), o.Float(-2), o.Float(0.1f), o.EndArray(); }},
        {"empty optional array",
         [](JsonBuilder& o) { o.Field("k", std::optional<std::array<int, 2>>()); },
         [](JsonBuilder& o) { o.Key("k"), o.Null(); }},
        {"vector",
         [](JsonBuilder& o) { o.Field("k", std::vector<std::optional<int>>{1, std::nullopt}); },
         [](JsonBuilder& o) { o.Key("k"), o.BeginArray(), o.Int(1), o.Null(), o.EndArray(); }},
    };
    // The typed side also gets its braces from Object, while the other side writes them with
    // BeginObject and EndObject, so each case checks that pair as well.
    for (const Case& c : cases) {
        const std::string typed = Text([&](JsonBuilder& o) { o.Object([&] { c.typed(o); }); });
        const std::string events = Text([&](JsonBuilder& o) {
            o.BeginObject();
            c.events(o);
            o.EndObject();
        });
        EXPECT_EQ(typed, events) << c.what;
        // Equal texts alone would also pass if both sides wrote nothing. A null given to Field has
        // to appear as `"k":null`, unlike a null member of a record, which is left out.
        EXPECT_NE(typed, "{}") << c.what << ": the field must be there";
    }
}

// Fields picks members by template argument, so the call decides which are written and in what
// order, while the list supplies only the key names.
TEST(TypedWriters, FieldsTakeTheKeysOfTheFieldListInTheOrderGiven) {
    PairRespond respond;
    respond.resultcode = 3;
    // The playertile is filled in but never asked for below, so the expected text must not contain
    // it.
    respond.data = PairData{Item{1, "one", 1}, 1700000000, "d"};
    const std::string typed = Text([&](JsonBuilder& o) {
        o.Object([&] {
            // In PairData's list dashed comes after servertime; here it is written first because
            // it is named first. Its key is "dashed-key", not the member's name.
            o.Fields<&PairData::dashed, &PairData::servertime>(*respond.data);
            // resultcode belongs to the base record Respond but is written from the derived one.
            // It joins the object already open, as does the plain Field after it.
            o.Fields<&PairRespond::resultcode>(respond);
            o.Field("extra", false);
        });
    });
    EXPECT_EQ(typed, Text([](JsonBuilder& o) {
                  o.BeginObject();
                  o.Key("dashed-key"), o.String("d");
                  o.Key("servertime"), o.Int(1700000000);
                  o.Key("resultcode"), o.Int(3);
                  o.Key("extra"), o.Bool(false);
                  o.EndObject();
              }));
}

// Sequence opens and closes the array and calls the writer for the items. An item whose writer
// writes nothing must leave neither a null nor a stray comma.
TEST(TypedWriters, ASequenceWriterMayLeaveItemsOut) {
    // The null stands between two real items, so leaving it out also tests the comma between its
    // neighbours.
    const std::vector<std::shared_ptr<Item>> items{std::make_shared<Item>(Item{1, "a", 0}), nullptr,
                                                   std::make_shared<Item>(Item{2, "b", 0})};
    // Hides the outer Case inside this test. It lists the ids expected in the array instead of
    // events, and the loop below turns them into the expected text.
    struct Case {
        const char* what;
        Build typed;
        std::vector<int> ids;  // written, in order; -1 for a null
    };
    const std::vector<Case> cases = {
        {"every item by Value", [&](JsonBuilder& o) { o.Sequence("k", items); }, {1, -1, 2}},
        {"the empty ones left out", [&](JsonBuilder& o) { o.Sequence("k", items, SkipEmpty); }, {1, 2}},
        {"a writer of its own",
         [&](JsonBuilder& o) {
             // Testing the pointer first keeps the null from being dereferenced. The null and id 1
             // write nothing, so the array holds only the item with id 2.
             o.Sequence("k", items, [](JsonBuilder& out, const std::shared_ptr<Item>& item) {
                 if (item && item->id != 1) out.Value(*item);
             });
         },
         {2}},
        {"no items", [](JsonBuilder& o) { o.Sequence("k", std::vector<int>{}); }, {}},
    };
    for (const Case& c : cases) {
        // Builds the expected array by hand from the ids: {1, -1, 2} becomes item 1, null, item 2,
        // and an empty list becomes `[]`.
        const std::string events = Text([&](JsonBuilder& o) {
            o.BeginObject();
            o.Key("k");
            o.BeginArray();
            for (int id : c.ids) {
                if (id < 0) {
                    o.Null();
                    continue;
                }
                // Id 1 is at index 0 and id 2 at index 2, with the null between them. Another id
                // in a case would need this mapping extended.
                const Item& item = *items[id == 1 ? 0 : 2];
                o.BeginObject();
                o.Key("id"), o.Int(item.id);
                o.Key("name"), o.String(item.name);
                o.Key("weight"), o.Float(item.weight);
                o.EndObject();
            }
            o.EndArray();
            o.EndObject();
        });
        EXPECT_EQ(Text([&](JsonBuilder& o) { o.Object([&] { c.typed(o); }); }), events) << c.what;
    }
    // Without a key: the array is the value (a section that is one list).
    EXPECT_EQ(Text([&](JsonBuilder& o) { o.Sequence(items, SkipEmpty); }),
              Text([&](JsonBuilder& o) {
                  o.BeginArray();
                  // The items are dereferenced here, so the expected text does not depend on how
                  // Value treats a shared_ptr.
                  o.Value(*items[0]);
                  o.Value(*items[2]);
                  o.EndArray();
              }));
}

// Point occurs as a member, as an element of a vector and as a value by itself. Each use has to
// find the list that stands outside the type.
TEST(TypedWriters, FieldListsDeclaredOutsideATypeWriteAndReadBack) {
    const Shape shape{"corner", Point{1.5f, -2}, {Point{0, 0}, Point{0.1f, 3}}};
    const std::string text = Write(shape);
    EXPECT_EQ(text, Text([](JsonBuilder& o) {
                  o.BeginObject();
                  o.Key("name"), o.String("corner");
                  o.Key("corner"), o.BeginObject(), o.Key("x"), o.Float(1.5f), o.Key("y"), o.Float(-2), o.EndObject();
                  o.Key("outline"), o.BeginArray();
                  o.BeginObject(), o.Key("x"), o.Float(0), o.Key("y"), o.Float(0), o.EndObject();
                  o.BeginObject(), o.Key("x"), o.Float(0.1f), o.Key("y"), o.Float(3), o.EndObject();
                  o.EndArray();
                  o.EndObject();
              }));
    // The text just compared is read back, so the outside list has to serve the reader as well as
    // the writer. The optional must be checked before it is dereferenced.
    const std::optional<Shape> read = Read<Shape>(text);
    ASSERT_TRUE(read.has_value()) << text;
    // The defaulted comparison is exact, also for floats: 0.1f has to come back from its text as
    // the very same value.
    EXPECT_EQ(*read, shape);
    EXPECT_EQ(Text([](JsonBuilder& o) { o.Value(Point{4, 5}); }),
              Text([](JsonBuilder& o) { o.BeginObject(), o.Key("x"), o.Float(4), o.Key("y"), o.Float(5), o.EndObject(); }));
}

TEST(TypedWriters, ARecordLeavesOutANullPointerMemberAndWritesWhatAnotherPointsTo) {
    const Item item{2, "two", 0.5f};
    // Both pointers are null, so both keys are missing and only the braces remain.
    EXPECT_EQ(Write(Pointing{}), "{}");
    EXPECT_EQ(Write(Pointing{&item, "x"}), Text([&](JsonBuilder& o) {
                  o.BeginObject();
                  o.Key("item"), o.Value(item);
                  o.Key("label"), o.String("x");
                  o.EndObject();
              }));
    // As a field of the dump it is there, as null.
    EXPECT_EQ(Text([](JsonBuilder& o) { o.Object([&] { o.Field("item", static_cast<const Item*>(nullptr)); }); }),
              R"({"item":null})");
}

// Object with a name writes the key and the braces around whatever its body writes. The body takes
// no builder of its own but captures the one in use, so nested calls continue the same text.
TEST(TypedWriters, ObjectsNestAndAnEmptyBodyIsAnEmptyObject) {
    EXPECT_EQ(Text([](JsonBuilder& o) {
                  o.Object([&] {
                      // A body that writes nothing still yields `"empty":{}`; the key is not
                      // dropped.
                      o.Object("empty", [] {});
                      o.Object("map", [&] {
                          o.Field("id", 3);
                          o.Object("size", [&] { o.Field("x", 25), o.Field("y", 26); });
                      });
                  });
              }),
              Text([](JsonBuilder& o) {
                  o.BeginObject();
                  o.Key("empty"), o.BeginObject(), o.EndObject();
                  o.Key("map"), o.BeginObject();
                  o.Key("id"), o.Int(3);
                  o.Key("size"), o.BeginObject(), o.Key("x"), o.Int(25), o.Key("y"), o.Int(26), o.EndObject();
                  o.EndObject();
                  o.EndObject();
              }));
}

} // namespace
} // namespace atl::json::test
