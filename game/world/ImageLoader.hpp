#pragma once

#include "records/tables/RewardType.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace atl::engine {
struct Template;
struct Texture;
} // namespace atl::engine

namespace atl::game {

/// Turns ids into resource paths of icons, pictures and templates. A path
/// whose resource does not exist falls back to the folder's "Default".
class ImageLoader {
public:
    static inline const std::string TileIconPath = "TileIcon/";
    static inline const std::string EggIconPath = "EggIcon/";
    static inline const std::string EggPrefabPath = "EggPrefab/";
    static inline const std::string AnimalPrefabPath = "AnimalPrefab/";
    static inline const std::string DailyPrefabPath = "DailyBonusPicture/";
    static inline const std::string PurchaseIconPath = "PurchaseIcon/";
    static inline const std::string MerchandiseIconPath = "MerchandiseIcon/";
    static inline const std::string TrashPrefabPath = "TrashPrefab/";

    using Picture = std::shared_ptr<const engine::Texture>;
    using Prefab = std::shared_ptr<const engine::Template>;

    [[nodiscard]] static Picture GetTileIconByID(std::int32_t TileID);
    [[nodiscard]] static Picture GetPurchaseIconByID(std::int32_t purchaseid);
    [[nodiscard]] static Picture GetMerchandiseIconByID(std::int32_t Merchandiseid);
    /// The id is an egg id.
    [[nodiscard]] static Picture GetEggIconByID(std::int32_t TileID);
    [[nodiscard]] static Prefab GetEggPrefabByID(std::int32_t EggID);
    /// The egg template's own path for `EggID`, before any fallback.
    [[nodiscard]] static std::string EggPrefabPathOf(std::int32_t EggID);
    [[nodiscard]] static Prefab GetAnimalPrefabByID(std::int32_t AnimalID);
    /// No fallback.
    [[nodiscard]] static Prefab GetAnimalTombstone();
    [[nodiscard]] static Picture LoadDailyReward(RewardType type);
    [[nodiscard]] static Prefab GetTrashPrefabByID(std::int32_t trashID);

    /// `prefix` + `name` + the id written with at least `digits` digits.
    [[nodiscard]] static std::string IdPath(const std::string& prefix, const char* name, std::int32_t id,
                                            int digits);
};

} // namespace atl::game
