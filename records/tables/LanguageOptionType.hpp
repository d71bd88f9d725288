#pragma once

#include "records/tables/EnumMember.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace atl::game {

/// The languages of the text-layout settings; each member stands for the system language of
/// the same name. The default wherever one is needed is English.
enum class LanguageOptionType : std::int32_t {
    Chinese = 0,
    English = 1,
    ChineseSimplified = 2,
    Japanese = 3,
    Korean = 4,
    German = 5,
    French = 6,
    Russian = 7,
    Spanish = 8,
    Portuguese = 9,
    Thai = 10,
};

constexpr std::array<EnumMember<LanguageOptionType>, 11> EnumMembers(LanguageOptionType) {
    return {{
        {"Chinese", LanguageOptionType::Chinese},
        {"English", LanguageOptionType::English},
        {"ChineseSimplified", LanguageOptionType::ChineseSimplified},
        {"Japanese", LanguageOptionType::Japanese},
        {"Korean", LanguageOptionType::Korean},
        {"German", LanguageOptionType::German},
        {"French", LanguageOptionType::French},
        {"Russian", LanguageOptionType::Russian},
        {"Spanish", LanguageOptionType::Spanish},
        {"Portuguese", LanguageOptionType::Portuguese},
        {"Thai", LanguageOptionType::Thai},
    }};
}
constexpr std::string_view EnumTypeName(LanguageOptionType) { return "LanguageOptionType"; }

} // namespace atl::game
