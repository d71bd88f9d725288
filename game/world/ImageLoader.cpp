/*
 * Turns an id into a resource path, loads it, and tries the folder's "Default" resource when
 * nothing is found there. The getters build the path with IdPath and pass it to PictureOr for
 * textures or PrefabOr for templates; the tombstone is loaded directly. No state is kept here, so
 * every call asks Resources again.
 */
#include "game/world/ImageLoader.hpp"

#include "engine/core/Resources.hpp"
#include "records/tables/EnumMember.hpp"

#include <cstdio>

namespace atl::game {

namespace {

using engine::Resources;

// The fallback's result is returned unchecked, so a caller still gets null when neither resource
// loads.
ImageLoader::Picture PictureOr(const std::string& path, const std::string& fallback) {
    if (auto found = Resources::Load<engine::Texture>(path)) return found;
    return Resources::Load<engine::Texture>(fallback);
}

ImageLoader::Prefab PrefabOr(const std::string& path, const std::string& fallback) {
    if (auto found = Resources::Load<engine::Template>(path)) return found;
    return Resources::Load<engine::Template>(fallback);
}

} // namespace

std::string ImageLoader::IdPath(const std::string& prefix, const char* name, std::int32_t id, int digits) {
    // An int32 takes at most 11 characters with its sign, so 32 bytes suffice for the widths 2 and
    // 4 used here. With two digits, 7 gives "07", -7 gives "-07" and 123 stays "123", since
    // padding never cuts digits.
    char buf[32];
    // Negative ids keep their sign in front of the padded digits, as the
    // custom format would write them.
    std::snprintf(buf, sizeof buf, "%0*d", id < 0 ? digits + 1 : digits, id);
    return prefix + name + buf;
}

ImageLoader::Picture ImageLoader::GetTileIconByID(std::int32_t TileID) {
    return PictureOr(IdPath(TileIconPath, "TileIcon", TileID, 2), TileIconPath + "Default");
}
ImageLoader::Picture ImageLoader::GetPurchaseIconByID(std::int32_t purchaseid) {
    return PictureOr(IdPath(PurchaseIconPath, "PurchaseIcon", purchaseid, 2), PurchaseIconPath + "Default");
}
ImageLoader::Picture ImageLoader::GetMerchandiseIconByID(std::int32_t Merchandiseid) {
    return PictureOr(IdPath(MerchandiseIconPath, "MerchandiseIcon", Merchandiseid, 2),
                     MerchandiseIconPath + "Default");
}
ImageLoader::Picture ImageLoader::GetEggIconByID(std::int32_t TileID) {
    return PictureOr(IdPath(EggIconPath, "EggIcon", TileID, 2), EggIconPath + "Default");
}
std::string ImageLoader::EggPrefabPathOf(std::int32_t EggID) { return IdPath(EggPrefabPath, "Egg", EggID, 4); }
ImageLoader::Prefab ImageLoader::GetEggPrefabByID(std::int32_t EggID) {
    return PrefabOr(EggPrefabPathOf(EggID), EggPrefabPath + "Default");
}
ImageLoader::Prefab ImageLoader::GetAnimalPrefabByID(std::int32_t AnimalID) {
    return PrefabOr(IdPath(AnimalPrefabPath, "Animal", AnimalID, 4), AnimalPrefabPath + "Default");
}
ImageLoader::Prefab ImageLoader::GetAnimalTombstone() {
    return Resources::Load<engine::Template>(AnimalPrefabPath + "Animal_Tombstone");
}
// Keyed by the text EnumName gives rather than by a number, so that text must match the resource's
// name.
ImageLoader::Picture ImageLoader::LoadDailyReward(RewardType type) {
    return PictureOr(DailyPrefabPath + EnumName(type), DailyPrefabPath + "Default");
}
ImageLoader::Prefab ImageLoader::GetTrashPrefabByID(std::int32_t trashID) {
    return PrefabOr(IdPath(TrashPrefabPath, "Trash", trashID, 4), TrashPrefabPath + "Default");
}

} // namespace atl::game
