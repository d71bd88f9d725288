#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace atl::game {

/// One named member of a data enumeration. Each enumeration header declares
/// `EnumMembers(E)` (its members in declaration order) and `EnumTypeName(E)`,
/// found by argument-dependent lookup, so that the CSV reader can parse
/// members by name and the log lines and resource paths can print them.
template <class E>
struct EnumMember {
    std::string_view name;
    E value;
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    EnumMembers(e);
    { EnumTypeName(e) } -> std::convertible_to<std::string_view>;
};

/// The member's name, or its decimal value when no member has that value.
template <NamedEnum E>
[[nodiscard]] std::string EnumName(E value) {
    for (const auto& member : EnumMembers(E{})) {
        if (member.value == value) return std::string(member.name);
    }
    return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

/// A member by its exact (case-sensitive) name, or none.
template <NamedEnum E>
[[nodiscard]] std::optional<E> EnumFromName(std::string_view name) {
    for (const auto& member : EnumMembers(E{})) {
        if (member.name == name) return member.value;
    }
    return std::nullopt;
}

} // namespace atl::game
