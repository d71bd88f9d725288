#pragma once

#include "engine/core/Math.hpp"

#include <cstdint>

namespace atl::game {

/// One decoration on a tile.
struct TileObjectData {
    std::int32_t ID = 0;
    /// Offset on the tile, each coordinate within −1 … 1.
    engine::Vec2 Position;

    bool operator==(const TileObjectData&) const = default;
};

} // namespace atl::game
