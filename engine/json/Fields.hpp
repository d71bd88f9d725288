#pragma once

// Declaring a record's JSON fields: the record lists its members once and the
// reader (engine/json/JsonReader.hpp) and writer (engine/json/JsonWriter.hpp)
// walk that list. The JSON key is the member's name, matched exactly.
//
//   struct ServerRespond {
//       ServerRespondCode resultcode{};
//       ATOLL_JSON_FIELDS(ServerRespond, resultcode)
//   };
//   struct ServerTimeRespond : ServerRespond {
//       std::optional<ServerTimeData> data;
//       ATOLL_JSON_FIELDS_EXTEND(ServerTimeRespond, ServerRespond, data)
//   };
//
// A key that is not a C++ identifier is declared with ATOLL_JSON_KEY:
//   ATOLL_JSON_FIELD_LIST(Rec, ATOLL_JSON_KEY(Rec, "x-key", member), ...)
//
// A type that cannot include this header (the engine's math types, below the
// JSON library) gets its field list from outside, in its own namespace, where
// argument-dependent lookup finds it:
//   namespace atl::engine { ATOLL_JSON_FIELDS_OF(Vec2, x, y) }
//
// Optional hooks, found by name when present:
//   void OnAfterRead();    // after every field was read
//   void OnBeforeWrite();  // before the fields are written

#include <string_view>
#include <tuple>
#include <type_traits>

namespace atl::json {

template <class Owner, class Member>
struct Field {
    std::string_view key;
    Member Owner::*member;
};

template <class Owner, class Member>
constexpr Field<Owner, Member> MakeField(std::string_view key, Member Owner::*member) {
    return {key, member};
}

template <class T>
concept HasOwnFields = requires { T::JsonFields(); };
template <class T>
concept HasOutsideFields = requires { JsonFieldsOf(std::type_identity<T>{}); };

/// A record is a type with a field list, its own or one declared outside it.
template <class T>
concept Record = HasOwnFields<T> || HasOutsideFields<T>;

/// The record's field list, a tuple of `Field`s in declaration order.
template <Record T>
constexpr auto FieldsOf() {
    if constexpr (HasOwnFields<T>) {
        return T::JsonFields();
    } else {
        return JsonFieldsOf(std::type_identity<T>{});
    }
}

/// The key under which the field list of T holds `member`; empty when the
/// list has no such member.
template <Record T, auto member>
consteval std::string_view KeyOf() {
    std::string_view key;
    std::apply(
        [&](const auto&... field) {
            (
                [&] {
                    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field.member)>, decltype(member)>) {
                        if (field.member == member) {
                            key = field.key;
                        }
                    }
                }(),
                ...);
        },
        FieldsOf<T>());
    return key;
}

} // namespace atl::json

#define ATOLL_JSON_DETAIL_EXPAND(...) __VA_ARGS__
#define ATOLL_JSON_DETAIL_FIELD(Type, m) ::atl::json::MakeField(#m, &Type::m)

// Calls F(Type, m) for each member name, comma-separated (up to 96 names).
#define ATOLL_JSON_DETAIL_MAP(F, T, ...) \
    __VA_OPT__(ATOLL_JSON_DETAIL_EXPAND4(ATOLL_JSON_DETAIL_MAP_HELPER(F, T, __VA_ARGS__)))
#define ATOLL_JSON_DETAIL_EXPAND4(...) ATOLL_JSON_DETAIL_EXPAND3(ATOLL_JSON_DETAIL_EXPAND3(ATOLL_JSON_DETAIL_EXPAND3(ATOLL_JSON_DETAIL_EXPAND3(__VA_ARGS__))))
#define ATOLL_JSON_DETAIL_EXPAND3(...) ATOLL_JSON_DETAIL_EXPAND2(ATOLL_JSON_DETAIL_EXPAND2(ATOLL_JSON_DETAIL_EXPAND2(ATOLL_JSON_DETAIL_EXPAND2(__VA_ARGS__))))
#define ATOLL_JSON_DETAIL_EXPAND2(...) ATOLL_JSON_DETAIL_EXPAND1(ATOLL_JSON_DETAIL_EXPAND1(ATOLL_JSON_DETAIL_EXPAND1(ATOLL_JSON_DETAIL_EXPAND1(__VA_ARGS__))))
#define ATOLL_JSON_DETAIL_EXPAND1(...) ATOLL_JSON_DETAIL_EXPAND0(ATOLL_JSON_DETAIL_EXPAND0(__VA_ARGS__))
#define ATOLL_JSON_DETAIL_EXPAND0(...) __VA_ARGS__
#define ATOLL_JSON_DETAIL_MAP_HELPER(F, T, a, ...) \
    F(T, a) __VA_OPT__(, ATOLL_JSON_DETAIL_MAP_AGAIN ATOLL_JSON_DETAIL_PARENS(F, T, __VA_ARGS__))
#define ATOLL_JSON_DETAIL_PARENS ()
#define ATOLL_JSON_DETAIL_MAP_AGAIN() ATOLL_JSON_DETAIL_MAP_HELPER2
#define ATOLL_JSON_DETAIL_MAP_HELPER2(F, T, a, ...) \
    F(T, a) __VA_OPT__(, ATOLL_JSON_DETAIL_MAP_AGAIN ATOLL_JSON_DETAIL_PARENS(F, T, __VA_ARGS__))

/// Declares the record's fields, in order, by member name.
#define ATOLL_JSON_FIELDS(Type, ...)                                              \
    static constexpr auto JsonFields() {                                          \
        return std::tuple{ATOLL_JSON_DETAIL_MAP(ATOLL_JSON_DETAIL_FIELD, Type, __VA_ARGS__)}; \
    }

/// Declares a derived record's fields: the base's fields first, then these.
#define ATOLL_JSON_FIELDS_EXTEND(Type, Base, ...)                                 \
    static constexpr auto JsonFields() {                                          \
        return std::tuple_cat(Base::JsonFields(),                                 \
            std::tuple{ATOLL_JSON_DETAIL_MAP(ATOLL_JSON_DETAIL_FIELD, Type, __VA_ARGS__)}); \
    }

/// Declares the fields of `Type` from outside it; put it in Type's namespace.
#define ATOLL_JSON_FIELDS_OF(Type, ...)                                            \
    constexpr auto JsonFieldsOf(std::type_identity<Type>) {                        \
        return std::tuple{ATOLL_JSON_DETAIL_MAP(ATOLL_JSON_DETAIL_FIELD, Type, __VA_ARGS__)}; \
    }

/// Declares the fields from explicit ATOLL_JSON_KEY entries.
#define ATOLL_JSON_FIELD_LIST(Type, ...) \
    static constexpr auto JsonFields() { return std::tuple{__VA_ARGS__}; }
#define ATOLL_JSON_KEY(Type, key, m) ::atl::json::MakeField(key, &Type::m)
