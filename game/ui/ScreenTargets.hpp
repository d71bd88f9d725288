#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "records/player/AnimalData.hpp"
#include "records/player/TileData.hpp"
#include "records/tables/RewardType.hpp"

#include <memory>

namespace atl::game {

/// A tile of the island as the screens see it: where it is and its record.
/// The island's tile object derives from it, so the map info panel and the
/// tile level-up screen can follow it without knowing the world's classes.
class MapTileTarget : public engine::Component {
public:
    /// World position of the tile (the panel is placed over it).
    [[nodiscard]] virtual engine::Vec3 TargetPosition() const = 0;
    /// The tile's record (shared with the player controller's map).
    [[nodiscard]] virtual std::shared_ptr<TileData> TargetTileData() const = 0;
};

/// An animal of the island as the screens see it.
class MapAnimalTarget : public engine::Component {
public:
    [[nodiscard]] virtual engine::Vec3 TargetPosition() const = 0;
    /// The animal object's cached record.
    [[nodiscard]] virtual std::shared_ptr<AnimalData> TargetAnimalData() const = 0;
};

/// Implemented by the tile level-up screen: opens for one tile.
class TileTargetScreen {
public:
    virtual ~TileTargetScreen() = default;
    virtual void Show(MapTileTarget& tile) = 0;
};

/// Implemented by the animal level-up screen: opens for one animal's record.
class AnimalTargetScreen {
public:
    virtual ~AnimalTargetScreen() = default;
    virtual void Show(const std::shared_ptr<AnimalData>& animal) = 0;
};

/// Implemented by the merchandise shop: shows the offers of one kind.
class OfferKindScreen {
public:
    virtual ~OfferKindScreen() = default;
    virtual void UpdateComponent(RewardType kind) = 0;
};

} // namespace atl::game
