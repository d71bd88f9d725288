#pragma once

#include <cstdint>
#include <string_view>

namespace atl::game {

/// The interaction mode of play: taps on the island act normally, or a tile
/// is being moved (the camera holds still). There is no value 0.
enum class GameMode : std::int32_t { Normal = 1, TileMove = 2 };

[[nodiscard]] constexpr std::string_view GameModeName(GameMode mode) {
    return mode == GameMode::TileMove ? "TileMove" : "Normal";
}

} // namespace atl::game
