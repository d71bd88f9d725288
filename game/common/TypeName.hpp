#pragma once

#include <string>
#include <typeinfo>

namespace atl::game {

/// The unqualified name of a type ("GameController"), for log lines.
[[nodiscard]] std::string ShortTypeName(const std::type_info& type);

template <class T>
[[nodiscard]] const std::string& TypeName() {
    static const std::string name = ShortTypeName(typeid(T));
    return name;
}

} // namespace atl::game
