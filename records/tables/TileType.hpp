#pragma once

#include "records/tables/EnumMember.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace atl::game {

/// The ground kinds of the island; no record holds it (tile kinds are tile table IDs).
enum class TileType : std::int32_t {
    None = 0,
    Grass = 1,
    Beach = 2,
    Ocean = 3,
    Sand = 4,
    Metal = 5,
    Soil = 6,
};

constexpr std::array<EnumMember<TileType>, 7> EnumMembers(TileType) {
    return {{
        {"None", TileType::None},
        {"Grass", TileType::Grass},
        {"Beach", TileType::Beach},
        {"Ocean", TileType::Ocean},
        {"Sand", TileType::Sand},
        {"Metal", TileType::Metal},
        {"Soil", TileType::Soil},
    }};
}
constexpr std::string_view EnumTypeName(TileType) { return "TileType"; }

} // namespace atl::game
