#pragma once

// The writer's output: JSON text written event by event (begin object, key,
// value, ...), the very text nlohmann::json prints for the same tree. No
// nlohmann include here, so that writing records costs none.
//
// Besides the events, values by their type, which is how the state dump and
// the records are written:
//
//   out.Object([&] {
//       out.Field("id", tile.id);                          // text, numbers, bool, records, lists
//       out.Fields<&TileData::tileid, &TileData::level>(tile); // keys from the record's field list
//       out.Field("bubble", bubble ? "food" : nullptr);    // null: a null pointer, an empty optional
//       out.Field("position", std::array{p.x, p.y, p.z});   // [x, y, z]
//       out.Sequence("animals", animals, [](JsonBuilder& out, const auto& animal) {
//           if (animal->isalive) out.Value(*animal);       // nothing added: the item is left out
//       });
//       out.Sequence("tiles", tiles, json::SkipEmpty);     // the null pointers left out
//       out.Object("size", [&] { out.Field("x", 3); out.Field("y", 4); });
//   });

#include "engine/json/Fields.hpp"

#include <nlohmann/json_fwd.hpp>

#include <concepts>
#include <cstdint>
#include <memory>
#include <ranges>
#include <string>
#include <string_view>
#include <utility>

namespace atl::json {

class JsonBuilder;

/// Writes one value of any type a record's member may have; engine/json/JsonWriter.hpp,
/// which this header includes at its end, has the rules.
template <class X>
void WriteValue(JsonBuilder& out, const X& value);

/// A writer of one item of a list: `write(out, item)` adds one value, or none to leave the item out.
template <class Writer, class Range>
concept ItemWriter =
    std::ranges::range<const Range> &&
    std::invocable<Writer&, JsonBuilder&, std::ranges::range_reference_t<const Range>>;

class JsonBuilder {
public:
    JsonBuilder();
    ~JsonBuilder();
    JsonBuilder(const JsonBuilder&) = delete;
    JsonBuilder& operator=(const JsonBuilder&) = delete;

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    /// The key of the next value; only inside an object. A key with no value
    /// after it leaves nothing in the text; a key given twice in one object is
    /// written twice (readers take the last).
    void Key(std::string_view key);

    void Null();
    void Bool(bool value);
    void Int(std::int64_t value);
    void UInt(std::uint64_t value);
    /// Not finite (NaN, infinity) is written as null: JSON has no such numbers.
    void Double(double value);
    /// Written as the shortest decimal that reads back as the same float.
    void Float(float value);
    /// Text that is not valid UTF-8 has its bad bytes replaced by U+FFFD.
    void String(std::string_view value);

    /// One value by its type: bool, numbers, text, records (by their field
    /// lists), lists, maps, and null for `nullptr`, a null pointer or an
    /// empty optional (engine/json/JsonWriter.hpp).
    template <class X>
    void Value(const X& value) {
        WriteValue(*this, value);
    }
    /// `key` and its value, as `Value` writes it. Unlike a record's member,
    /// an empty optional or a null pointer is written as null, not left out.
    template <class X>
    void Field(std::string_view key, const X& value) {
        Key(key);
        Value(value);
    }
    /// The members of `record` given by their member pointers, each under its
    /// key in the record's field list, in the order given, into the object
    /// being built: `out.Fields<&TileData::id, &TileData::level>(tile)`. A
    /// member the field list does not hold does not compile. The record's
    /// OnBeforeWrite hook does not run: the members are written as they are.
    template <auto... members, Record T>
    void Fields(const T& record) {
        (FieldOf<members>(record), ...);
    }

    /// An array of `items`, each added by `write(out, item)`.
    template <class Range, ItemWriter<Range> Writer>
    void Sequence(const Range& items, Writer&& write) {
        BeginArray();
        for (const auto& item : items) {
            write(*this, item);
        }
        EndArray();
    }
    template <class Range, ItemWriter<Range> Writer>
    void Sequence(std::string_view key, const Range& items, Writer&& write) {
        Key(key);
        Sequence(items, std::forward<Writer>(write));
    }
    /// An array of `items`, each as `Value` writes it.
    template <std::ranges::range Range>
    void Sequence(std::string_view key, const Range& items) {
        Sequence(key, items, [](JsonBuilder& out, const auto& item) { out.Value(item); });
    }

    /// An object whose members `body()` adds.
    template <std::invocable Body>
    void Object(Body&& body) {
        BeginObject();
        body();
        EndObject();
    }
    template <std::invocable Body>
    void Object(std::string_view key, Body&& body) {
        Key(key);
        Object(std::forward<Body>(body));
    }

    /// Compact JSON text of what was built, object keys in the order given
    /// ("null" when nothing was).
    std::string Dump() const;
    /// Hands the tree over (object keys then sorted, as nlohmann::json keeps them).
    nlohmann::json TakeTree();

private:
    template <auto member, class T>
    void FieldOf(const T& record) {
        constexpr std::string_view key = KeyOf<T, member>();
        static_assert(!key.empty(), "atl::json: the record's field list does not hold this member");
        Field(key, record.*member);
    }

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// The item writer of a list of pointers or optionals that leaves the empty
/// ones out: `out.Sequence("tiles", tiles, json::SkipEmpty)`.
inline constexpr auto SkipEmpty = [](JsonBuilder& out, const auto& item) {
    if (item) {
        out.Value(*item);
    }
};

} // namespace atl::json

// The definition of WriteValue, for Value and Field.
#include "engine/json/JsonWriter.hpp"
