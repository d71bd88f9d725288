#pragma once

#include "backend/CallPayload.hpp"

#include <optional>
#include <string>

namespace atl::backend {

/// One call as a transport receives it.
struct CallRequest {
    /// The server function's name, for example "loginFromServer".
    std::string function;
    /// The data object; none for a call made with no data.
    std::optional<CallPayload> data;
};

} // namespace atl::backend
