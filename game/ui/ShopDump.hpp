#pragma once

namespace atl::engine {
class StateDump;
}

namespace atl::game {

/// Registers a dump section for each shop and level-up panel, written
/// while that screen is open (ranks between `screens` and `labels`):
/// - `eggShop`, `tileShop`: `count` (what the quota label shows), `quota`,
///   `slotPrice`, `entries` (`id`, `name`, `price`, `canBuy`; tiles also
///   `time`, `food`);
/// - `merchandiseShop`: `kind` and its `entries` (`id`, `name`, `price`);
/// - `amberShop`: `entries` (`id`, `name`, `price`);
/// - `purchasePopup`: `rate` (`krv`, `amber`), `playerAddress`, `depositAddress`;
/// - `tileLevelUp`: the tile (`id`, `tileid`, `level`, `coordinate`), the
///   labels' values, `canLevelUp`, `canPlant`, `claim` (null or `text`,
///   `ready`) and `pictures` (the rebuilt picture's parts, back to front);
/// - `animalLevelUp`: the animal (`id`, `animalid`, `level`, `alive`), the
///   labels' values, `canLevelUp`, `feed` (null or `canFeed`), `claim`,
///   `tombstone` and `strip` (`id`, `level`, `selected`).
void RegisterShopDump(engine::StateDump& dump);

} // namespace atl::game
