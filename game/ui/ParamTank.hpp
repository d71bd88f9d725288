#pragma once

#include <cstdint>

namespace atl::game {

/// One language's best-fit size bounds of a label; 0 leaves a bound as the
/// label has it.
struct ParamTank {
    /// A LanguageOptionType value.
    std::int32_t LanguageID = 0;
    std::int32_t MinSize = 0;
    std::int32_t MaxSize = 0;
};

} // namespace atl::game
