#pragma once

// Reading JSON text into records declared with engine/json/Fields.hpp.
//
// Rules, the same for every record:
// - a member is filled from the JSON key equal to its declared key (exact match);
//   keys the record does not declare are ignored, absent keys leave the member
//   as it was (its default value in a new record);
// - a value of the wrong JSON type for its member leaves that member as it was,
//   and the rest of the record is still read;
// - integers must fit their member exactly (a JSON double with an integral value
//   such as 3.0 counts as that integer); a value out of range leaves the member
//   as it was, never wrapped; float and double take any JSON number (a float
//   member refuses a number beyond the float range);
// - enumerations are read from numbers of their underlying type; a number that
//   names no enumerator is kept as it is;
// - nested records read from JSON objects, in place; std::optional<X> is engaged
//   and filled from any value X accepts, and emptied by null; std::shared_ptr<X>
//   gets a new object (never changes an object other owners share), and is
//   reset by null;
// - std::vector<X> is replaced by the JSON array's elements, and a text-keyed
//   std::map / std::unordered_map by the JSON object's members; an element or
//   member that X does not accept is left out (so is null in a list or map of
//   std::shared_ptr: such a container never holds null);
// - after the members of a record were read, its OnAfterRead() runs when it has
//   one; nested records run theirs first (inner before outer).
//
// - a key given twice is read twice: the last one wins.
//
// Reading never throws: a text that is empty, not JSON, or whose top level is
// not an object yields std::nullopt (or false), and nothing is changed.
//
// The text is parsed by simdjson (DOM) with a parser each thread keeps, so a
// large answer read again and again is parsed without new allocations. This
// header does not include simdjson.h: numbers, bool and text members are read
// inside JsonReader.cpp, other members through one small function per type.

#include "engine/json/Fields.hpp"
#include "engine/json/JsonDocument.hpp"
#include "engine/json/JsonValue.hpp"
#include "engine/json/TypeTraits.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace atl::json {

// Scalar reads: each returns false and leaves `out` as it was when the value
// has the wrong type or does not fit.
bool ReadBool(const JsonValue& value, bool& out);
bool ReadSigned(const JsonValue& value, std::int64_t& out, std::int64_t min, std::int64_t max);
bool ReadUnsigned(const JsonValue& value, std::uint64_t& out, std::uint64_t max);
bool ReadDouble(const JsonValue& value, double& out);
bool ReadFloat(const JsonValue& value, float& out);
bool ReadString(const JsonValue& value, std::string& out);

template <class X>
bool ReadValue(const JsonValue& value, X& out);

namespace detail {

/// How a member is stored, for the members read without a call per member:
/// numbers, bool and text. Everything else (records, lists, maps, optional,
/// pointers) is Composite and read through its FieldPlan::composite function.
enum class FieldKind : std::uint8_t {
    Composite, Bool, Int8, Int16, Int32, Int64, UInt8, UInt16, UInt32, UInt64, Float, Double, String
};

template <class X>
constexpr FieldKind KindOf() {
    if constexpr (std::is_same_v<X, bool>) {
        return FieldKind::Bool;
    } else if constexpr (std::is_enum_v<X>) {
        // Stored as its underlying number; enum members are written through memcpy.
        using U = std::underlying_type_t<X>;
        return std::is_same_v<U, bool> ? FieldKind::Composite : KindOf<U>();
    } else if constexpr (IsInteger<X>) {
        constexpr bool isSigned = std::is_signed_v<X>;
        switch (sizeof(X)) {
        case 1: return isSigned ? FieldKind::Int8 : FieldKind::UInt8;
        case 2: return isSigned ? FieldKind::Int16 : FieldKind::UInt16;
        case 4: return isSigned ? FieldKind::Int32 : FieldKind::UInt32;
        case 8: return isSigned ? FieldKind::Int64 : FieldKind::UInt64;
        default: return FieldKind::Composite;
        }
    } else if constexpr (std::is_same_v<X, float>) {
        return FieldKind::Float;
    } else if constexpr (std::is_same_v<X, double>) {
        return FieldKind::Double;
    } else if constexpr (std::is_same_v<X, std::string>) {
        return FieldKind::String;
    } else {
        return FieldKind::Composite;
    }
}

using CompositeReader = bool (*)(const JsonValue& value, void* member);

struct FieldPlan {
    std::string_view key;
    FieldKind kind = FieldKind::Composite;
    CompositeReader composite = nullptr;
};

/// Walks the members of `object` and fills targets[i] from the member whose
/// key is plan[i].key (JsonReader.cpp).
void ReadPlannedMembers(const JsonValue& object, const FieldPlan* plan, void* const* targets, std::size_t count);

template <class X>
bool ReadComposite(const JsonValue& value, void* member) {
    return ReadValue(value, *static_cast<X*>(member));
}

template <class T>
struct FieldTable {
    static constexpr auto fields = FieldsOf<T>();
    static constexpr std::size_t size = std::tuple_size_v<std::remove_const_t<decltype(fields)>>;

    template <std::size_t I>
    using MemberType = std::remove_reference_t<decltype(std::declval<T&>().*(std::get<I>(fields).member))>;

    template <std::size_t I>
    static constexpr FieldPlan PlanAt() {
        constexpr FieldKind kind = KindOf<MemberType<I>>();
        return {std::get<I>(fields).key, kind,
                kind == FieldKind::Composite ? &ReadComposite<MemberType<I>> : nullptr};
    }
    template <std::size_t... I>
    static constexpr std::array<FieldPlan, size> MakePlan(std::index_sequence<I...>) {
        return {PlanAt<I>()...};
    }
    static constexpr std::array<FieldPlan, size> plan = MakePlan(std::make_index_sequence<size>{});

    template <std::size_t... I>
    static void Read(const JsonValue& object, T& record, std::index_sequence<I...>) {
        void* const targets[] = {static_cast<void*>(&(record.*(std::get<I>(fields).member)))...};
        ReadPlannedMembers(object, plan.data(), targets, size);
    }
};

template <Record T>
void ReadMembers(const JsonValue& object, T& record) {
    using Table = FieldTable<T>;
    if constexpr (Table::size > 0) {
        Table::Read(object, record, std::make_index_sequence<Table::size>{});
    }
}

} // namespace detail

/// Fills `record` from a JSON object value; false (record unchanged) for any
/// other value.
template <Record T>
bool ReadRecord(const JsonValue& value, T& record) {
    if (!value.IsObject()) {
        return false;
    }
    detail::ReadMembers(value, record);
    if constexpr (detail::HasAfterRead<T>) {
        record.OnAfterRead();
    }
    return true;
}

/// Reads one value of any supported member type; false (out unchanged) when
/// the value does not fit the type.
template <class X>
bool ReadValue(const JsonValue& value, X& out) {
    if constexpr (std::is_same_v<X, bool>) {
        return ReadBool(value, out);
    } else if constexpr (std::is_enum_v<X>) {
        std::underlying_type_t<X> number{};
        if (!ReadValue(value, number)) {
            return false;
        }
        out = static_cast<X>(number);
        return true;
    } else if constexpr (detail::IsInteger<X> && std::is_signed_v<X>) {
        std::int64_t number = 0;
        if (!ReadSigned(value, number, std::numeric_limits<X>::min(), std::numeric_limits<X>::max())) {
            return false;
        }
        out = static_cast<X>(number);
        return true;
    } else if constexpr (detail::IsInteger<X>) {
        std::uint64_t number = 0;
        if (!ReadUnsigned(value, number, std::numeric_limits<X>::max())) {
            return false;
        }
        out = static_cast<X>(number);
        return true;
    } else if constexpr (std::is_same_v<X, float>) {
        return ReadFloat(value, out);
    } else if constexpr (std::is_same_v<X, double>) {
        return ReadDouble(value, out);
    } else if constexpr (std::is_same_v<X, std::string>) {
        return ReadString(value, out);
    } else if constexpr (Record<X>) {
        return ReadRecord(value, out);
    } else if constexpr (detail::IsOptional<X>::value) {
        if (value.IsNull()) {
            out.reset();
            return true;
        }
        if (out.has_value()) {
            return ReadValue(value, *out);
        }
        out.emplace();
        if (!ReadValue(value, *out)) {
            out.reset();
            return false;
        }
        return true;
    } else if constexpr (detail::IsSharedPtr<X>::value) {
        if (value.IsNull()) {
            out.reset();
            return true;
        }
        auto fresh = std::make_shared<typename X::element_type>();
        if (!ReadValue(value, *fresh)) {
            return false;
        }
        out = std::move(fresh);
        return true;
    } else if constexpr (detail::IsVector<X>::value) {
        if (!value.IsArray()) {
            return false;
        }
        using Item = typename X::value_type;
        JsonValue::Elements elements(value);
        out.clear();
        out.reserve(elements.Size());
        JsonValue element;
        while (elements.Next(element)) {
            if constexpr (detail::IsSharedPtr<Item>::value) {
                if (element.IsNull()) {
                    continue; // a list of pointers never holds null
                }
            }
            if constexpr (std::is_same_v<Item, bool>) {
                bool item = false;
                if (ReadBool(element, item)) {
                    out.push_back(item);
                }
            } else {
                out.emplace_back();
                if (!ReadValue(element, out.back())) {
                    out.pop_back();
                }
            }
        }
        return true;
    } else if constexpr (detail::IsStringMap<X>::value) {
        if (!value.IsObject()) {
            return false;
        }
        out.clear();
        JsonValue::Members members(value);
        std::string_view key;
        JsonValue member;
        while (members.Next(key, member)) {
            if constexpr (detail::IsSharedPtr<typename X::mapped_type>::value) {
                if (member.IsNull()) {
                    continue; // a map of pointers never holds null
                }
            }
            typename X::mapped_type item{};
            if (ReadValue(member, item)) {
                out.insert_or_assign(std::string(key), std::move(item));
            }
        }
        return true;
    } else {
        static_assert(detail::AlwaysFalse<X>, "atl::json: this member type cannot be read from JSON");
        return false;
    }
}

/// Reads a new record from `text`; std::nullopt when the text is empty, not
/// JSON, or not a JSON object at its top level.
template <Record T>
std::optional<T> Read(std::string_view text) {
    JsonDocument document(text);
    if (!document.Ok() || !document.Root().IsObject()) {
        return std::nullopt;
    }
    std::optional<T> record(std::in_place);
    ReadRecord(document.Root(), *record);
    return record;
}

/// Fills an existing record from `text` (keys absent from the text keep their
/// values). False, and the record untouched, when the text is empty, not JSON,
/// or not a JSON object at its top level.
template <Record T>
bool ReadInto(T& record, std::string_view text) {
    JsonDocument document(text);
    if (!document.Ok() || !document.Root().IsObject()) {
        return false;
    }
    return ReadRecord(document.Root(), record);
}

} // namespace atl::json
