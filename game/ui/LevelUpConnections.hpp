#pragma once

#include "records/player/AnimalData.hpp"
#include "records/player/TileData.hpp"

#include <functional>
#include <memory>

namespace atl::game {

/// Where the level-up panels reach the island: the scene controller's
/// feeding effect and animal removal, and the map builder's tile removal.
/// The island fills these slots; an empty slot does nothing, so the panels
/// work (and are tested) without a world.
///
/// One set per process; `Reset()` empties it. Main loop only.
struct LevelUpConnections {
    /// SceneController.PlayFeedEffect(animal).
    std::function<void(const std::shared_ptr<AnimalData>& animal)> PlayFeedEffect;
    /// SceneController.RemoveAnimal(animal): the animal leaves the map.
    std::function<void(const std::shared_ptr<AnimalData>& animal)> RemoveAnimal;
    /// The main map builder's DestropyTile(tile): the tile leaves the map.
    std::function<void(const std::shared_ptr<TileData>& tile)> DestropyTile;

    [[nodiscard]] static LevelUpConnections& Current();
    static void Reset();
};

} // namespace atl::game
