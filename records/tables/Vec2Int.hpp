#pragma once

#include "engine/json/Fields.hpp"

#include <cstdint>

namespace atl::game {

/// A whole-number 2D vector: tile coordinates on the staggered grid.
struct Vec2Int {
    std::int32_t x = 0;
    std::int32_t y = 0;

    constexpr bool operator==(const Vec2Int&) const = default;
    ATOLL_JSON_FIELDS(Vec2Int, x, y)
};

} // namespace atl::game
