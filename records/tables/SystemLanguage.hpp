/*
 * Fixes the number of each system language and lists the name and number pairs through which
 * EnumName prints a language and EnumFromName parses one.
 */
#pragma once

#include "records/tables/EnumMember.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace atl::game {

/// The device's system languages that the game knows, with the fixed numbers that the
/// player record stores and the server receives.
enum class SystemLanguage : std::int32_t {
    // The numbers have gaps: a 7 cast to this type matches no member, and EnumName returns "7" for
    // it.
    Chinese = 6,
    English = 10,
    French = 14,
    German = 15,
    Indonesian = 20,
    Japanese = 22,
    Korean = 23,
    Portuguese = 28,
    Russian = 30,
    Spanish = 34,
    Thai = 36,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
};

// EnumName and EnumFromName pass SystemLanguage{}, which is 0 and no member here; that works
// because the argument only selects this overload and is not read.
constexpr std::array<EnumMember<SystemLanguage>, 14> EnumMembers(SystemLanguage) {
    return {{
        {"Chinese", SystemLanguage::Chinese},
        {"English", SystemLanguage::English},
        {"French", SystemLanguage::French},
        {"German", SystemLanguage::German},
        {"Indonesian", SystemLanguage::Indonesian},
        {"Japanese", SystemLanguage::Japanese},
        {"Korean", SystemLanguage::Korean},
        {"Portuguese", SystemLanguage::Portuguese},
        {"Russian", SystemLanguage::Russian},
        {"Spanish", SystemLanguage::Spanish},
        {"Thai", SystemLanguage::Thai},
        {"Vietnamese", SystemLanguage::Vietnamese},
        {"ChineseSimplified", SystemLanguage::ChineseSimplified},
        {"ChineseTraditional", SystemLanguage::ChineseTraditional},
    }};
}
constexpr std::string_view EnumTypeName(SystemLanguage) { return "SystemLanguage"; }

} // namespace atl::game
