#pragma once

#include "records/tables/EnumMember.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace atl::game {

/// Whose look an animal wears: Custom = assembled from its DNA parts, Normal = the species'
/// own skin.
enum class AnimalSkinType : std::int32_t {
    None = 0,
    Normal = 1,
    Custom = 2,
};

constexpr std::array<EnumMember<AnimalSkinType>, 3> EnumMembers(AnimalSkinType) {
    return {{
        {"None", AnimalSkinType::None},
        {"Normal", AnimalSkinType::Normal},
        {"Custom", AnimalSkinType::Custom},
    }};
}
constexpr std::string_view EnumTypeName(AnimalSkinType) { return "AnimalSkinType"; }

} // namespace atl::game
