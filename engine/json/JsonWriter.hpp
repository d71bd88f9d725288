#pragma once

// Writing records declared with engine/json/Fields.hpp as JSON text.
//
// - every member is written under its key, in declaration order (base record
//   first for ATOLL_JSON_FIELDS_EXTEND);
// - text: std::string, std::string_view, string literals; a null `const char*`
//   as null; `nullptr` as null;
// - a raw pointer (other than to characters) as what it points to, or null;
// - enumerations as numbers of their underlying type, bool as true/false;
// - float as the shortest decimal that reads back as the same float, double as
//   a decimal that reads back as the same double; NaN and infinity as null;
// - std::vector and std::array as arrays, text-keyed maps as objects (std::unordered_map in
//   key order, so equal records give equal texts);
// - an empty std::optional or a null pointer member is left out (read
//   back, an absent key leaves the member empty: the same record); inside a
//   list or map an empty one is written as null;
// - a record with OnBeforeWrite() is written from a copy on which the hook ran:
//   the caller's record is not changed. The outer record's hook runs before the
//   hooks of the records it holds, so it may fill them first.
//
// Text that is not valid UTF-8 has its bad bytes replaced by U+FFFD.

#include "engine/json/Fields.hpp"
#include "engine/json/JsonBuilder.hpp"
#include "engine/json/TypeTraits.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace atl::json {

template <class X>
void WriteValue(JsonBuilder& out, const X& value);

namespace detail {

template <class X>
void WriteMember(JsonBuilder& out, std::string_view key, const X& value) {
    if constexpr (IsOptional<X>::value || IsSharedPtr<X>::value || std::is_pointer_v<X>) {
        if (!value) {
            return;
        }
    }
    out.Key(key);
    WriteValue(out, value);
}

template <Record T>
void WriteMembers(JsonBuilder& out, const T& record) {
    out.BeginObject();
    std::apply([&](const auto&... field) { (WriteMember(out, field.key, record.*(field.member)), ...); },
               FieldsOf<T>());
    out.EndObject();
}

} // namespace detail

/// Writes one value of any supported member type.
template <class X>
void WriteValue(JsonBuilder& out, const X& value) {
    if constexpr (std::is_same_v<X, bool>) {
        out.Bool(value);
    } else if constexpr (std::is_enum_v<X>) {
        WriteValue(out, static_cast<std::underlying_type_t<X>>(value));
    } else if constexpr (detail::IsInteger<X> && std::is_signed_v<X>) {
        out.Int(static_cast<std::int64_t>(value));
    } else if constexpr (detail::IsInteger<X>) {
        out.UInt(static_cast<std::uint64_t>(value));
    } else if constexpr (std::is_same_v<X, float>) {
        out.Float(value);
    } else if constexpr (std::is_same_v<X, double>) {
        out.Double(value);
    } else if constexpr (std::is_same_v<X, std::nullptr_t>) {
        out.Null();
    } else if constexpr (std::is_same_v<X, const char*> || std::is_same_v<X, char*>) {
        if (value) {
            out.String(value);
        } else {
            out.Null();
        }
    } else if constexpr (std::is_convertible_v<const X&, std::string_view>) {
        out.String(value);
    } else if constexpr (detail::IsObjectPointer<X>) {
        if (value) {
            WriteValue(out, *value);
        } else {
            out.Null();
        }
    } else if constexpr (Record<X>) {
        if constexpr (detail::HasBeforeWrite<X>) {
            X copy = value;
            copy.OnBeforeWrite();
            detail::WriteMembers(out, copy);
        } else {
            detail::WriteMembers(out, value);
        }
    } else if constexpr (detail::IsOptional<X>::value || detail::IsSharedPtr<X>::value) {
        if (value) {
            WriteValue(out, *value);
        } else {
            out.Null();
        }
    } else if constexpr (detail::IsVector<X>::value || detail::IsArray<X>::value) {
        out.BeginArray();
        for (const auto& item : value) {
            WriteValue(out, static_cast<const typename X::value_type&>(item));
        }
        out.EndArray();
    } else if constexpr (detail::IsStringMap<X>::value) {
        out.BeginObject();
        if constexpr (requires { typename X::key_compare; }) {
            for (const auto& [key, item] : value) {
                out.Key(key);
                WriteValue(out, item);
            }
        } else {
            std::vector<const typename X::value_type*> entries;
            entries.reserve(value.size());
            for (const auto& entry : value) {
                entries.push_back(&entry);
            }
            std::sort(entries.begin(), entries.end(),
                      [](const auto* a, const auto* b) { return a->first < b->first; });
            for (const auto* entry : entries) {
                out.Key(entry->first);
                WriteValue(out, entry->second);
            }
        }
        out.EndObject();
    } else {
        static_assert(detail::AlwaysFalse<X>, "atl::json: this member type cannot be written as JSON");
    }
}

/// The record as compact JSON text.
template <Record T>
std::string Write(const T& record) {
    JsonBuilder out;
    WriteValue(out, record);
    return out.Dump();
}

} // namespace atl::json
