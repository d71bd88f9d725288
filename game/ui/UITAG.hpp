#pragma once

#include "records/tables/EnumMember.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace atl::game {

/// One value per screen. The member's name is also the resource name of the
/// screen's template ("UIComponent/" + name), so two of them differ from the
/// class they load: UIGameBoy (class UIGameboy) and UITextPopup (UITextPopUp).
enum class UITAG : std::int32_t {
    None = 0,
    UIMain = 1,
    UITileShop = 2,
    UIMapInfo = 3,
    UITileLevelUp = 4,
    UIAnimalLevelUp = 5,
    UIMission = 6,
    UIDailyBonus = 7,
    UIGameBoy = 8,
    UIEggShop = 9,
    UITextPopup = 10,
    UIBind = 11,
    UITrade = 12,
    UIAmberShop = 13,
    UIPurchasePopup = 14,
    UILoading = 15,
    UINewbie = 16,
    UISetting = 17,
    UIMerchandiseShop = 18,
    UIIndex = 19,
    UIEventPopup = 20,
    UIMail = 21,
    UIMailText = 22,
};

constexpr std::array<EnumMember<UITAG>, 23> EnumMembers(UITAG) {
    return {{
        {"None", UITAG::None},
        {"UIMain", UITAG::UIMain},
        {"UITileShop", UITAG::UITileShop},
        {"UIMapInfo", UITAG::UIMapInfo},
        {"UITileLevelUp", UITAG::UITileLevelUp},
        {"UIAnimalLevelUp", UITAG::UIAnimalLevelUp},
        {"UIMission", UITAG::UIMission},
        {"UIDailyBonus", UITAG::UIDailyBonus},
        {"UIGameBoy", UITAG::UIGameBoy},
        {"UIEggShop", UITAG::UIEggShop},
        {"UITextPopup", UITAG::UITextPopup},
        {"UIBind", UITAG::UIBind},
        {"UITrade", UITAG::UITrade},
        {"UIAmberShop", UITAG::UIAmberShop},
        {"UIPurchasePopup", UITAG::UIPurchasePopup},
        {"UILoading", UITAG::UILoading},
        {"UINewbie", UITAG::UINewbie},
        {"UISetting", UITAG::UISetting},
        {"UIMerchandiseShop", UITAG::UIMerchandiseShop},
        {"UIIndex", UITAG::UIIndex},
        {"UIEventPopup", UITAG::UIEventPopup},
        {"UIMail", UITAG::UIMail},
        {"UIMailText", UITAG::UIMailText},
    }};
}
constexpr std::string_view EnumTypeName(UITAG) { return "UITAG"; }

} // namespace atl::game
