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
// Optional hooks, found by name when present:
//   void OnAfterRead();    // after every field was read
//   void OnBeforeWrite();  // before the fields are written

#include <string_view>
#include <tuple>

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

/// A record is a type that declares its field list.
template <class T>
concept Record = requires { T::JsonFields(); };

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

/// Declares the fields from explicit ATOLL_JSON_KEY entries.
#define ATOLL_JSON_FIELD_LIST(Type, ...) \
    static constexpr auto JsonFields() { return std::tuple{__VA_ARGS__}; }
#define ATOLL_JSON_KEY(Type, key, m) ::atl::json::MakeField(key, &Type::m)
