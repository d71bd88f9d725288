#pragma once

// Shape tests shared by the JSON reader and writer: which member types map to
// JSON arrays, objects and nullable values.

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace atl::json::detail {

template <class X> struct IsVector : std::false_type {};
template <class X, class A> struct IsVector<std::vector<X, A>> : std::true_type {};

/// A fixed-size array (written as a JSON array; not read).
template <class X> struct IsArray : std::false_type {};
template <class X, std::size_t N> struct IsArray<std::array<X, N>> : std::true_type {};

template <class X> struct IsOptional : std::false_type {};
template <class X> struct IsOptional<std::optional<X>> : std::true_type {};

template <class X> struct IsSharedPtr : std::false_type {};
template <class X> struct IsSharedPtr<std::shared_ptr<X>> : std::true_type {};

/// A map keyed by text: a JSON object of values of one type.
template <class X> struct IsStringMap : std::false_type {};
template <class X, class C, class A>
struct IsStringMap<std::map<std::string, X, C, A>> : std::true_type {};
template <class X, class H, class E, class A>
struct IsStringMap<std::unordered_map<std::string, X, H, E, A>> : std::true_type {};

/// A raw pointer to something other than characters (which are text).
template <class X>
inline constexpr bool IsObjectPointer =
    std::is_pointer_v<X> && !std::is_same_v<std::remove_cv_t<std::remove_pointer_t<X>>, char>;

/// Plain integers: every integral type except bool (characters count as numbers).
template <class X>
inline constexpr bool IsInteger = std::is_integral_v<X> && !std::is_same_v<X, bool>;

template <class X>
inline constexpr bool AlwaysFalse = false;

template <class T>
concept HasAfterRead = requires(T& record) { record.OnAfterRead(); };

template <class T>
concept HasBeforeWrite = requires(T& record) { record.OnBeforeWrite(); };

} // namespace atl::json::detail
