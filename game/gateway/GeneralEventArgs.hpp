#pragma once

#include "game/gateway/RTDBResult.hpp"

#include <cstdint>
#include <string>

namespace atl::game {

/// What every server callback receives.
struct GeneralEventArgs {
    /// The server's answer as text; empty unless `Code` is Success.
    std::string Result;
    /// An RTDBResult value.
    std::int32_t Code = static_cast<std::int32_t>(RTDBResult::NotInit);
    /// A short status line ("Task 7: SUCCESS"); set on success as well.
    std::string ErrorMessage;
    /// For a faulted call, the status of its first error ("UNAUTHENTICATED",
    /// "UNAVAILABLE", …); empty otherwise.
    std::string ErrorStatus;

    [[nodiscard]] bool Is(RTDBResult code) const { return Code == static_cast<std::int32_t>(code); }
};

} // namespace atl::game
